#pragma once

#include "log/AppServices.h"
#include "log/HandlerGuard.h"

#include <QApplication>
#include <QPointer>
#include <functional>
#include <memory>

class DialogPresenter;
class FileChooser;
class CsvSaves;
class Clock;
class KeyStateSource;
class ProblemReporter;
class ScreenAreaSource;
struct ReportEndpoint;
class MainWindow;
class ToolbarPictures;
struct MainWindowServices;
class PrefManagerClass;

// What the application takes from the platform; tests hand in their own.
struct AppPlatform
{
    KeyStateSource *keys = nullptr;        // null: the real key state
    DialogPresenter *dialogs = nullptr;    // null: the platform's message dialogs
    ScreenAreaSource *screen = nullptr;    // null: the real first display
    const ReportEndpoint *report = nullptr; // null: where this build sends problem reports
    // Makes each new main window from the services the application hands it (save dialog,
    // serial ports, key state, dialogs, preferences store); null: a plain MainWindow.
    std::function<MainWindow *(const MainWindowServices &)> makeMainWindow;
    // The program's own folder and the user's configuration folder for the preferences file;
    // empty: the real ones.
    QString programFolder;
    QString userPrefsFolder;
    // Where the toolbar pictures are; empty: beside the program, then in its data folder.
    QStringList pictureFolders;
};

class App : public QApplication, public UnhandledExceptionReport
{
    Q_OBJECT
public:
    App(int &argc, char **argv, AppPlatform platform = {});
    ~App() override;

    // Every exception that escapes an event handler ends here.
    bool notify(QObject *receiver, QEvent *event) override;
    // Guarded handlers (log/HandlerGuard.h) hand what they caught here; notify too.
    void ReportException(std::exception_ptr error) override;
    // One box for the first; the others are traced as errors not shown.
    void ReportExceptions(const std::vector<std::exception_ptr> &errors) override;

    void Event_Opening();
    void Event_Closing();
    bool Event_UnhandledException(qint64 errorNumber, const QString &message);
    bool _FileNewWindow_Action();
    bool _HelpAbout_Action();

    // The closing's save, for a process that ends without quitting (the X11 platform calls
    // exit() when its display goes away). Does nothing once the closing has run or the
    // application object is gone; meant for an exit handler, with no event loop left.
    static void SaveOnExit();

    // The first main window made by the opening, if it still exists.
    MainWindow *FirstWindow() const;

private:
    MainWindow *NewMainWindow();
    // The first text in a box, unless one is open already; every other one traced.
    void ShowErrors(const QStringList &texts);
    void TraceUnshown(const QString &text);

    AppPlatform mPlatform;
    // The real ones, where the platform hands in none.
    std::unique_ptr<KeyStateSource> mOwnKeys;
    std::unique_ptr<DialogPresenter> mOwnDialogs;
    std::unique_ptr<ScreenAreaSource> mOwnScreen;
    std::unique_ptr<FileChooser> mFiles;
    std::unique_ptr<CsvSaves> mSaves;
    std::unique_ptr<Clock> mClock;
    std::unique_ptr<ProblemReporter> mReporter;
    std::unique_ptr<ToolbarPictures> mPictures;
    // Built once; every window and the module functions get these.
    AppServices mServices;
    std::unique_ptr<RunningAppServices> mRunning;
    QPointer<MainWindow> mFirstWindow;
    bool mClosed = false;
    // The opening has read the preferences: only then has the closing anything to save.
    bool mPrefsRead = false;
    // An unhandled-error box is open; the errors that came meanwhile.
    bool mReporting = false;
    qint64 mUnshownErrors = 0;
};

// Start-up step: log mask, the preferences store (made in the application's place for it),
// trace.
void InitGlobals(std::shared_ptr<PrefManagerClass> &prefs, const QString &programFolder,
                 const QString &userPrefsFolder);
