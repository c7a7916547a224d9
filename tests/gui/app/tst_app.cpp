/*
 * Tests the application object on the offscreen platform, with a fixed 1920 x 1040 screen, the log
 * key held and dialogs that only record what they are given. All of these are built in main before
 * App. The slots run in declaration order against that one App, so each sees what the earlier ones
 * left. They check the opening, a second window, the about box, exceptions from events and control
 * handlers, and finally the closing's save of the preferences. The slots reach the fakes through
 * namespace pointers that main sets. Every escaped exception is expected as one "Internal Error"
 * box in the recording dialogs.
 */
#include "app/App.h"

#include "common/FakeKeyState.h"
#include "log/Dialogs.h"
#include "log/LineEnding.h"
#include "common/TraceTesting.h"
#include "log/VandrelError.h"
#include "prefs/PrefManager.h"
#include "reports/Logger.h"
#include "app/AppLogic.h"
#include "menu/MainMenuBar.h"
#include "window/MainWindow.h"
#include "window/QtFileChooser.h"
#include "common/TestAppPlatform.h"
#include "common/WindowTestSupport.h"
#include "app/ScreenArea.h"

#include <QAction>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Gives App a first-display area that never changes, so the first window's position can be
// compared with exact coordinates.
class FixedScreen final : public ScreenAreaSource
{
public:
    QRect FirstDisplayAvailableArea() const override { return area; }
    QRect area{0, 0, 1920, 1040};
};

class RecordingDialogs final : public DialogPresenter
{
public:
    // Answers every question with `answer` and keeps its message, so a test can both choose the
    // button and check what was asked.
    int ShowMsgDialog(const MsgDialogRequest &request) override
    {
        questions << request.message;
        return answer;
    }
    void ShowMessageBox(const QString &text) override { boxes << text; }
    QStringList questions;
    QStringList boxes;
    int answer = 1;
};

// An object whose events fail the way a handler's code can.
class Thrower : public QObject
{
    Q_OBJECT
public:
    // A QEvent::User event throws a VandrelError and User + 1 throws a std::exception; every other
    // event goes to QObject as usual.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw VandrelError(42, QStringLiteral("the device said no"));
        if (e->type() == QEvent::User + 1)
            throw std::runtime_error("out of range");
        return QObject::event(e);
    }
};

// A window's dialogs that fail the way a handler's code can.
class FailingDialogs final : public DialogPresenter
{
public:
    // Both calls throw, with different exception types, so each handler's report path is reached
    // from inside a dialog call.
    int ShowMsgDialog(const MsgDialogRequest &) override { throw std::runtime_error("no question"); }
    void ShowMessageBox(const QString &) override { throw VandrelError(9, QStringLiteral("no box")); }
};

// Each pointer is set in main to an object on main's stack, which lives until qExec returns.
TestKeyState *gKeys = nullptr;
FixedScreen *gScreen = nullptr;
RecordingDialogs *gDialogs = nullptr;
QTemporaryDir *gProgram = nullptr;
QTemporaryDir *gUser = nullptr;

} // namespace

