// A window's device side end to end: chooser, connect, commands arriving at a
// fake device, lines and datasets coming back, restart, a vanishing device.
#include "app/AppServices.h"
#include "common/FakeLinkWindow.h"
#include "common/RunningPrefs.h"
#include "fakedevice/FakeDevice.h"
#include "app/HandlerGuard.h"
#include "prefs/PrefManager.h"
#include "prefs/PrefsBootstrap.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Like the application object: an error that escapes a handler is reported
// and the program goes on. Whatever unwinds as far as notify is noted apart.
class ReportingApp : public QCoreApplication, public UnhandledExceptionReport
{
    Q_OBJECT
public:
    using QCoreApplication::QCoreApplication;
    // Keeps the text of each error handed to the report hook, so a test can check what was
    // reported while the program keeps running.
    void ReportException(std::exception_ptr error) override { reported << Text(error); }
    // Anything thrown during event delivery and not caught lower down ends up here. It is recorded
    // apart from reported errors, and the event is then treated as not handled, so the event loop
    // keeps running. Tests can therefore tell an error the code reported itself from one that
    // escaped to the event loop.
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QCoreApplication::notify(receiver, event);
        } catch (...) {
            reachedNotify << Text(std::current_exception());
        }
        return false;
    }
    // Rethrows the error to recover its type. A VandrelError becomes its number, two spaces and
    // its message, as in "7  Cannot decode bad one". Any other type collapses to "other".
    static QString Text(std::exception_ptr error)
    {
        try {
            std::rethrow_exception(error);
        } catch (const VandrelError &e) {
            return QString::number(e.number()) + QStringLiteral("  ") + e.message();
        } catch (...) {
            return QStringLiteral("other");
        }
    }
    // These lists are static so test slots can read them through the class name. init clears both
    // before every slot, so each slot sees only its own errors.
    static inline QStringList reported;
    static inline QStringList reachedNotify;
};

const QString kOpen = QStringLiteral("The serial connection is open.");
// Ends in a space because a failure status is this prefix followed directly by the reason, e.g.
// "...could not be opened. Port not found."
const QString kOpenFailed = QStringLiteral("The serial connection could not be opened. ");
} // namespace

// Each slot builds its own windows and fake devices, so they go away when the slot returns. The
// only state shared between slots is the application-wide preference store and ReportingApp's
// lists, and init resets both.
class tst_LinkController : public QObject
{
    Q_OBJECT

    QTemporaryDir mPrefsDir;

    // A window whose port list holds the given fake devices, connected to the first.
    static void ConnectTo(FakeLinkWindow &w, const QList<FakeDevice *> &devices)
    {
        // Ports are named FAKE0, FAKE1 and so on, in the order given. Row 0 of the chooser is the
        // title row, so device i lands on row i+1, and selecting row 1 connects to the first
        // device. Event_Opening must run first so the rows are rebuilt from w.ports.devices.
        for (int i = 0; i < devices.size(); ++i)
            w.ports.devices << SerialDeviceInfo{QStringLiteral("FAKE%1").arg(i), devices[i]->DevicePath()};
        w.controller.DevicesPopup().Event_Opening();
        w.popup.SetSelectedRowIndex(1);
        w.controller.DevicesPopup_SelectionChanged();
        // Only the last status entry is checked, because a window used before may already hold
        // earlier entries.
        QCOMPARE(w.console.status.last(), kOpen);
        QVERIFY(w.controller.Link().IsOpen());
    }

    // The running application's services and store, as the application would hold them.
    RunningTestPrefs mPrefs;

private slots:
    void initTestCase()
    {
        // The directory must exist before usesItsOwnKeysDialogsAndStore puts a store in it.
        QVERIFY(mPrefsDir.isValid());
        QVERIFY(PrefMgr());
    }

    void init()
    {
        // A port name saved by an earlier slot would otherwise be restored into the next window's
        // chooser, and preselect that port.
        PrefMgr()->Set(QStringLiteral("PortDeviceName"), PrefValue::fromString(QString()));
        ReportingApp::reported.clear();
        ReportingApp::reachedNotify.clear();
    }

