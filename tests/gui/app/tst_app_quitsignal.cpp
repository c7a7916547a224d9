// SIGTERM to the application while its event loop runs: it quits the way File > Quit
// does, and its closing saves the preferences with the port chosen in this run.

#include "app/App.h"

#include "common/TestAppPlatform.h"
#include "common/WindowTestSupport.h"
#include "common/FakeKeyState.h"
#include "device/SerialPorts.h"
#include "fakedevice/FakeDevice.h"
#include "app/Dialogs.h"
#include "window/ConsoleView.h"
#include "window/MainWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace {

class NoDialogs final : public DialogPresenter
{
public:
    // Returns 1 for every question without waiting, so the run never blocks on a dialog; `boxes`
    // lets the test check that none was shown.
    int ShowMsgDialog(const MsgDialogRequest &r) override
    {
        boxes << r.message;
        return 1;
    }
    void ShowMessageBox(const QString &text) override { boxes << text; }
    QStringList boxes;
};

QTemporaryDir *gUser = nullptr;
NoDialogs *gDialogs = nullptr;

} // namespace

class TestAppQuitSignal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sigtermQuitsAndSavesThePreferences()
    {
        // The opening runs inside the event loop, so the first window is waited for, for up to 10
        // s.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<App *>(qApp)->FirstWindow(), 10000);
        MainWindow *w = qobject_cast<App *>(qApp)->FirstWindow();
        w->DevicesPopup()->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the test emits it, as a user's choice would;
        // index 1 is FakePort, the port main lists.
        emit w->DevicesPopup()->activated(1);
        QCOMPARE(w->MessageArea()->Text(), QStringLiteral("The serial connection is open.\n"));
        const QString file = QDir(gUser->path()).filePath(QStringLiteral("Vandrel Preferences"));
        // No file exists before the signal, so any file read afterward was written by the quit.
        QVERIFY(!QFile::exists(file));

        // Sent once exec below has started the loop; the signal has to end that loop itself, with
        // exit code 0.
        QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
        QCOMPARE(qobject_cast<App *>(qApp)->exec(), 0);

        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        // Each saved preference is a line of name, <QuorPS>, value, <QuorPS>; on failure the whole
        // file is printed.
        QVERIFY2(text.split('\n').contains("PortDeviceName<QuorPS>FakePort<QuorPS>"), text.constData());
        // Both opening the port and quitting must pass without any dialog or box.
        QCOMPARE(gDialogs->boxes, QStringList());
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestKeyState keys;
    WindowTestPorts ports;
    NoDialogs dialogs;
    gDialogs = &dialogs;
    TestAppPlatform setup(&keys, &dialogs, &ports);
    gUser = &setup.user;
    App app(argc, argv, setup.platform);

    FakeDevice device;
    // The fake device's path is listed under the name FakePort.
    ports.devices = {{QStringLiteral("FakePort"), device.DevicePath()}};

    TestAppQuitSignal test;
    // QTest's own handler would take SIGTERM as a crash.
    QStringList arguments = app.arguments();
    arguments << QStringLiteral("-nocrashhandler");
    return QTest::qExec(&test, arguments);
}
#include "tst_app_quitsignal.moc"