class TestApp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openingPlacesTheFirstWindowAndTracesItsSteps()
    {
        // The opening finishes after the event loop starts, so the first window may not exist yet
        // when this slot begins.
        QTRY_VERIFY(qobject_cast<App *>(qApp)->FirstWindow());
        MainWindow *w = qobject_cast<App *>(qApp)->FirstWindow();
        QCOMPARE(w->pos(), QPoint(448, 330));
        QVERIFY(w->isVisible());
        QVERIFY(qobject_cast<App *>(qApp)->quitOnLastWindowClosed());
        // The log key was held: the window lists the header, then the opening's traces.
        QVERIFY(Trace::state().LogToWindow);
        QVERIFY(PrefMgr());
    }

    void logWindowGetsTheTracesFromTheRestoreQuestionOn()
    {
        auto *logger = dynamic_cast<Logger *>(Trace::state().LoggerWindow);
        QVERIFY(logger);
        // Waits for the opening's last trace, so every row below is already in the list.
        QTRY_VERIFY(logger->DumpListbox().join(QLatin1Char('\n')).contains(QStringLiteral("Finished App.Open")));
        const QStringList rows = logger->DumpListbox();
        const QString all = rows.join(QLatin1Char('\n'));
        QVERIFY(rows.first().startsWith(QStringLiteral("      Date: ")));
        QVERIFY(all.contains(QStringLiteral("CheckRestoreDefaultPrefs finished")));
        // Only traces from the restore question on may reach the window; steps that finish before
        // it, such as these two, must be absent.
        QVERIFY(!all.contains(QStringLiteral("InitGlobals finished")));
        QVERIFY(!all.contains(QStringLiteral("CheckFoldersExist finished")));
    }

    void newWindowIsNotPlaced()
    {
        QVERIFY(MainMenuBarInstance().FileNewWindow()->isEnabled());
        const int before = QApplication::topLevelWidgets().size();
        QVERIFY(qobject_cast<App *>(qApp)->_FileNewWindow_Action());
        MainWindow *second = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<MainWindow *>(w); m && m != qobject_cast<App *>(qApp)->FirstWindow() && m->isVisible())
                second = m;
        QVERIFY(second);
        QVERIFY(QApplication::topLevelWidgets().size() > before);
        QVERIFY(second->pos() != QPoint(448, 330));
        // Closed so that later slots see only the first window.
        second->close();
    }

    void aboutBox()
    {
        gDialogs->boxes.clear();
        QVERIFY(qobject_cast<App *>(qApp)->_HelpAbout_Action());
        // The expected text is the product name, two platform line endings, then the version line.
        QCOMPARE(gDialogs->boxes, QStringList{QStringLiteral("Vandrel Console ") + PlatformLineEnding()
                                              + PlatformLineEnding() + QStringLiteral("Version 1.1 Build 138")});
    }

    void exceptionsFromEventsAreReportedAndTheProgramGoesOn()
    {
        gDialogs->boxes.clear();
        Thrower thrower;
        // Both events are delivered by the event loop that QTRY_VERIFY spins below, not here.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::Type(QEvent::User + 1)));
        bool timerRan = false;
        QTimer::singleShot(0, this, [] { throw VandrelError(0, QString()); });
        // Runs 10 ms after the throwing timer, so timerRan being set shows the loop carried on
        // after all three throws.
        QTimer::singleShot(10, this, [&] { timerRan = true; });
        QTRY_VERIFY(timerRan);
        // Format is "Internal Error: <code>  <message>" with two spaces: a VandrelError keeps its
        // own code, a std::exception gets 100, and an empty message leaves the line ending in the
        // two spaces.
        QCOMPARE(gDialogs->boxes,
                 (QStringList{QStringLiteral("Internal Error: 42  the device said no"),
                              QStringLiteral("Internal Error: 100  out of range"),
                              QStringLiteral("Internal Error: 0  ")}));
    }

    void exceptionsFromControlHandlersAreReportedWhereTheyEnter()
    {
        gDialogs->boxes.clear();
        FailingDialogs failing;
        WindowTestPorts none;
        QtFileChooser files;
        ToolbarPictures pictures({});
        CsvSaves saves;
        MainWindowServices services;
        services.files = &files;
        services.pictures = &pictures;
        services.saves = &saves;
        services.ports = &none;
        services.keys = gKeys;
        services.dialogs = &failing;
        SystemClock clock;
        services.clock = &clock;
        // The window gets FailingDialogs, but the reports are expected in gDialogs, the
        // application's dialogs.
        MainWindow w(services);
        // Straight from the controls' signals, no event loop between: nothing may unwind
        // out of them.
        w.PBAddWiFiNetwork()->click();
        // With shift held, the restart click reaches a question, whose throw gives the "no
        // question" report.
        gKeys->shift = true;
        w.PBRestart()->click();
        gKeys->shift = false;
        QCOMPARE(gDialogs->boxes, (QStringList{QStringLiteral("Internal Error: 9  no box"),
                                               QStringLiteral("Internal Error: 100  no question")}));
    }

    void closingSavesThePreferencesOnce()
    {
        // The first closing writes the preferences file into the user folder.
        qobject_cast<App *>(qApp)->Event_Closing();
        const QString file = QDir(gUser->path()).filePath(QStringLiteral("Vandrel Preferences"));
        QVERIFY(QFile::exists(file));
        QFile::remove(file);
        // The file was removed, so its absence shows that a second closing does not save again.
        qobject_cast<App *>(qApp)->Event_Closing();
        QVERIFY(!QFile::exists(file));
        // Nor does the exit handler's save after a closing.
        App::SaveOnExit();
        QVERIFY(!QFile::exists(file));
    }
};

int main(int argc, char **argv)
{
    // Must be set before App, the QApplication, is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestKeyState keys;
    // Held while App opens, which makes the opening create the log window.
    keys.logKey = true;
    FixedScreen screen;
    RecordingDialogs dialogs;
    TestAppPlatform setup(&keys, &dialogs);
    setup.platform.screen = &screen;
    gKeys = &keys;
    gScreen = &screen;
    gDialogs = &dialogs;
    gProgram = &setup.program;
    gUser = &setup.user;
    App app(argc, argv, setup.platform);
    app.setQuitOnLastWindowClosed(false);
    TestApp test;
    // Runs the slots once each, in declaration order, against the App built above.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_app.moc"