    void chooserListsPortsAndSelectsTheSavedOne()
    {
        FakeLinkWindow w;
        DevicesPopupClass &chooser = w.controller.DevicesPopup();
        // With no ports there is only the title row. It is selected, and it carries no device.
        chooser.Event_Opening();
        QCOMPARE(w.popup.RowCount(), 1);
        QCOMPARE(w.popup.RowText(0), QStringLiteral("Select Device Port"));
        QCOMPARE(w.popup.SelectedRowIndex(), 0);
        QVERIFY(!chooser.SelectedDevice());

        w.ports.devices = {{QStringLiteral("ttyUSB0"), QStringLiteral("/dev/ttyUSB0")},
                           {QStringLiteral("ttyACM1"), QStringLiteral("/dev/ttyACM1")}};
        // The saved name differs in case from "ttyACM1", yet row 2 is selected below, so matching
        // a saved name to a row ignores case.
        PrefMgr()->Set(QStringLiteral("PortDeviceName"), PrefValue::fromString(QStringLiteral("TTYacm1")));
        chooser.Event_Opening();
        QCOMPARE(w.popup.RowCount(), 3);
        QCOMPARE(w.popup.RowText(1), QStringLiteral("ttyUSB0"));
        // Each device row carries its port info as a tag, and the title row carries none.
        QCOMPARE(w.popup.RowTag(2)->location, QStringLiteral("/dev/ttyACM1"));
        QVERIFY(!w.popup.RowTag(0));
        QCOMPARE(w.popup.SelectedRowIndex(), 2);
        QCOMPARE(chooser.SelectedDevice()->location, QStringLiteral("/dev/ttyACM1"));
        QVERIFY(w.console.status.isEmpty()); // the restored choice does not connect

        // A saved name that matches no port falls back to the title row.
        PrefMgr()->Set(QStringLiteral("PortDeviceName"), PrefValue::fromString(QStringLiteral("COM9")));
        chooser.Event_Opening();
        QCOMPARE(w.popup.SelectedRowIndex(), 0);

        // A press rebuilds the rows and drops the selection; the list then opens.
        w.popup.SetSelectedRowIndex(1);
        w.ports.devices.removeFirst();
        // The press reads the port list again, so the removed ttyUSB0 is gone and ttyACM1 moves up
        // to row 1.
        QCOMPARE(chooser.Event_MouseDown(3, 4), false);
        QCOMPARE(w.popup.RowCount(), 2);
        QCOMPARE(w.popup.RowText(1), QStringLiteral("ttyACM1"));
        // No row is selected after a press, which is -1 and not the title row 0 that an unmatched
        // saved name gives.
        QCOMPARE(w.popup.SelectedRowIndex(), -1);
    }

    void choosingARowStoresItAndConnects()
    {
        FakeDevice device;
        FakeLinkWindow w;
        w.ports.devices = {{QStringLiteral("FakePort"), device.DevicePath()}};
        w.controller.DevicesPopup().Event_Opening();

        // Choosing the title row neither stores a name nor connects.
        w.popup.SetSelectedRowIndex(0);
        w.controller.DevicesPopup_SelectionChanged();
        QVERIFY(w.console.status.isEmpty());
        QCOMPARE(PrefMgr()->GetString(QStringLiteral("PortDeviceName")), QString());

        QVERIFY(!w.dtr.status && !w.rts.status);
        w.popup.SetSelectedRowIndex(1);
        w.controller.DevicesPopup_SelectionChanged();
        // What gets stored is the row's display name, not its device path.
        QCOMPARE(PrefMgr()->GetString(QStringLiteral("PortDeviceName")), QStringLiteral("FakePort"));
        QCOMPARE(w.console.status, QStringList{kOpen});
        QVERIFY(w.controller.Link().IsOpen());
        QVERIFY(w.dtr.status && w.rts.status);
        SerialLink &link = w.controller.Link();
        // After connecting the link runs at 115200 baud, 8 data bits, no parity, one stop bit and
        // no flow control. This differs from the settings a fresh window starts with, which
        // connectFailuresAreShownAndLeaveTheLinkClosed checks.
        QCOMPARE(link.BaudRate(), 115200);
        QCOMPARE(link.DataBits(), QSerialPort::Data8);
        QCOMPARE(link.Parity(), QSerialPort::NoParity);
        QCOMPARE(link.StopBits(), QSerialPort::OneStop);
        QVERIFY(!link.CTS() && !link.DTRFlow() && !link.XON());

        // Connect on an open link opens it again.
        w.controller.Connect();
        // Connect on a link that is already open reports a second successful open, not an error.
        QCOMPARE(w.console.status, (QStringList{kOpen, kOpen}));
        QVERIFY(link.IsOpen());

        w.controller.Disconnect();
        QCOMPARE(w.console.status.last(), QStringLiteral("The serial connection is closed."));
        QVERIFY(!link.IsOpen());
    }

