/*
 * Qt Test cases that run a MainWindow against a FakeDevice pseudo-terminal and check everything
 * that crosses the device link. They cover the port chooser, the connect and disconnect messages,
 * the DTR and RTS lamps, the command lines that buttons and keys send, adding a WiFi network, how
 * device bytes reach the console, capture results and reconnecting after a restart. The Connected
 * fixture builds a fake device, a port list naming it, key-state and dialog stubs, and then a
 * window that it connects by choosing row 1. The device checks inspect the lines the fake
 * collected through CommandLines, waiting with QTRY_ macros because the bytes arrive
 * asynchronously.
 */
#include "results/CaptureResultsController.h"
#include "common/FakeKeyState.h"
#include "common/WindowTestSupport.h"
#include "device/LinkController.h"
#include "fakedevice/FakeDevice.h"
#include "app/Dialogs.h"
#include "window/ConsoleView.h"
#include "window/JewelClass.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

void SetSavedPort(const QString &name)
{
    // The window reads this preference when it is built, as savedPortIsSelectedWithoutConnecting
    // shows, so the value must be set before the MainWindow exists.
    PrefMgr()->Set(QStringLiteral("PortDeviceName"), PrefValue::fromString(name));
}

// The user picks a row of the chooser.
void ChooseRow(MainWindow &w, int row)
{
    w.DevicesPopup()->setCurrentIndex(row);
    // QComboBox::setCurrentIndex does not emit activated, because Qt emits that signal only for
    // user interaction, so the test emits it itself to reach the window's connect path.
    emit w.DevicesPopup()->activated(row);
}

// A window whose only port is a fake device, connected through the chooser.
struct Connected
{
    Connected()
    {
        // Row 0 of the chooser is the title row, so this single port lands on row 1, which is the
        // row chosen just below.
        ports.devices = {{QStringLiteral("FakePort"), device.DevicePath()}};
        window = std::make_unique<MainWindow>(WindowTestServices(&ports, &keys, &dialogs));
        ChooseRow(*window, 1);
    }
    FakeDevice device;
    WindowTestPorts ports;
    TestKeyState keys;
    WindowTestDialogs dialogs;
    // Members are destroyed in reverse order of declaration, so the window goes first while the
    // ports, keys and dialogs whose addresses it was given are still alive.
    std::unique_ptr<MainWindow> window;
};

// Builds the expected value for comparisons with FakeDevice::CommandLines, which returns each line
// as a QByteArray.
QList<QByteArray> Lines(std::initializer_list<const char *> lines)
{
    QList<QByteArray> list;
    for (const char *line : lines)
        list << QByteArray(line);
    return list;
}

} // namespace

class TestWindowLink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InitWindowTestPrefs(); }
    // Clears the saved port before each test so that a port saved by an earlier test does not
    // preselect a row in the next window.
    void init() { SetSavedPort(QString()); }
    void chooserListsPortsAndConnects();
    void savedPortIsSelectedWithoutConnecting();
    void lampsFollowTheLink();
    void lampsAreRedWhileNoPortIsOpen();
    void buttonsSendTheirCommands();
    void altAndShiftChangeWhatIsSent();
    void arrowKeysStepTheThreshold();
    void arrowKeysOnTheFocusedControl_data();
    void arrowKeysOnTheFocusedControl();
    void addWiFiNetwork();
    void deviceLinesReachTheConsole();
    void captureFromTheDeviceShowsResults();
    void twoWindowsKeepTheirOwnLines();
    void restartReconnectsASecondLater();
};

