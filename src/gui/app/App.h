#pragma once

#include <QApplication>
#include <QPointer>
#include <functional>
#include <memory>

class KeyStateSource;
class ScreenAreaSource;
class MainWindow;

// What the application takes from the platform; tests hand in their own.
struct AppPlatform
{
    KeyStateSource *keys = nullptr;        // null: the real key state
    ScreenAreaSource *screen = nullptr;    // null: the real first display
    // Makes each new main window; null: a plain MainWindow.
    std::function<MainWindow *()> makeMainWindow;
    // The program's own folder and the user's configuration folder for the preferences file;
    // empty: the real ones.
    QString programFolder;
    QString userPrefsFolder;
};

class App : public QApplication
{
    Q_OBJECT
public:
    App(int &argc, char **argv, AppPlatform platform = {});
    ~App() override;

    // Every exception that escapes an event handler, slot or timer ends here.
    bool notify(QObject *receiver, QEvent *event) override;

    void Event_Opening();
    void Event_Closing();
    bool Event_UnhandledException(qint64 errorNumber, const QString &message);
    bool _FileNewWindow_Action();
    bool _HelpAbout_Action();

    // The first main window made by the opening, if it still exists.
    MainWindow *FirstWindow() const;

private:
    MainWindow *NewMainWindow();
    void ReportException(std::exception_ptr error);

    AppPlatform mPlatform;
    std::unique_ptr<KeyStateSource> mOwnKeys;
    std::unique_ptr<ScreenAreaSource> mOwnScreen;
    QPointer<MainWindow> mFirstWindow;
    bool mClosed = false;
    bool mReporting = false;
};

App *AppInstance();

// Start-up step: log mask, preferences store, trace.
void InitGlobals(const QString &programFolder, const QString &userPrefsFolder);