    void withoutAPreferencesStoreNoPortIsSaved()
    {
        FakeDevice device;
        // The application store names the port before the window exists. Even so, the chooser
        // stays on the title row, so a window built without a store does not read the application
        // store.
        PrefMgr()->Set(QStringLiteral("PortDeviceName"), PrefValue::fromString(QStringLiteral("FakePort")));
        FakeLinkWindow w(nullptr);
        w.ports.devices = {{QStringLiteral("FakePort"), device.DevicePath()}};
        w.controller.DevicesPopup().Event_Opening();
        QCOMPARE(w.popup.SelectedRowIndex(), 0);
        // Cleared here so the check below proves that choosing a row wrote nothing to the
        // application store.
        PrefMgr()->Set(QStringLiteral("PortDeviceName"), PrefValue::fromString(QString()));
        w.popup.SetSelectedRowIndex(1);
        w.controller.DevicesPopup_SelectionChanged();
        QCOMPARE(w.console.status, QStringList{kOpen});
        QCOMPARE(PrefMgr()->GetString(QStringLiteral("PortDeviceName")), QString());
    }

    void connectFailuresAreShownAndLeaveTheLinkClosed()
    {
        FakeDevice device;
        FakeLinkWindow w;
        // Before any connect: the window's own link settings.
        SerialLink &link = w.controller.Link();
        // Before any connect the link has CTS and DTR flow control on and XON off, with the DTR
        // and RTS lines low.
        QVERIFY(link.CTS() && link.DTRFlow() && !link.XON());
        QVERIFY(!link.DTR() && !link.RTS());
        // The status timer runs from construction every 200 ms, while the reconnect delay stays
        // idle until a restart.
        QVERIFY(w.controller.LinkStatusTimer().isActive());
        QCOMPARE(w.controller.LinkStatusTimer().interval(), 200);
        QVERIFY(!w.controller.ReconnectDelay().isActive());

        ConnectTo(w, {&device});
        // The title row, then no selection at all after a rebuild: no device.
        w.popup.SetSelectedRowIndex(0);
        // With the title row selected, connecting fails with the "no device" reason and the link
        // stays closed.
        w.controller.Connect();
        QCOMPARE(w.console.status.last(), kOpenFailed + QStringLiteral("No Serial Device has been assigned."));
        QVERIFY(!link.IsOpen());
        // The press drops the selection to -1, which also counts as no device assigned.
        w.controller.DevicesPopup().Event_MouseDown(0, 0);
        w.controller.Connect();
        QCOMPARE(w.console.status.last(), kOpenFailed + QStringLiteral("No Serial Device has been assigned."));

        w.ports.devices << SerialDeviceInfo{QStringLiteral("gone"), QStringLiteral("/dev/vandrel-missing")};
        // LoadDevicesList rebuilds the rows without Event_Opening. Row 1 is still the fake device,
        // so the path that does not exist lands on row 2.
        w.controller.DevicesPopup().LoadDevicesList();
        w.popup.SetSelectedRowIndex(2);
        w.controller.Connect();
        QCOMPARE(w.console.status.last(), kOpenFailed + QStringLiteral("Port not found."));
        QVERIFY(!link.IsOpen());

        // Another window holds the port.
        FakeLinkWindow other;
        // The second window opens the same fake device first. Row 1 of w then points at a port
        // already in use.
        ConnectTo(other, {&device});
        w.popup.SetSelectedRowIndex(1);
        w.controller.Connect();
        QCOMPARE(w.console.status.last(), kOpenFailed + QStringLiteral("Access denied."));
        QVERIFY(other.controller.Link().IsOpen());
    }