void TestWindowLink::chooserListsPortsAndConnects()
{
    Connected c;
    MainWindow &w = *c.window;
    QComboBox *chooser = w.DevicesPopup();
    QCOMPARE(chooser->count(), 2);
    QCOMPARE(chooser->itemText(0), QStringLiteral("Select Device Port"));
    QCOMPARE(chooser->itemText(1), QStringLiteral("FakePort"));
    QCOMPARE(w.MessageArea()->Text(), QStringLiteral("The serial connection is open.\n"));
    QCOMPARE(PrefMgr()->GetString(QStringLiteral("PortDeviceName")), QStringLiteral("FakePort"));
    QVERIFY(w.DeviceLink().Link().IsOpen());

    w.PBDisconnect()->click();
    QVERIFY(!w.DeviceLink().Link().IsOpen());
    QVERIFY(w.MessageArea()->Text().endsWith(QStringLiteral("The serial connection is closed.\n")));

    // The title row connects nothing; Connect with it selected fails and says so.
    ChooseRow(w, 0);
    QVERIFY(!w.DeviceLink().Link().IsOpen());
    w.PBConnect()->click();
    QVERIFY(!w.DeviceLink().Link().IsOpen());
    QVERIFY(w.MessageArea()->Text().split(QLatin1Char('\n')).at(2).startsWith(
        QStringLiteral("The serial connection could not be opened. ")));
}

// Opening re-selects the saved port, which is no user's choice: nothing connects.
void TestWindowLink::savedPortIsSelectedWithoutConnecting()
{
    FakeDevice device;
    WindowTestPorts ports;
    ports.devices = {{QStringLiteral("OtherPort"), QStringLiteral("/nonexistent/other")},
                     {QStringLiteral("FakePort"), device.DevicePath()}};
    // The saved name differs from FakePort only in case, yet row 2 (after the title and OtherPort)
    // is selected, so the lookup of the saved name ignores case.
    SetSavedPort(QStringLiteral("fakeport"));
    MainWindow w(WindowTestServices(&ports));
    QCOMPARE(w.DevicesPopup()->currentIndex(), 2);
    QVERIFY(!w.DeviceLink().Link().IsOpen());
    QCOMPARE(w.MessageArea()->Text(), QString());
}

void TestWindowLink::lampsFollowTheLink()
{
    WindowTestPorts none;
    MainWindow idle(WindowTestServices(&none));
    QVERIFY(!idle.DTRJewel()->Status());
    QVERIFY(!idle.RTSJewel()->Status());

    Connected c;
    MainWindow &w = *c.window;
    QVERIFY(w.DTRJewel()->Status());
    QVERIFY(w.RTSJewel()->Status());
    // The link-status timer copies the outputs every 200 ms.
    w.DeviceLink().Link().SetDTR(false);
    // The 2000 ms limit covers several 200 ms timer ticks, so the lamp has time to catch up with
    // the output that was just cleared.
    QTRY_VERIFY_WITH_TIMEOUT(!w.DTRJewel()->Status(), 2000);
    QVERIFY(w.RTSJewel()->Status());
}

// A port that is not open has no outputs: whatever was asked for DTR and RTS, both
// lamps are red until a port opens, from every way of getting there.
void TestWindowLink::lampsAreRedWhileNoPortIsOpen()
{
    Connected c;
    MainWindow &w = *c.window;
    const auto lamps = [&w] { return std::pair(w.DTRJewel()->Status(), w.RTSJewel()->Status()); };
    const std::pair green(true, true), red(false, false);
    struct Step
    {
        const char *what;
        std::function<void()> act;
        std::pair<bool, bool> expected;
    };
    // The steps run in order on one window, and each starts from the state the previous one left,
    // so reordering them changes what each step tests.
    const Step steps[] = {
        {"connected", [] {}, green},
        {"Disconnect", [&] { w.PBDisconnect()->click(); }, red},
        {"Connect again", [&] { w.PBConnect()->click(); }, green},
        {"Connect on the title row fails",
         [&] {
             ChooseRow(w, 0);
             w.PBConnect()->click();
         },
         red},
        {"a port chosen again", [&] { ChooseRow(w, 1); }, green},
        {"the device goes away", [&] { c.device.Vanish(); }, red},
    };
    for (const Step &step : steps) {
        step.act();
        // Each expectation is retried for up to 2 s because the lamps change on timer ticks. On
        // failure the step's name is reported.
        QTRY_VERIFY2_WITH_TIMEOUT(lamps() == step.expected, step.what, 2000);
    }

    // The first Connect of a window without any port.
    WindowTestPorts none;
    WindowTestDialogs dialogs;
    // No key state is passed, only a port list with no entries and the dialog stub.
    MainWindow idle(WindowTestServices(&none, nullptr, &dialogs));
    idle.PBConnect()->click();
    QCOMPARE(idle.MessageArea()->Text(),
             QStringLiteral("The serial connection could not be opened. No Serial Device has been assigned.\n"));
    QCOMPARE(std::pair(idle.DTRJewel()->Status(), idle.RTSJewel()->Status()), red);
    // Not only at once: every tick of the link-status timer says the same.
    QSignalSpy ticks(&idle.DeviceLink().LinkStatusTimer(), &QTimer::timeout);
    // Waiting for one timeout makes the check below run after at least one tick, so a tick that
    // set the lamps green would be caught.
    QVERIFY(ticks.wait(2000));
    QCOMPARE(std::pair(idle.DTRJewel()->Status(), idle.RTSJewel()->Status()), red);
}

