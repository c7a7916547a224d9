#include "app/App.h"

#include "log/AppVersion.h"
#include "log/QtDialogPresenter.h"
#include "log/Trace.h"
#include "log/VandrelError.h"
#include "prefs/PrefManager.h"
#include "prefs/PrefsBootstrap.h"
#include "reports/Clock.h"
#include "reports/Logger.h"
#include "reports/ProblemReport.h"
#include "results/CsvSaves.h"
#include "reports/SendProgressDialog.h"
#include "app/AppLogic.h"
#include "menu/MainMenuBar.h"
#include "device/SerialPorts.h"
#include "window/MainWindow.h"
#include "window/Toolbar1.h"
#include "window/QtFileChooser.h"
#include "menu/MenuHandlers.h"
#include "log/QtKeyState.h"
#include "app/QuitSignals.h"
#include "app/ScreenArea.h"

#include <QDebug>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

namespace {

class QtScreenArea final : public ScreenAreaSource
{
public:
    QRect FirstDisplayAvailableArea() const override
    {
        const QList<QScreen *> screens = QGuiApplication::screens();
        return screens.isEmpty() ? QRect() : screens.first()->availableGeometry();
    }
};

} // namespace

void InitGlobals(std::shared_ptr<PrefManagerClass> &prefs, const QString &programFolder,
                 const QString &userPrefsFolder)
{
    SetLogMask();
    CheckFoldersExist(prefs, programFolder, userPrefsFolder);
    LogMsg(QStringLiteral("InitGlobals finished"), 0xFFFF);
}

App::App(int &argc, char **argv, AppPlatform platform)
    : QApplication(argc, argv), mPlatform(std::move(platform))
{
    setApplicationName(QStringLiteral("Vandrel"));
    setOrganizationName(QStringLiteral("Orlowen"));
    setApplicationVersion(AppVersion().shortVersion);

    // The services, once for the program: whatever the platform hands in, the real ones
    // otherwise.
    if (!mPlatform.keys) {
        mOwnKeys = std::make_unique<QtKeyState>();
        mPlatform.keys = mOwnKeys.get();
    }
    if (!mPlatform.dialogs) {
        mOwnDialogs = std::make_unique<QtDialogPresenter>();
        mPlatform.dialogs = mOwnDialogs.get();
    }
    if (!mPlatform.screen) {
        mOwnScreen = std::make_unique<QtScreenArea>();
        mPlatform.screen = mOwnScreen.get();
    }
    mFiles = std::make_unique<QtFileChooser>();
    mSaves = std::make_unique<CsvSaves>();
    mServices.keys = mPlatform.keys;
    mServices.dialogs = mPlatform.dialogs;
    mRunning = std::make_unique<RunningAppServices>(mServices);
    mClock = std::make_unique<SystemClock>();
    mReporter = std::make_unique<ProblemReporter>(mPlatform.report ? *mPlatform.report : DefaultReportSettings(),
                                                  *mClock, SendProgressWindows(), mServices);
    mPictures = std::make_unique<ToolbarPictures>(mPlatform.pictureFolders.isEmpty()
                                                      ? ToolbarPictures::ProgramFolders(applicationDirPath())
                                                      : mPlatform.pictureFolders);
    if (mPlatform.programFolder.isEmpty())
        mPlatform.programFolder = applicationDirPath();
    if (mPlatform.userPrefsFolder.isEmpty())
        mPlatform.userPrefsFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);

    MainMenuBarInstance();
    MenuHandlers::Bind(this, QStringLiteral("FileNewWindow"), [this] { return _FileNewWindow_Action(); });
    MenuHandlers::Bind(this, QStringLiteral("HelpAbout"), [this] { return _HelpAbout_Action(); });

    connect(this, &QCoreApplication::aboutToQuit, this, Guard([this] { Event_Closing(); }));
    // A logout, kill or Ctrl+C ends the program as File > Quit does, through the closing.
    auto *quitSignals = new QuitSignals(this);
    connect(quitSignals, &QuitSignals::QuitRequested, this, Guard([](int signalNumber) {
        LogMsg(QStringLiteral("Quit on signal ") + QString::number(signalNumber), 0xFFFF);
        MenuHandlers::Dispatch(QStringLiteral("FileQuit"));
    }));
    // The opening event comes once the event loop runs.
    QTimer::singleShot(0, this, Guard([this] { Event_Opening(); }));
}

App::~App()
{
    mSaves->StopAll();
    mRunning.reset();
}

bool App::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportException(std::current_exception());
        return true;
    }
}