    void usesItsOwnKeysDialogsAndStore()
    {
        // What the running application has for itself does not reach a window's link.
        TestKeyState programKeys;
        // Shift and Alt are held in the program's key state, and the program's dialogs are
        // installed in the application services. The scope guard sets both back to null on every
        // way out of this slot, including a failed check.
        programKeys.shift = programKeys.alt = true;
        FakeLinkDialogs programDialogs;
        mPrefs.services.keys = &programKeys;
        mPrefs.services.dialogs = &programDialogs;
        const auto uninstall = qScopeGuard([this] {
            mPrefs.services.keys = nullptr;
            mPrefs.services.dialogs = nullptr;
        });
        // A store of the window's own, kept in the temporary directory. The port name item is
        // registered as text before the window can write it.
        auto store = std::make_shared<PrefManagerClass>(QStringLiteral("Vandrel Preferences"), mPrefsDir.path(),
                                                        QString());
        store->RegisterItem(QStringLiteral("PortDeviceName"), PrefValueKind::Text);
        FakeDevice device;
        FakeLinkWindow w(store);

        ConnectTo(w, {&device});
        // The chosen port name goes only into the window's store, and the application store stays
        // empty.
        QCOMPARE(store->GetString(QStringLiteral("PortDeviceName")), QStringLiteral("FAKE0"));
        QCOMPARE(PrefMgr()->GetString(QStringLiteral("PortDeviceName")), QString());
        // The program holds Alt and Shift, yet the roller sends the plain line, not the Alt one
        // that actionsSendTheirLines expects. Restart also sends at once, without a question. So
        // the window reads only its own keys.
        w.controller.PBPagePulseRoller_Pressed();
        w.controller.PBRestart_Pressed();
        // Received gathers every byte the device got, in order. QTRY waits because the lines reach
        // the device through the event loop.
        QTRY_COMPARE(device.Received(), QByteArray("<VDM6|2|1|0><VDM4|4|0>"));
        // An empty SSID and password give a message box, and it appears in the window's own
        // dialogs.
        w.controller.PBAddWiFiNetwork_Pressed(QString(), QString());
        QCOMPARE(w.dialogs.boxes.size(), 1);

        // Only Shift held in the window's own keys turns restart into a question.
        w.keys.shift = true;
        w.controller.PBRestart_Pressed();
        QCOMPARE(w.dialogs.questions.size(), 1);
        QVERIFY(programDialogs.questions.isEmpty() && programDialogs.boxes.isEmpty());
    }

    void actionsSendTheirLines_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<QByteArray>("sent");