void TestWindowLink::buttonsSendTheirCommands()
{
    Connected c;
    MainWindow &w = *c.window;
    for (QPushButton *button : {w.PBPageOptoSensor(), w.PBPagePulseRoller(), w.PBPageCapture(),
                                w.PBPageShowCaptureData(), w.PBPageShowCaptureGraph(), w.PBPageStatus(),
                                w.PBOptoPlus(), w.PBOptoMinus(), w.PBSaveScreen(), w.PBDoOTA()})
        button->click();
    // The buttons are clicked in this order and the fake records lines in arrival order, so the
    // expected list pairs each button with the line at the same position.
    QTRY_COMPARE(c.device.CommandLines(),
                 Lines({"<VDM6|2|1|1>", "<VDM6|2|1|0>", "<VDM6|2|1|2>", "<VDM6|2|1|3>", "<VDM6|2|1|4>",
                        "<VDM6|2|1|6>", "<VDM9|8|1|1.05>", "<VDM9|8|1|0.95>", "<VDM4|7|0>", "<VDM4|6|0>"}));
}

void TestWindowLink::altAndShiftChangeWhatIsSent()
{
    Connected c;
    MainWindow &w = *c.window;
    TestKeyState &keys = c.keys;
    WindowTestDialogs &dialogs = c.dialogs;
    // The stub key state reports Alt as held, which changes the line the pulse-roller button sends
    // (compare with buttonsSendTheirCommands) but not the line the status button sends.
    keys.alt = true;
    w.PBPagePulseRoller()->click();
    w.PBPageStatus()->click();
    keys.alt = false;
    keys.shift = true;
    dialogs.answer = 1; // "Cancel"
    w.PBRestart()->click();
    dialogs.answer = 2; // "Delete All"
    w.PBRestart()->click();
    // Both shifted Restart clicks ask the same question, whichever answer the stub gives.
    QCOMPARE(dialogs.questions, (QStringList{"Restore Default settings?", "Restore Default settings?"}));
    QTRY_COMPARE(c.device.CommandLines(), Lines({"<VDM6|2|1|5>", "<VDM6|2|1|6>", "<VDM4|9|0>", "<VDM4|4|0>"}));
    // Unlike a plain Restart, which restartReconnectsASecondLater shows starting this timer, the
    // shifted clicks leave it stopped.
    QVERIFY(!w.ReconnectDelay()->isActive());
}

void TestWindowLink::arrowKeysStepTheThreshold()
{
    Connected c;
    MainWindow &w = *c.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.PBSaveScreen()->setFocus();
    QTest::keyClick(&w, Qt::Key_Up);
    // Left sends no line of its own, but like Up and Down it is still logged, giving the three
    // KeyDown messages checked below.
    QTest::keyClick(&w, Qt::Key_Left);
    QTest::keyClick(&w, Qt::Key_Down);
    QTRY_COMPARE(c.device.CommandLines(), Lines({"<VDM9|8|1|1.05>", "<VDM9|8|1|0.95>"}));
    QCOMPARE(w.MessageArea()->Text(),
             QStringLiteral("The serial connection is open.\n") + QStringLiteral("Window KeyDown event\n").repeated(3));
}

