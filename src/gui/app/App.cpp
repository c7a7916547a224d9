#include "app/App.h"

#include "log/AppVersion.h"
#include "log/Dialogs.h"
#include "log/KeyState.h"
#include "log/QtDialogPresenter.h"
#include "log/Trace.h"
#include "log/VandrelError.h"
#include "prefs/PrefsBootstrap.h"
#include "reports/Logger.h"
#include "app/AppLogic.h"
#include "menu/MainMenuBar.h"
#include "window/MainWindow.h"
#include "menu/MenuHandlers.h"
#include "log/QtKeyState.h"
#include "app/ScreenArea.h"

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

App *gApp = nullptr;
QtDialogPresenter gDialogs;

} // namespace

App *AppInstance()
{
    return gApp;
}

void InitGlobals(const QString &programFolder, const QString &userPrefsFolder)
{
    SetLogMask();
    CheckFoldersExist(programFolder, userPrefsFolder);
    LogMsg(QStringLiteral("InitGlobals finished"), 0xFFFF);
}

App::App(int &argc, char **argv, AppPlatform platform)
    : QApplication(argc, argv), mPlatform(std::move(platform))
{
    gApp = this;
    setApplicationName(QStringLiteral("Vandrel"));
    setOrganizationName(QStringLiteral("Orlowen"));
    AppVersion() = ThisBuildVersion();
    setApplicationVersion(AppVersion().shortVersion);

    if (!mPlatform.keys) {
        mOwnKeys = std::make_unique<QtKeyState>();
        mPlatform.keys = mOwnKeys.get();
    }
    SetKeyStateSource(mPlatform.keys);
    if (!mPlatform.screen) {
        mOwnScreen = std::make_unique<QtScreenArea>();
        mPlatform.screen = mOwnScreen.get();
    }
    if (!Dialogs())
        SetDialogPresenter(&gDialogs);
    if (mPlatform.programFolder.isEmpty())
        mPlatform.programFolder = applicationDirPath();
    if (mPlatform.userPrefsFolder.isEmpty())
        mPlatform.userPrefsFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);

    MainMenuBarInstance();
    MenuHandlers::Bind(this, QStringLiteral("FileNewWindow"), [this] { return _FileNewWindow_Action(); });
    MenuHandlers::Bind(this, QStringLiteral("HelpAbout"), [this] { return _HelpAbout_Action(); });

    connect(this, &QCoreApplication::aboutToQuit, this, [this] {
        try {
            Event_Closing();
        } catch (...) {
            ReportException(std::current_exception());
        }
    });
    // The opening event comes once the event loop runs.
    QTimer::singleShot(0, this, &App::Event_Opening);
}

App::~App()
{
    if (Dialogs() == &gDialogs)
        SetDialogPresenter(nullptr);
    if (mOwnKeys)
        SetKeyStateSource(nullptr);
    if (gApp == this)
        gApp = nullptr;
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

void App::ReportException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VandrelError &e) {
        Event_UnhandledException(e.number(), e.message());
    } catch (const std::exception &e) {
        Event_UnhandledException(VandrelError::StandardException, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Event_UnhandledException(VandrelError::General, QStringLiteral("Unknown error"));
    }
}

bool App::Event_UnhandledException(qint64 errorNumber, const QString &message)
{
    ShowMessageBox(UnhandledExceptionText(errorNumber, message));
    return true;
}

void App::Event_Opening()
{
    setQuitOnLastWindowClosed(true);
    InitGlobals(mPlatform.programFolder, mPlatform.userPrefsFolder);
    if (KeyState().IsKeyDown(2))
        ShowLogWindow();
    CheckRestoreDefaultPrefs();
    ReadPrefs();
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
    SavePrefs();
}

bool App::_FileNewWindow_Action()
{
    NewMainWindow();
    return true;
}

bool App::_HelpAbout_Action()
{
    ShowMessageBox(AboutText());
    return true;
}

MainWindow *App::FirstWindow() const
{
    return mFirstWindow.data();
}

MainWindow *App::NewMainWindow()
{
    MainWindow *window = mPlatform.makeMainWindow ? mPlatform.makeMainWindow() : new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}