        // In every row the number after VDM equals the byte count from the first bar up to the
        // closing bracket. For example, "|2|1|1" is six bytes and "|8|1|1.05" is nine.
        QTest::newRow("OptoPower") << "opto" << false << QByteArray("<VDM6|2|1|1>");
        QTest::newRow("Pulse Roller") << "roller" << false << QByteArray("<VDM6|2|1|0>");
        // Alt changes the line the roller sends, while the capture row below shows Alt has no
        // effect there.
        QTest::newRow("Pulse Roller, Alt") << "roller" << true << QByteArray("<VDM6|2|1|5>");
        QTest::newRow("Capture, Alt makes no difference") << "capture" << true << QByteArray("<VDM6|2|1|2>");
        QTest::newRow("Data") << "data" << false << QByteArray("<VDM6|2|1|3>");
        QTest::newRow("Graph") << "graph" << false << QByteArray("<VDM6|2|1|4>");
        QTest::newRow("Status") << "status" << false << QByteArray("<VDM6|2|1|6>");
        QTest::newRow("+") << "plus" << false << QByteArray("<VDM9|8|1|1.05>");
        QTest::newRow("-") << "minus" << false << QByteArray("<VDM9|8|1|0.95>");
        QTest::newRow("Save Screen") << "save" << false << QByteArray("<VDM4|7|0>");
        QTest::newRow("OTA Update") << "ota" << false << QByteArray("<VDM4|6|0>");
    }

    void actionsSendTheirLines()
    {
        QFETCH(QString, action);
        QFETCH(bool, alt);
        QFETCH(QByteArray, sent);
        FakeDevice device;
        FakeLinkWindow w;
        // Alt is set before connecting and stays held when the action runs.
        w.keys.alt = alt;
        ConnectTo(w, {&device});
        LinkController &c = w.controller;
        // A name not found here yields an empty std::function, and calling that throws
        // std::bad_function_call. Every action in the data table must therefore be a key here.
        const QHash<QString, std::function<void()>> actions{
            {"opto", [&] { c.PBPageOptoSensor_Pressed(); }},
            {"roller", [&] { c.PBPagePulseRoller_Pressed(); }},
            {"capture", [&] { c.PBPageCapture_Pressed(); }},
            {"data", [&] { c.PBPageShowCaptureData_Pressed(); }},
            {"graph", [&] { c.PBPageShowCaptureGraph_Pressed(); }},
            {"status", [&] { c.PBPageStatus_Pressed(); }},
            {"plus", [&] { c.PBOptoPlus_Pressed(); }},
            {"minus", [&] { c.PBOptoMinus_Pressed(); }},
            {"save", [&] { c.PBSaveScreen_Pressed(); }},
            {"ota", [&] { c.PBDoOTA_Pressed(); }},
        };
        actions.value(action)();
        QTRY_COMPARE(device.Received(), sent);
        // The arrow keys go through the same operation as the buttons.
        if (action == u"plus" || action == u"minus") {
            // Clears what the device has received, so the next comparison checks only the line
            // sent by AdjustOptoThreshold.
            device.TakeReceived();
            c.AdjustOptoThreshold(action == u"plus");
            QTRY_COMPARE(device.Received(), sent);
        }
        // None of these actions arms the reconnect delay; only a plain restart does.
        QVERIFY(!c.ReconnectDelay().isActive());
    }

    void plainRestartReconnectsASecondLater()
    {
        FakeDevice device;
        FakeLinkWindow w;
        ConnectTo(w, {&device});
        // Restart sends its line, closes nothing visible yet, and arms a single 1000 ms delay.
        // Until that delay fires, the status holds only the first open.
        w.controller.PBRestart_Pressed();
        QTRY_COMPARE(device.Received(), QByteArray("<VDM4|4|0>"));
        QTimer &delay = w.controller.ReconnectDelay();
        QVERIFY(delay.isActive());
        QVERIFY(delay.isSingleShot());
        QCOMPARE(delay.interval(), 1000);
        QCOMPARE(w.console.status.size(), 1);
        // The longer timeout leaves room for the one-second delay to fire and for the link to open
        // again.
        QTRY_COMPARE_WITH_TIMEOUT(w.console.status.size(), 2, 5000);
        QCOMPARE(w.console.status.last(), kOpen);
        QVERIFY(!delay.isActive());
        QVERIFY(w.controller.Link().IsOpen());

        // The reconnected link works both ways.
        w.controller.PBSaveScreen_Pressed();
        // Nothing took the restart line out of Received, so the new line is appended after it.
        QTRY_COMPARE(device.Received(), QByteArray("<VDM4|4|0><VDM4|7|0>"));
        device.SendLine(QStringLiteral("after restart"));
        QTRY_COMPARE(w.console.lines, QStringList{QStringLiteral("after restart")});
    }

    void shiftRestartAsksBeforeRestoringDefaults_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("sent");
        // Only "Delete All" sends anything: the defaults line first, then the restart line.
        // "Cancel" and a closed dialog send nothing.
        QTest::newRow("Delete All") << 2 << QByteArray("<VDM4|9|0><VDM4|4|0>");
        QTest::newRow("Cancel") << 1 << QByteArray();
        QTest::newRow("closed") << 0 << QByteArray();
    }

    void shiftRestartAsksBeforeRestoringDefaults()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, sent);
        FakeDevice device;
        FakeLinkWindow w;
        w.keys.shift = true;
        // The fake dialog gives this answer to the question that restart asks.
        w.dialogs.answer = answer;
        ConnectTo(w, {&device});
        w.controller.PBRestart_Pressed();
        QCOMPARE(w.dialogs.questions.size(), 1);
        const MsgDialogRequest &q = w.dialogs.questions[0];
        QCOMPARE(q.message, QStringLiteral("Restore Default settings?"));
        QCOMPARE(q.explanation,
                 QStringLiteral("Warning! This will delete all your WiFi networks and any customized settings."));
        QCOMPARE(q.icon, 1);
        QCOMPARE(q.actionCaption, QStringLiteral("Cancel"));
        QCOMPARE(q.cancelCaption, QStringLiteral("Delete All"));
        QCOMPARE(q.alternateCaption, QString());
        QCOMPARE(q.defaultButton, 1);
        // Escape and the close control back out: they answer as "Cancel".
        QVERIFY(q.escape == EscapeAnswer::Action);
        QVERIFY(!q.parent);
        // No reconnect is armed; a line sent after the answer arrives after whatever it sent.
        QVERIFY(!w.controller.ReconnectDelay().isActive());
        w.controller.PBSaveScreen_Pressed();
        // The save line arrives right after whatever the answer sent, or alone when nothing was
        // sent. A single status entry shows no second open happened.
        QTRY_COMPARE(device.Received(), sent + "<VDM4|7|0>");
        QCOMPARE(w.console.status.size(), 1);
    }

    void addWiFiNetwork_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("sent");

        QTest::newRow("name and password") << "HomeNet" << "secret12" << QByteArray("<VDM21|5|2|HomeNet|secret12>");
        // A name made only of spaces is sent as it is, without trimming.
        QTest::newRow("spaces are a name") << "  " << "p" << QByteArray("<VDM9|5|2|  |p>");
        // A bar inside the name is sent unchanged, so "a|b|c" appears with three parts.
        QTest::newRow("bar in the name") << "a|b" << "c" << QByteArray("<VDM10|5|2|a|b|c>");
        QTest::newRow("accented name") << QStringLiteral("Caf\u00e9") << "pw"
                                       << QStringLiteral("<VDM12|5|2|Caf\u00e9|pw>").toUtf8();
        QTest::newRow("no name") << "" << "secret" << QByteArray();
        QTest::newRow("no password") << "HomeNet" << "" << QByteArray();
    }

    void addWiFiNetwork()
    {
        QFETCH(QString, ssid);
        QFETCH(QString, password);
        QFETCH(QByteArray, sent);
        FakeDevice device;
        FakeLinkWindow w;
        ConnectTo(w, {&device});
        w.controller.PBAddWiFiNetwork_Pressed(ssid, password);
        // An empty expected line means the request is refused. A box is shown, no page is selected
        // and nothing reaches the device. Sending the save line afterwards and seeing it alone
        // proves this.
        if (sent.isEmpty()) {
            QCOMPARE(w.dialogs.boxes, QStringList{QStringLiteral("Insufficient info to add WiFi network")});
            QVERIFY(w.pages.selected.isEmpty());
            w.controller.PBSaveScreen_Pressed();
            QTRY_COMPARE(device.Received(), QByteArray("<VDM4|7|0>"));
        } else {
            QVERIFY(w.dialogs.boxes.isEmpty());
            // A sent network also switches the window to page 0.
            QCOMPARE(w.pages.selected, QList<int>{0});
            QTRY_COMPARE(device.Received(), sent);
        }
    }

    void linesAndDatasetsArriveWhateverTheSplit()
    {
        FakeDevice device;
        FakeLinkWindow w;
        ConnectTo(w, {&device});
        const QByteArray capture = FakeDevice::SampleCaptureLine();
        // The expected dataset is the capture line after its first '>', with the final byte
        // dropped.
        const QString expectedDataset = QString::fromUtf8(capture.mid(capture.indexOf('>') + 1).chopped(1));
        const QByteArray stream = QStringLiteral("Vandrel ready\r\nTemp 21\u00b0C \U0001F600\n").toUtf8() + capture
                                  + QStringLiteral("<vdm_json status>{\"DatasetType\":\"Status\"}\n\nend \u00e9").toUtf8();

        // Random cut points, and always one inside the degree sign and two inside the emoji.
        QRandomGenerator random(20260612);
        // The degree sign is two bytes and the emoji four. These cuts split the degree sign after
        // its first byte and the emoji after its first and third, so decoding must wait for the
        // rest of a character.
        QList<qsizetype> cuts{stream.indexOf("\xc2\xb0") + 1, stream.indexOf("\xf0\x9f") + 1,
                              stream.indexOf("\xf0\x9f") + 3};
        // bounded(12) gives 0 to 11, so pieces are 1 to 12 bytes long. The fixed seed repeats the
        // same cuts on every run.
        for (qsizetype at = 0; at < stream.size(); at += 1 + random.bounded(12))
            cuts << at;
        // Including the end makes the last piece reach the final byte.
        cuts << stream.size();
        std::sort(cuts.begin(), cuts.end());
        // Sorting and removing duplicates leaves no empty or backward piece among the fixed and
        // random cuts.
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        QSignalSpy reads(&w.controller.Link(), &SerialLink::DataReceived);
        for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
            device.Send(stream.mid(cuts[i], cuts[i + 1] - cuts[i]));
            // Waiting for a read after each piece keeps the pieces from being merged into one
            // read.
            QVERIFY(reads.wait(5000));
        }
        // Only "\n" ends a line, so the "\r" stays on the first line. The empty line comes from
        // "\n\n", and the two datasets do not appear as console lines.
        QCOMPARE(w.console.lines, (QStringList{QStringLiteral("Vandrel ready\r"),
                                               QStringLiteral("Temp 21\u00b0C \U0001F600"), QString()}));
        // The tail waited for its line feed.
        device.Send("\n");
        QTRY_COMPARE(w.console.lines.size(), 4);
        QCOMPARE(w.console.lines.last(), QStringLiteral("end \u00e9"));
        // Both tag forms are recognised: the one in the sample capture line and "<vdm_json
        // status>".
        QCOMPARE(w.datasets.texts, (QStringList{expectedDataset, QStringLiteral("{\"DatasetType\":\"Status\"}")}));
        // More than 20 reads shows the stream really arrived in many pieces.
        QVERIFY(reads.size() > 20);
    }

    // A dataset that fails to decode is reported, and nothing else the device
    // sent in that read is lost.
    void aBadDatasetLosesNoOtherLine()
    {
        FakeDevice device;
        FakeLinkWindow w;
        ConnectTo(w, {&device});
        // Everything is one write, so the bad dataset sits in the middle of the same read as the
        // good lines.
        device.Send("first\n<VDM_JSON>bad one\nsecond\n<VDM_JSON>{\"ok\":1}\nthi");
        QTRY_COMPARE(w.datasets.texts.size(), 2);
        QCOMPARE(w.console.lines, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        QCOMPARE(w.datasets.texts, (QStringList{QStringLiteral("bad one"), QStringLiteral("{\"ok\":1}")}));
        // The failure goes through ReportException exactly once, and nothing escapes to notify.
        QCOMPARE(ReportingApp::reported, QStringList{QStringLiteral("7  Cannot decode bad one")});
        QVERIFY(ReportingApp::reachedNotify.isEmpty());
        // The held-back "thi" is joined with "rd" into one line.
        device.Send("rd\n");
        QTRY_COMPARE(w.console.lines.size(), 3);
        QCOMPARE(w.console.lines.last(), QStringLiteral("third"));
        QVERIFY(w.controller.Link().IsOpen());
    }

    void badBytesHugeLinesAndBursts()
    {
        FakeDevice device;
        FakeLinkWindow w;
        ConnectTo(w, {&device});
        // The length is given because the literal holds a NUL byte, and the char-pointer
        // constructor would stop at it.
        device.Send(QByteArray("bin\x00\x01\xff\xc0\x80 z\r\rq\n", 14));
        QTRY_COMPARE(w.console.lines.size(), 1);
        // The NUL is kept as a character. The bytes \xff, \xc0 and \x80 each become a replacement
        // character, three in all, and the lone carriage returns stay inside the line.
        QCOMPARE(w.console.lines[0], QStringLiteral("bin") + QChar(0) + QStringLiteral("\x01\uFFFD\uFFFD\uFFFD z\r\rq"));

        // A single 50,000,000-byte line with a long timeout checks that line length has no limit.
        const qsizetype huge = 50 * 1000 * 1000;
        QByteArray big(huge, 'h');
        big += '\n';
        device.Send(big);
        QTRY_COMPARE_WITH_TIMEOUT(w.console.lines.size(), 2, 120000);
        QCOMPARE(w.console.lines[1].size(), huge);
        QVERIFY(w.console.lines[1].endsWith(u'h'));

        QByteArray burst;
        for (int i = 0; i < 100000; ++i)
            burst += QByteArray::number(i) + '\n';
        device.Send(burst);
        // Two earlier lines plus 100,000 numbered lines give 100,002 in all.
        QTRY_COMPARE_WITH_TIMEOUT(w.console.lines.size(), 100002, 60000);
        QCOMPARE(w.console.lines[2], QStringLiteral("0"));
        QCOMPARE(w.console.lines.last(), QStringLiteral("99999"));
        // Nothing held back: a line feed now ends an empty line.
        device.Send("\n");
        QTRY_COMPARE(w.console.lines.size(), 100003);
        QCOMPARE(w.console.lines.last(), QString());
    }

    void aVanishingDeviceIsReportedAndCanComeBack()
    {
        FakeDevice device;
        FakeLinkWindow w;
        ConnectTo(w, {&device});
        QSignalSpy reads(&w.controller.Link(), &SerialLink::DataReceived);
        // A read arrives, but a partial line is held back until its line feed.
        device.Send("half a li");
        QVERIFY(reads.wait(5000));
        QVERIFY(w.console.lines.isEmpty());

        device.Vanish();
        // The device vanishing shows up as a connection error and a closed link.
        QTRY_COMPARE(w.console.status.last(), QStringLiteral("Serial connection error."));
        QVERIFY(!w.controller.Link().IsOpen());
        w.controller.PBDoOTA_Pressed(); // a closed link takes the line and drops it

        w.controller.Connect();
        // While the device is gone its path does not exist, so connecting fails with "Port not
        // found."
        QCOMPARE(w.console.status.last(), kOpenFailed + QStringLiteral("Port not found."));
        device.Return();
        w.controller.Connect();
        QCOMPARE(w.console.status.last(), kOpen);
        // The line cut off before is completed by the first text after it.
        device.Send("ne\n");
        QTRY_COMPARE(w.console.lines, QStringList{QStringLiteral("half a line")});
        w.controller.PBSaveScreen_Pressed();
        QTRY_COMPARE(device.Received(), QByteArray("<VDM4|7|0>"));
        // The lost link was reported once, however often the failing port complained.
        QCOMPARE(w.console.status.count(QStringLiteral("Serial connection error.")), 1);
    }

    void twoWindowsNeverMixTheirLines()
    {
        FakeDevice deviceA, deviceB;
        FakeLinkWindow a, b;
        ConnectTo(a, {&deviceA});
        ConnectTo(b, {&deviceB});
        // Each line arrives in two reads, the first of them while the other window is mid-line.
        for (int i = 0; i < 50; ++i) {
            // The spies are made fresh each round, so their counts cover only this round's reads.
            QSignalSpy readA(&a.controller.Link(), &SerialLink::DataReceived);
            QSignalSpy readB(&b.controller.Link(), &SerialLink::DataReceived);
            deviceA.Send("A" + QByteArray::number(i));
            deviceB.Send("B" + QByteArray::number(i));
            // A read may already have arrived while the other spy was waiting, so a nonzero count
            // is accepted without waiting again.
            QVERIFY(readA.count() > 0 || readA.wait(5000));
            QVERIFY(readB.count() > 0 || readB.wait(5000));
            deviceA.Send("a\n");
            deviceB.Send("b\n");
        }
        QTRY_COMPARE(a.console.lines.size(), 50);
        QTRY_COMPARE(b.console.lines.size(), 50);
        for (int i = 0; i < 50; ++i) {
            QCOMPARE(a.console.lines[i], QStringLiteral("A%1a").arg(i));
            QCOMPARE(b.console.lines[i], QStringLiteral("B%1b").arg(i));
        }
        a.controller.PBPageStatus_Pressed();
        b.controller.PBPageCapture_Pressed();
        // After all those reads, each window's command still reaches only its own device.
        QTRY_COMPARE(deviceA.Received(), QByteArray("<VDM6|2|1|6>"));
        QTRY_COMPARE(deviceB.Received(), QByteArray("<VDM6|2|1|2>"));
    }
};

int main(int argc, char **argv)
{
    // The application object is a ReportingApp built before the test runs, so its notify and
    // report hooks cover every event the test handles. This is why main is written out here rather
    // than generated.
    ReportingApp app(argc, argv);
    tst_LinkController test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_linkcontroller.moc"