namespace {
QString ErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VandrelError &e) {
        return UnhandledExceptionText(e.number(), e.message());
    } catch (const std::exception &e) {
        return UnhandledExceptionText(VandrelError::StandardException, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return UnhandledExceptionText(VandrelError::General, QStringLiteral("Unknown error"));
    }
}
} // namespace

void App::ReportException(std::exception_ptr error)
{
    ShowErrors({ErrorText(error)});
}

void App::ReportExceptions(const std::vector<std::exception_ptr> &errors)
{
    QStringList texts;
    texts.reserve(qsizetype(errors.size()));
    for (const std::exception_ptr &error : errors)
        texts << ErrorText(error);
    ShowErrors(texts);
}

bool App::Event_UnhandledException(qint64 errorNumber, const QString &message)
{
    ShowErrors({UnhandledExceptionText(errorNumber, message)});
    return true;
}

void App::TraceUnshown(const QString &text)
{
    ++mUnshownErrors;
    LogMsg(QStringLiteral("Unshown error ") + QString::number(mUnshownErrors) + QStringLiteral(": ") + text, 0xFFFF);
}

// The box is modal but events go on inside it: a device that keeps failing would
// otherwise stack a box per error until the stack runs out, and a read full of bad
// lines would ask for one dismissal each. One box at a time, one box per burst; the
// rest is only traced.
void App::ShowErrors(const QStringList &texts)
{
    if (texts.isEmpty())
        return;
    if (mReporting) {
        for (const QString &text : texts)
            TraceUnshown(text);
        return;
    }
    mReporting = true;
    mUnshownErrors = 0;
    const auto done = qScopeGuard([this] {
        mReporting = false;
        if (mUnshownErrors > 0)
            LogMsg(QStringLiteral("Errors not shown while an error was shown: ") + QString::number(mUnshownErrors),
                   0xFFFF);
    });
    for (qsizetype n = 1; n < texts.size(); ++n)
        TraceUnshown(texts[n]);
    mServices.dialogs->ShowMessageBox(texts.first());
}

void App::Event_Opening()
{
    setQuitOnLastWindowClosed(true);
    InitGlobals(mServices.prefs, mPlatform.programFolder, mPlatform.userPrefsFolder);
    if (mServices.keys->IsKeyDown(2))
        ShowLogWindow(*mReporter);
    CheckRestoreDefaultPrefs();
    ReadPrefs();
    mPrefsRead = true;
    MainWindow *window = NewMainWindow();
    mFirstWindow = window;
    // The layout's design size, not the size with the menu bar and toolbar added.
    const QPoint at = FirstWindowPosition(mPlatform.screen->FirstDisplayAvailableArea(), 1024, 500);
    window->move(at);
    LogMsg(QStringLiteral("Finished App.Open"), 0xFFFF);
}

void App::Event_Closing()
{
    if (mClosed)
        return;
    mClosed = true;
    // A CSV save that still runs ends here: a file keeps its old content, and a
    // pipe's reader cannot hold the quit up.
    mSaves->StopAll();
    // An end before the opening read the file (the display gone while the restore question
    // is open): the store holds nothing of the user's, and saving it would empty the file.
    if (!mPrefsRead) {
        LogMsg(QStringLiteral("Preferences not saved: the start had not read them"), 0xFFFF);
        return;
    }
    SavePrefs();
}

void App::SaveOnExit()
{
    App *app = qobject_cast<App *>(QCoreApplication::instance());
    if (!app)
        return;
    try {
        app->Event_Closing();
    } catch (const VandrelError &e) {
        qCritical().noquote() << "Preferences not saved:" << e.message();
    } catch (const std::exception &e) {
        qCritical().noquote() << "Preferences not saved:" << e.what();
    } catch (...) {
        qCritical() << "Preferences not saved";
    }
}

bool App::_FileNewWindow_Action()
{
    NewMainWindow();
    return true;
}

bool App::_HelpAbout_Action()
{
    mServices.dialogs->ShowMessageBox(AboutText());
    return true;
}

MainWindow *App::FirstWindow() const
{
    return mFirstWindow.data();
}

MainWindow *App::NewMainWindow()
{
    MainWindowServices services;
    services.files = mFiles.get();
    services.saves = mSaves.get();
    services.ports = &SystemSerialPorts();
    services.keys = mServices.keys;
    services.dialogs = mServices.dialogs;
    services.pictures = mPictures.get();
    services.prefs = mServices.prefs;
    services.clock = mClock.get();
    MainWindow *window = mPlatform.makeMainWindow ? mPlatform.makeMainWindow(services) : new MainWindow(services);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}