// Up and Down as the user presses them: the key goes to whichever control has the focus.
// From a button or check box they step the threshold; a control that moves within itself
// with them (text field, console, chooser, list) keeps them.
void TestWindowLink::arrowKeysOnTheFocusedControl_data()
{
    QTest::addColumn<QString>("control");
    // The page is the stacked-widget index that holds the control. The control must be on the
    // current page to be able to take focus.
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("steps");
    QTest::newRow("push button") << "PBSaveScreen" << 0 << true;
    QTest::newRow("threshold button") << "PBOptoMinus" << 0 << true;
    QTest::newRow("button on a page") << "PBClearConsole" << 0 << true;
    QTest::newRow("button in the WiFi group") << "PBAddWiFiNetwork" << 2 << true;
    QTest::newRow("check box") << "CBOverallAccel" << 1 << true;
    QTest::newRow("network name") << "tfSSID" << 2 << false;
    QTest::newRow("password") << "tfPassword" << 2 << false;
    QTest::newRow("console") << "MessageArea" << 0 << false;
    QTest::newRow("port chooser") << "DevicesPopup" << 0 << false;
    QTest::newRow("results list") << "SpeedsListbox" << 1 << false;
}

void TestWindowLink::arrowKeysOnTheFocusedControl()
{
    QFETCH(QString, control);
    QFETCH(int, page);
    QFETCH(bool, steps);
    Connected c;
    MainWindow &w = *c.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.PanelPages()->setCurrentIndex(page);
    // Controls are found by object name, so the strings in the data rows must match the object
    // names set on the widgets.
    QWidget *focused = w.findChild<QWidget *>(control);
    QVERIFY(focused);
    focused->setFocus(Qt::TabFocusReason);
    // Focus changes can be applied later by the event loop, so the test waits until the control
    // really holds the focus before pressing keys.
    QTRY_COMPARE(QApplication::focusWidget(), focused);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // A line sent after the keys: whatever they sent arrives before it.
    w.PBPageStatus()->click();
    const QList<QByteArray> expected = steps ? Lines({"<VDM9|8|1|1.05>", "<VDM9|8|1|0.95>", "<VDM6|2|1|6>"})
                                             : Lines({"<VDM6|2|1|6>"});
    QTRY_COMPARE(c.device.CommandLines(), expected);
}

void TestWindowLink::addWiFiNetwork()
{
    Connected c;
    MainWindow &w = *c.window;
    WindowTestDialogs &dialogs = c.dialogs;
    w.PanelPages()->setCurrentIndex(2);

    w.tfSSID()->setText(QStringLiteral("Home"));
    w.PBAddWiFiNetwork()->click(); // no password
    // Without a password the window shows a message box and stays on page 2.
    QCOMPARE(dialogs.boxes, QStringList{"Insufficient info to add WiFi network"});
    QCOMPARE(w.PanelPages()->currentIndex(), 2);

    w.tfPassword()->setText(QStringLiteral("pa ss|1"));
    w.PBAddWiFiNetwork()->click();
    // Once the network is added, the window switches back to page 0 and sends exactly one line.
    QCOMPARE(w.PanelPages()->currentIndex(), 0);
    QTRY_COMPARE(c.device.CommandLines().size(), 1);
    // The masked field still sends what was typed.
    QVERIFY(c.device.CommandLines().at(0).contains("|Home|pa ss|1>"));
    QCOMPARE(w.tfSSID()->text(), QStringLiteral("Home"));
    QCOMPARE(dialogs.boxes.size(), 1);
}

