// A device that sends bad datasets in a burst, against the application object and its
// first window connected to a fake device on a pseudo-terminal. The message box is a fake
// that, like a modal box, keeps the event loop running until the test lets it close.

#include "app/App.h"

#include "common/TestAppPlatform.h"
#include "common/WindowTestSupport.h"
#include "common/FakeKeyState.h"
#include "common/FakeTraceWindow.h"
#include "device/SerialPorts.h"
#include "fakedevice/FakeDevice.h"
#include "app/Dialogs.h"
#include "window/ConsoleView.h"
#include "window/MainWindow.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// Runs `whileOpen` in place of the user reading the box; events go on meanwhile.
class ModalBoxes final : public DialogPresenter
{
public:
    int ShowMsgDialog(const MsgDialogRequest &) override { return 1; }
    void ShowMessageBox(const QString &text) override
    {
        boxes << text;
        ++open;
        mostOpen = std::max(mostOpen, open);
        if (whileOpen)
            whileOpen();
        --open;
    }
    QStringList boxes;
    int open = 0;
    int mostOpen = 0;
    std::function<void()> whileOpen;
};

FakeDevice *gDevice = nullptr;
ModalBoxes *gBoxes = nullptr;

} // namespace

class TestErrorBurst : public QObject
{
    Q_OBJECT

    MainWindow *w = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<App *>(qApp)->FirstWindow(), 10000);
        w = qobject_cast<App *>(qApp)->FirstWindow();
        w->DevicesPopup()->setCurrentIndex(1);
        emit w->DevicesPopup()->activated(1);
        QCOMPARE(w->MessageArea()->Text(), QStringLiteral("The serial connection is open.\n"));
    }

    void aBurstOfErrorsOpensOneBox_data()
    {
        QTest::addColumn<int>("burst");
        QTest::addColumn<bool>("oneWrite");
        QTest::newRow("a line every 20 ms") << 30 << false;
        // Many lines to a read: each bad one is an error of its own.
        QTest::newRow("all in one write") << 1000 << true;
    }

    // While the box of the first error is open, every bad dataset of a burst is traced
    // and counted instead of opening a box of its own, and the console goes on.
    void aBurstOfErrorsOpensOneBox()
    {
        QFETCH(int, burst);
        QFETCH(bool, oneWrite);
        TraceCapture trace;
        gBoxes->boxes.clear();
        gBoxes->mostOpen = 0;
        int sent = 0;
        QTimer device;
        device.setInterval(20);
        connect(&device, &QTimer::timeout, this, [&] {
            if (oneWrite && sent == 0) {
                QByteArray all;
                for (int n = 0; n < burst; ++n)
                    all += "<VDM_JSON>not json\n";
                gDevice->Send(all);
                sent = burst - 1;
            } else if (sent < burst) {
                gDevice->Send("<VDM_JSON>not json\n");
            } else if (sent == burst) {
                gDevice->Send("still here\n");
            }
            ++sent;
        });
        bool consoleWentOn = false;
        gBoxes->whileOpen = [&] {
            consoleWentOn = QTest::qWaitFor(
                [&] { return w->MessageArea()->Text().endsWith(QStringLiteral("still here\n")); }, 20000);
        };
        device.start();
        QTRY_VERIFY_WITH_TIMEOUT(sent > burst && gBoxes->open == 0, 30000);
        device.stop();

        QVERIFY(consoleWentOn);
        QCOMPARE(gBoxes->mostOpen, 1);
        QCOMPARE(gBoxes->boxes.size(), 1);
        const QString shown = gBoxes->boxes.first();
        QVERIFY2(shown.startsWith(QStringLiteral("Internal Error: ")) && shown.contains(QStringLiteral("Capture dataset")),
                 qPrintable(shown));
        const QStringList traced = trace.window.names();
        const qsizetype unshown = burst - 1;
        QStringList expected;
        for (qsizetype n = 1; n <= unshown; ++n)
            expected << QStringLiteral("Unshown error %1: ").arg(n) + shown;
        expected << QStringLiteral("Errors not shown while an error was shown: %1").arg(unshown);
        QCOMPARE(traced.size(), expected.size());
        QCOMPARE(traced, expected);

        // The box is closed: the next error has a box of its own.
        gBoxes->whileOpen = nullptr;
        gDevice->Send("<VDM_JSON>not json\nafter\n");
        QTRY_VERIFY(w->MessageArea()->Text().endsWith(QStringLiteral("after\n")));
        QCOMPARE(gBoxes->boxes, (QStringList{shown, shown}));
    }

    void oneReadOfBadDatasetsOpensOneBox_data()
    {
        QTest::addColumn<int>("bad");
        QTest::newRow("1") << 1;
        QTest::newRow("5") << 5;
        QTest::newRow("100") << 100;
    }

    // Bad datasets that come together, with lines between them: the first shows its box
    // and the others are traced, whether the terminal hands them over in one read or in
    // several while the box is open. Each line after a bad one still reaches the console.
    void oneReadOfBadDatasetsOpensOneBox()
    {
        QFETCH(int, bad);
        TraceCapture trace;
        gBoxes->boxes.clear();
        gBoxes->mostOpen = 0;
        const QString before = w->MessageArea()->Text();
        QByteArray write;
        QString lines;
        for (int n = 1; n <= bad; ++n) {
            write += "<VDM_JSON>{\nline " + QByteArray::number(n) + '\n';
            lines += QStringLiteral("line %1\n").arg(n);
        }
        // The user reads the box while the rest of the write comes in.
        gBoxes->whileOpen = [&] {
            QVERIFY(QTest::qWaitFor([&] { return w->MessageArea()->Text().endsWith(lines); }, 20000));
        };
        gDevice->Send(write);
        QTRY_VERIFY_WITH_TIMEOUT(w->MessageArea()->Text().endsWith(lines) && gBoxes->open == 0, 20000);
        gBoxes->whileOpen = nullptr;
        // Nothing more is on its way: one more line comes after everything above.
        gDevice->Send("end\n");
        QTRY_VERIFY(w->MessageArea()->Text().endsWith(QStringLiteral("end\n")));

        QCOMPARE(w->MessageArea()->Text(), before + lines + QStringLiteral("end\n"));
        QCOMPARE(gBoxes->boxes.size(), 1);
        const QString shown = gBoxes->boxes.first();
        QStringList expected;
        for (int n = 1; n < bad; ++n)
            expected << QStringLiteral("Unshown error %1: ").arg(n) + shown;
        if (bad > 1)
            expected << QStringLiteral("Errors not shown while an error was shown: %1").arg(bad - 1);
        QCOMPARE(trace.window.names(), expected);
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestKeyState keys;
    WindowTestPorts ports;
    ModalBoxes boxes;
    gBoxes = &boxes;
    TestAppPlatform setup(&keys, &boxes, &ports);
    App app(argc, argv, setup.platform);
    app.setQuitOnLastWindowClosed(false);

    FakeDevice device;
    gDevice = &device;
    ports.devices = {{QStringLiteral("FakePort"), device.DevicePath()}};

    TestErrorBurst test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_errorburst.moc"