void TestWindowLink::deviceLinesReachTheConsole()
{
    Connected c;
    MainWindow &w = *c.window;
    w.MessageArea()->Clear();
    // The spy shows that the bytes reached the link. Combined with Flush, this proves the empty
    // console below comes from the unfinished line being held back, not from data still in
    // transit.
    QSignalSpy reads(&w.DeviceLink().Link(), &SerialLink::DataReceived);
    c.device.Send("abc");
    QVERIFY(reads.wait(5000));
    w.MessageArea()->Flush();
    QCOMPARE(w.MessageArea()->Text(), QString());
    // The held-back "abc" is joined with "def" into one line, and the empty line between the two
    // line feeds is kept.
    c.device.Send("def\n\nnext line\r\n");
    // The carriage return stays in the console's text, as the device sent it.
    QTRY_COMPARE(w.MessageArea()->Text(), QStringLiteral("abcdef\n\nnext line\r\n"));
    // Nothing held back: a line feed now ends an empty line.
    c.device.Send("\n");
    QTRY_COMPARE(w.MessageArea()->Text(), QStringLiteral("abcdef\n\nnext line\r\n\n"));
}

void TestWindowLink::captureFromTheDeviceShowsResults()
{
    Connected c;
    MainWindow &w = *c.window;
    QVERIFY(!w.Results().ResultSpeedTable());
    c.device.Send(FakeDevice::SampleCaptureLine());
    // The results table exists only after the capture line has been parsed, and parsing also
    // switches the window to page 1.
    QTRY_VERIFY(w.Results().ResultSpeedTable());
    QCOMPARE(w.PanelPages()->currentIndex(), 1);
    QCOMPARE(w.Results().ResultSpeedTable()->IntervalAccelerations, (QVector<double>{0, 0, 10000, 5000}));
}

void TestWindowLink::twoWindowsKeepTheirOwnLines()
{
    Connected a, b;
    a.window->MessageArea()->Clear();
    b.window->MessageArea()->Clear();
    QSignalSpy readA(&a.window->DeviceLink().Link(), &SerialLink::DataReceived);
    QSignalSpy readB(&b.window->DeviceLink().Link(), &SerialLink::DataReceived);
    a.device.Send("from a, ");
    b.device.Send("from b, ");
    // Data may already have arrived before the spy's wait starts, and wait would then time out
    // expecting a second signal, so the count is checked first.
    QVERIFY(readA.count() > 0 || readA.wait(5000));
    QVERIFY(readB.count() > 0 || readB.wait(5000));
    a.device.Send("end\n");
    b.device.Send("end\n");
    QTRY_COMPARE(a.window->MessageArea()->Text(), QStringLiteral("from a, end\n"));
    QTRY_COMPARE(b.window->MessageArea()->Text(), QStringLiteral("from b, end\n"));

    // A line of b's own comes after anything of a's that went astray.
    a.window->PBSaveScreen()->click();
    b.window->PBDoOTA()->click();
    QTRY_COMPARE(a.device.CommandLines(), Lines({"<VDM4|7|0>"}));
    QTRY_COMPARE(b.device.CommandLines(), Lines({"<VDM4|6|0>"}));
}

void TestWindowLink::restartReconnectsASecondLater()
{
    Connected c;
    MainWindow &w = *c.window;
    w.PBRestart()->click();
    // The delay starts as soon as Restart is clicked, before the restart line has reached the
    // device.
    QVERIFY(w.ReconnectDelay()->isActive());
    QTRY_COMPARE(c.device.CommandLines(), Lines({"<VDM4|4|0>"}));
    // A second open message within 3 s shows that the window reconnected after the delay, which
    // has stopped by then.
    QTRY_COMPARE_WITH_TIMEOUT(w.MessageArea()->Text(), QStringLiteral("The serial connection is open.\n").repeated(2), 3000);
    QVERIFY(!w.ReconnectDelay()->isActive());
}

QTEST_MAIN(TestWindowLink)
#include "tst_window_link.moc"
