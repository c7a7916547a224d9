// The whole program in one process: the application object as main() builds it, its
// first window driven through its own controls against a fake device on a pseudo-terminal,
// and the log window posting a report to a local form sink. Only the port list, the save
// dialog, the folders and the start-up log key come from the test; Shift and Alt are the
// real modifier state that the clicks carry.

#include "results/CaptureResultsController.h"
#include "app/App.h"

#include "fakedevice/FakeDevice.h"
#include "common/TestAppPlatform.h"
#include "common/WindowTestSupport.h"
#include "common/TraceTesting.h"
#include "log/KeyState.h"
#include "log/Warnings.h"
#include "view/WindowInterfaces.h"
#include "prefs/PrefManager.h"
#include "common/FormSinkServer.h"
#include "reports/Logger.h"
#include "reports/PostFormSocket.h"
#include "reports/ProblemReport.h"
#include "device/LinkController.h"
#include "device/SerialPorts.h"
#include "window/ConsoleView.h"
#include "window/MainWindow.h"
#include "log/QtKeyState.h"
#include "results/SpeedsChart.h"
#include "results/SpeedsListbox.h"
#include "window/Toolbar1.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QDateTime>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// The log key is held at start-up; Shift and Alt are whatever the input events say.
class StartUpKeys final : public KeyStateSource
{
public:
    // The key with code 2 answers from logKey. Every other code, and Shift and Alt, come from the
    // real QtKeyState, so the modifiers that QTest clicks carry reach the program unchanged.
    bool IsKeyDown(int code) const override { return code == 2 ? logKey : real.IsKeyDown(code); }
    bool ShiftDown() const override { return real.ShiftDown(); }
    bool AltDown() const override { return real.AltDown(); }
    // True from construction, so the program finds the log key held when it starts and opens its
    // log window; initTestCase checks that this window exists.
    bool logKey = true;
    QtKeyState real;
};

// Stands in for the save dialog. Each call records its four arguments in order and answers with
// whatever path holds at that moment.
class ChooseFile final : public FileChooser
{
public:
    QString ChooseSaveFile(const QString &initialFolder, const QString &prompt,
                           const QString &suggestedName, const QString &title) override
    {
        // The record grows with every call. saveToCsv compares asked.mid(1) with three items, so
        // it relies on exactly one call so far, and it skips the initial folder because that
        // folder depends on the temporary directory.
        asked << initialFolder << prompt << suggestedName << title;
        return path;
    }
    QString path;
    QStringList asked;
};

// Answers the program's message boxes as a user would; a box nobody expected is
// recorded and dismissed so that a failure shows as a failed check, not a hang.
class BoxAnswerer : public QObject
{
    Q_OBJECT
public:
    // Polling every 20 ms still works while a message box is open. The box's exec runs its own
    // event loop, and that loop keeps firing this timer.
    BoxAnswerer()
    {
        mTimer.setInterval(20);
        connect(&mTimer, &QTimer::timeout, this, &BoxAnswerer::Look);
        mTimer.start();
    }
    // The next box whose text is `text` gets the button captioned `button`.
    void Expect(const QString &text, const QString &button) { mExpected.append({text, button}); }
    QStringList answered;
    QStringList unexpected;

private:
    // Takes the first expectation whose text matches the box and whose button caption is present,
    // and clicks that button. If the text matches but no button has the caption, the search goes
    // on to later expectations and otherwise falls through to the unexpected path.
    void Look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        for (qsizetype i = 0; i < mExpected.size(); ++i) {
            if (mExpected[i].first != box->text())
                continue;
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == mExpected[i].second) {
                    answered << box->text();
                    // Removed before the click, so each expectation answers only one box, even if
                    // the click leads to another box with the same text.
                    mExpected.removeAt(i);
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            }
        }
        // The box is logged and then rejected. cleanup then fails the test function that raised
        // it, and the run goes on without waiting on a modal box.
        unexpected << box->text();
        box->reject();
    }
    QTimer mTimer;
    QList<QPair<QString, QString>> mExpected;
};

// These pointers are set in main before qExec and read by the test functions. gSink stays null if
// the form sink fails to start.
FakeDevice *gDevice = nullptr;
ChooseFile *gFiles = nullptr;
QTemporaryDir *gUser = nullptr;
BoxAnswerer *gBoxes = nullptr;
FormSinkServer *gSink = nullptr;

// Returns the display text of every column of one row, in column order.
QStringList ListRow(const QTableView *list, int row)
{
    QStringList cells;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        cells << list->model()->index(row, c).data().toString();
    return cells;
}

// Only the values are kept, in the order of the graph's data container; the keys are dropped.
QList<double> GraphValues(const QCPGraph *graph)
{
    QList<double> values;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        values << it->value;
    return values;
}

// Names are listed in graph index order, which is the order the series were added.
QStringList GraphNames(const SpeedsChart *chart)
{
    QStringList names;
    for (int i = 0; i < chart->graphCount(); ++i)
        names << chart->graph(i)->name();
    return names;
}

} // namespace

// Qt Test runs the private slots in declaration order, and each builds on the state left by the
// one before. The port chosen first is used by every later step, the capture feeds saveToCsv, and
// closingSavesTheChosenPort must come last.
class TestEndToEnd : public QObject
{
    Q_OBJECT

    MainWindow *w = nullptr;

    // The command lines the device has received since the last call, exactly as sent,
    // once at least the expected bytes have come.
    QByteArray TakeDeviceBytes(qsizetype expected)
    {
        // On timeout, whatever did arrive is returned, so the comparison shows the short bytes
        // instead of waiting. On success, the marker round trip also shows any bytes beyond the
        // expected ones.
        if (!QTest::qWaitFor([&] { return gDevice->Received().size() >= expected; }, 5000))
            return gDevice->TakeReceived();
        return TakeAllSentSoFar(); // anything beyond the expected bytes shows up too
    }

    // Everything the window has sent the device until now. A marker written through the
    // window's own port comes after all of it; a closed port sends nothing more.
    QByteArray TakeAllSentSoFar()
    {
        // Bytes written on one port arrive in order. Once the marker has arrived, everything the
        // window wrote before it has arrived too.
        static const QByteArray marker = "<end of the test step>";
        SerialLink &link = w->DeviceLink().Link();
        // With the port closed nothing more can come, so the bytes already received are returned
        // without a marker.
        if (!link.IsOpen())
            return gDevice->TakeReceived();
        link.WriteText(QString::fromLatin1(marker));
        if (!QTest::qWaitFor([&] { return gDevice->Received().contains(marker); }, 5000))
            return gDevice->TakeReceived() + "<the marker never came>";
        QByteArray bytes = gDevice->TakeReceived();
        // The wait above has seen the marker, so indexOf finds it here.
        bytes.remove(bytes.indexOf(marker), marker.size());
        return bytes;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The application builds its first window asynchronously, so this waits up to ten seconds
        // for it before checking exposure and the log window.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<App *>(qApp)->FirstWindow(), 10000);
        w = qobject_cast<App *>(qApp)->FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(Trace::state().LoggerWindow);
    }

    // Runs after every test function, so an unexpected box fails the step that raised it.
    void cleanup() { QCOMPARE(gBoxes->unexpected, QStringList()); }

    void choosingThePortConnects()
    {
        QComboBox *chooser = w->DevicesPopup();
        // Row 0 is the placeholder. The press rebuilds the list from ports.devices, giving the
        // placeholder plus one port, hence a count of 2.
        QCOMPARE(chooser->currentIndex(), 0);
        QCOMPARE(chooser->itemText(0), QStringLiteral("Select Device Port"));
        // The press rebuilds the rows and opens the list; the user points at the port.
        QTest::mouseClick(chooser, Qt::LeftButton);
        QAbstractItemView *view = chooser->view();
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(chooser->count(), 2);
        QCOMPARE(chooser->itemText(1), QStringLiteral("FakePort"));
        const QPoint at = view->visualRect(view->model()->index(1, 0)).center();
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(chooser->currentIndex(), 1);
        QTRY_COMPARE(w->MessageArea()->Text(), QStringLiteral("The serial connection is open.\n"));
        // The chosen port name is stored as a preference straight away; closingSavesTheChosenPort
        // later checks that it is written to disk.
        QCOMPARE(PrefMgr()->GetString(QStringLiteral("PortDeviceName")), QStringLiteral("FakePort"));

        // Connect on an open link opens it again.
        QTest::mouseClick(w->PBConnect(), Qt::LeftButton);
        // A second connect on the open link appends a second open message rather than replacing
        // the first.
        QTRY_COMPARE(w->MessageArea()->Text(), QStringLiteral("The serial connection is open.\n").repeated(2));
    }

    void deviceLinesReachTheConsole()
    {
        QTest::mouseClick(w->PBClearConsole(), Qt::LeftButton);
        QTRY_COMPARE(w->MessageArea()->Text(), QString());
        // The device writes are split in the middle of "0.50" and of "line". The expected text
        // shows the fragments joined into whole lines.
        gDevice->Send("Vandrel GIGA ready\nThreshold 0.5");
        gDevice->Send("0\r\n\ncut li");
        gDevice->Send("ne, Grüße\n");
        // The console keeps the CR of a CR LF pair, and shows the pair as one line end.
        QTRY_COMPARE(w->MessageArea()->Text(), QStringLiteral("Vandrel GIGA ready\nThreshold 0.50\r\n\ncut line, Grüße\n"));
        // The text holds four line ends, with CR LF counted as one, and LineCount reports 5.
        QCOMPARE(w->MessageArea()->LineCount(), 5);
        // Plain device lines leave the window on page 0; only a capture switches it, as the next
        // step shows.
        QCOMPARE(w->PanelPages()->currentIndex(), 0);
    }

    void captureShowsOnTheResultsPage()
    {
        QVERIFY(!w->Results().ResultSpeedTable());
        // One JSON line with four samples. It must switch to the results page and must not appear
        // in the console.
        gDevice->Send("<VDM_JSON>{\"DatasetType\":\"ResultSpeedTable\",\"CaptureTime\":[0,1000,3000,4000],"
                      "\"OpticalPin\":[1,2,1,2],\"TimeDelta\":[0,1000,2000,1000],\"IntervalSpeed\":[0,5,7,7.5],"
                      "\"IntervalSpeedDelta\":[0,5,2,0.5],\"OverallSpeed\":[0,5,6,6.5]}\n");
        QTRY_COMPARE(w->PanelPages()->currentIndex(), 1);
        QVERIFY(w->Results().ResultSpeedTable());
        QVERIFY(!w->MessageArea()->Text().contains(QStringLiteral("VDM_JSON")));

        const QTableView *list = w->SpeedsListbox();
        QVERIFY(list->isVisible());
        QCOMPARE(list->model()->rowCount(), 4);
        QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("IntAccel"));
        QCOMPARE(ListRow(list, 0), (QStringList{"0.00", "0.00", "0.00", "0.00"}));
        // Row 2 pairs speed 7 with acceleration 10000 and overall 6 with 5000. The CSV in
        // saveToCsv repeats these same numbers.
        QCOMPARE(ListRow(list, 2), (QStringList{"7.00", "10000.00", "6.00", "5000.00"}));
        QCOMPARE(ListRow(list, 3), (QStringList{"7.50", "5000.00", "6.50", "5000.00"}));

        SpeedsChart *chart = w->SpeedsGraph();
        QVERIFY(chart->isVisible());
        QCOMPARE(GraphNames(chart), (QStringList{"Interval Speeds", "Overall Speeds"}));
        // Four samples give three chart points, because the chart starts at sample 1. The values
        // 5, 7, 7.5 are IntervalSpeed without its first 0, and the ticker likewise has three
        // labels.
        QCOMPARE(GraphValues(chart->graph(0)), (QList<double>{5, 7, 7.5}));
        QCOMPARE(GraphValues(chart->graph(1)), (QList<double>{5, 6, 6.5}));
        QCOMPARE(chart->Ticker().Labels().toList(), (QStringList{"0.039\"", "0.078\"", "0.117\""}));

        // A series box redraws the chart from the same capture.
        QTest::mouseClick(w->CBIntervalAccel(), Qt::LeftButton);
        QVERIFY(w->CBIntervalAccel()->isChecked());
        // A newly checked series takes its fixed place between the others, not the end. Graph 1 is
        // then the interval acceleration of samples 1 to 3.
        QCOMPARE(GraphNames(chart), (QStringList{"Interval Speeds", "Interval Acceleration", "Overall Speeds"}));
        QCOMPARE(GraphValues(chart->graph(1)), (QList<double>{0, 10000, 5000}));
        QTest::mouseClick(w->CBIntervalSpeed(), Qt::LeftButton);
        QCOMPARE(GraphNames(chart), (QStringList{"Interval Acceleration", "Overall Speeds"}));
    }

    void saveToCsv()
    {
        const QString path = QDir(gUser->path()).filePath(QStringLiteral("capture.csv"));
        gFiles->path = path;
        QTest::mouseClick(w->PBSaveAsCSV(), Qt::LeftButton);
        // The save runs until IsSaving turns false, so the file is read only after that.
        QTRY_VERIFY(!w->Results().IsSaving());
        QCOMPARE(gFiles->asked.mid(1), (QStringList{"Choose file name and location", "Vandrel Data.csv",
                                                   "Saving a CSV file"}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The expected text uses "\n", the LineEnding of non-Windows builds. Numbers follow
        // AppendNumber: "7.5" loses its trailing zeros, and zero is "0".
        QCOMPARE(QString::fromLatin1(file.readAll()),
                 QStringLiteral("OpticalPin, CaptureTime, Time Delta, IntervalSpeed, IntervalAcceleration, "
                                "Overall Speed, Overall Acceleration\n"
                                "1, 0, 0, 0, 0, 0, 0\n"
                                "2, 1000, 1000, 5, 0, 5, 0\n"
                                "1, 3000, 2000, 7, 10000, 6, 5000\n"
                                "2, 4000, 1000, 7.5, 5000, 6.5, 5000\n"));
    }

    void buttonsAndKeysSendTheirCommands()
    {
        // Bytes left from earlier steps are discarded, so only this step's frames are compared.
        gDevice->TakeReceived();
        QTest::mouseClick(w->PBPageOptoSensor(), Qt::LeftButton);
        QTest::mouseClick(w->PBPagePulseRoller(), Qt::LeftButton);
        QTest::mouseClick(w->PBPagePulseRoller(), Qt::LeftButton, Qt::AltModifier);
        QTest::mouseClick(w->PBPageCapture(), Qt::LeftButton, Qt::AltModifier); // Alt changes nothing here
        QTest::mouseClick(w->PBPageShowCaptureData(), Qt::LeftButton);
        QTest::mouseClick(w->PBPageShowCaptureGraph(), Qt::LeftButton);
        QTest::mouseClick(w->PBPageStatus(), Qt::LeftButton);
        QTest::mouseClick(w->PBOptoPlus(), Qt::LeftButton);
        QTest::mouseClick(w->PBOptoMinus(), Qt::LeftButton);
        QTest::mouseClick(w->PBSaveScreen(), Qt::LeftButton);
        QTest::mouseClick(w->PBDoOTA(), Qt::LeftButton);
        // One frame per click, in click order. The Alt click on the pulse-roller button yields a
        // different frame from the plain click, while Alt on the capture button does not.
        const QByteArray expected = "<VDM6|2|1|1><VDM6|2|1|0><VDM6|2|1|5><VDM6|2|1|2><VDM6|2|1|3>"
                                    "<VDM6|2|1|4><VDM6|2|1|6><VDM9|8|1|1.05><VDM9|8|1|0.95>"
                                    "<VDM4|7|0><VDM4|6|0>";
        QCOMPARE(TakeDeviceBytes(expected.size()), expected);

        // The arrow keys step the threshold like "+" and "-"; every key is echoed.
        QTest::mouseClick(w->PBClearConsole(), Qt::LeftButton);
        // Activation makes the key clicks reach the window's key handling.
        w->activateWindow();
        QTest::keyClick(w, Qt::Key_Up);
        QTest::keyClick(w, Qt::Key_Down);
        QTest::keyClick(w, Qt::Key_Right);
        // Thirty bytes are two 15-byte frames, from Up and Down. Right sends nothing but is still
        // echoed, giving three console lines.
        QCOMPARE(TakeDeviceBytes(30), QByteArray("<VDM9|8|1|1.05><VDM9|8|1|0.95>"));
        QCOMPARE(w->MessageArea()->Text(), QStringLiteral("Window KeyDown event\n").repeated(3));
    }

    void restartReconnects()
    {
        QTest::mouseClick(w->PBClearConsole(), Qt::LeftButton);
        QTest::mouseClick(w->PBRestart(), Qt::LeftButton);
        // The restart frame is ten bytes. Clearing the console first leaves only the reopened
        // connection's message to compare.
        QCOMPARE(TakeDeviceBytes(10), QByteArray("<VDM4|4|0>"));
        // After a plain restart the window waits on its reconnect timer, and the port reopens
        // within five seconds.
        QVERIFY(w->ReconnectDelay()->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(w->MessageArea()->Text(), QStringLiteral("The serial connection is open.\n"), 5000);
        // The link works again after the reconnect.
        gDevice->Send("back\n");
        QTRY_COMPARE(w->MessageArea()->Text(), QStringLiteral("The serial connection is open.\nback\n"));
    }

    void restartWithShiftAsksThenRestoresDefaults()
    {
        const QString question = QStringLiteral("Restore Default settings?");
        // Shift reaches the program through the real modifier state. Cancel must send nothing,
        // which the marker round trip in TakeAllSentSoFar shows.
        gBoxes->Expect(question, QStringLiteral("Cancel"));
        QTest::mouseClick(w->PBRestart(), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(gBoxes->answered, QStringList{question});
        QCOMPARE(TakeAllSentSoFar(), QByteArray()); // no line came

        gBoxes->Expect(question, QStringLiteral("Delete All"));
        QTest::mouseClick(w->PBRestart(), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(gBoxes->answered, (QStringList{question, question}));
        // Delete All sends two frames and, unlike the plain restart, starts no reconnect delay.
        QCOMPARE(TakeDeviceBytes(20), QByteArray("<VDM4|9|0><VDM4|4|0>"));
        QVERIFY(!w->ReconnectDelay()->isActive());
    }

    void addWiFiNetwork()
    {
        // The toolbar's WiFi button shows the page.
        QToolButton *wifi = qobject_cast<QToolButton *>(w->Toolbar11()->widgetForAction(w->Toolbar11()->ToolItemWiFi()));
        QVERIFY(wifi);
        QTest::mouseClick(wifi, Qt::LeftButton);
        QCOMPARE(w->PanelPages()->currentIndex(), 2);

        // An SSID without a password raises this warning, and the page stays on WiFi.
        gBoxes->Expect(QStringLiteral("Insufficient info to add WiFi network"), QStringLiteral("OK"));
        QTest::keyClicks(w->tfSSID(), QStringLiteral("Shop Floor"));
        QTest::mouseClick(w->PBAddWiFiNetwork(), Qt::LeftButton);
        QCOMPARE(gBoxes->answered.last(), QStringLiteral("Insufficient info to add WiFi network"));
        QCOMPARE(w->PanelPages()->currentIndex(), 2);

        QTest::keyClicks(w->tfPassword(), QStringLiteral("pa|ss w"));
        // Sent as a key event carrying text, so the non-ASCII character enters the field as typed
        // text.
        QTest::sendKeyEvent(QTest::Click, w->tfPassword(), Qt::Key_unknown, QStringLiteral("ö"), Qt::NoModifier);
        QTest::keyClicks(w->tfPassword(), QStringLiteral("rd"));
        QTest::mouseClick(w->PBAddWiFiNetwork(), Qt::LeftButton);
        const QByteArray body = "5|2|Shop Floor|pa|ss w\xc3\xb6rd>";
        // The length counts QString characters, not bytes. The body is 27 UTF-8 bytes, but "ö"
        // counts once, so the prefix is 26.
        const QByteArray expected = "<VDM" + QByteArray::number(QString::fromUtf8(body).size()) + "|" + body;
        QCOMPARE(TakeDeviceBytes(expected.size()), expected);
        QCOMPARE(w->PanelPages()->currentIndex(), 0);
    }

    void logWindowPostsAReport()
    {
        auto *logger = dynamic_cast<Logger *>(Trace::state().LoggerWindow);
        QVERIFY(logger);
        // The list is read only after App.Open has finished, and the snapshot is taken before the
        // click, so the report can be rebuilt from it.
        QTRY_VERIFY(logger->DumpListbox().join(QLatin1Char('\n')).contains(QStringLiteral("Finished App.Open")));
        QVERIFY(gSink);
        const QStringList listed = logger->DumpListbox();
        const QDateTime sent = QDateTime::currentDateTime();
        QTest::mouseClick(logger->PBSend(), Qt::LeftButton);

        const QList<QJsonObject> requests = gSink->WaitForRequests(1);
        QCOMPARE(requests.size(), 1);
        const QJsonObject &r = requests[0];
        QCOMPARE(r.value("path").toString(), QStringLiteral("/formmail"));
        QCOMPARE(FormSinkServer::Headers(r, "user-agent").value(0).second, QStringLiteral("Vandrel Version 1.1 Build 138"));
        QCOMPARE(FormSinkServer::Headers(r, "Content-type").value(0).second,
                 QStringLiteral("application/x-www-form-urlencoded; charset=UTF-8"));
        QCOMPARE(FormSinkServer::Field(r, "recipient"), QStringLiteral("console-reports@example.invalid"));
        QCOMPARE(FormSinkServer::Field(r, "subject"), QStringLiteral("Log File"));
        QCOMPARE(FormSinkServer::Field(r, "email"), PrefMgr()->GetString(QStringLiteral("UserEmailAddress")));
        QVERIFY(FormSinkServer::Field(r, "email").contains(QLatin1Char('@')));
        QCOMPARE(FormSinkServer::Field(r, "env_report"), QStringLiteral("REMOTE_HOST,HTTP_USER_AGENT"));
        // The header's date is the moment of the post, to the second: it may have turned since
        // the click. It must lie between the click and now; the rest is compared exactly.
        QString report = FormSinkServer::Field(r, "Exception Report");
        const QRegularExpression date(QStringLiteral("^\n  Date: (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)\n"));
        const QRegularExpressionMatch posted = date.match(report);
        QVERIFY2(posted.hasMatch(), qPrintable(report.left(80)));
        const QDateTime at = QDateTime::fromString(posted.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(at.isValid());
        // The posted date has whole seconds, so the click time is cut to its second. For example,
        // a click at 12:00:00.700 becomes 12:00:00, and a post stamped 12:00:00 still passes.
        QVERIFY2(at >= sent.addMSecs(-sent.time().msec()) && at <= QDateTime::currentDateTime(),
                 qPrintable(posted.captured(1)));
        QString expected = QStringLiteral("\n") + ConvertReportEncoding(LogHeaderLines().join(QLatin1Char('\n')))
                           + QStringLiteral("\n\n") + listed.join(QLatin1Char('\n')) + QStringLiteral("\n");
        const QRegularExpressionMatch now = date.match(expected);
        QVERIFY(now.hasMatch());
        // The rebuilt header carries the current time; putting the posted date in its place lets
        // the rest be compared exactly.
        expected.replace(now.capturedStart(1), now.capturedLength(1), posted.captured(1));
        QCOMPARE(report, expected);
        QVERIFY(listed.join(QLatin1Char('\n')).contains(QStringLiteral("ReadPrefs finished")));
    }

    void closingSavesTheChosenPort()
    {
        // Closing writes the preferences file into the temporary user folder; one line must hold
        // the port name under PortDeviceName.
        qobject_cast<App *>(qApp)->Event_Closing();
        QFile file(QDir(gUser->path()).filePath(QStringLiteral("Vandrel Preferences")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QByteArray &l) {
            return l.startsWith("PortDeviceName<QuorPS>FakePort<QuorPS>");
        }));
    }
};

int main(int argc, char **argv)
{
    // Set before App is constructed, because the platform is chosen when the application object is
    // built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StartUpKeys keys;
    WindowTestPorts ports;
    ChooseFile files;
    gFiles = &files;
    TestAppPlatform setup(&keys);
    gUser = &setup.user;

    // The application posts its reports here, as it is given its endpoint when it starts.
    FormSinkServer sink({"--lifetime", "3600"});
    ReportEndpoint report = DefaultReportSettings();
    // If the sink fails to start, gSink stays null, the default URL is kept, and
    // logWindowPostsAReport fails at its gSink check.
    if (sink.Start()) {
        gSink = &sink;
        report.Url = sink.Url();
    }
    report.Recipient = QStringLiteral("console-reports@example.invalid");

    setup.platform.report = &report;
    // Every main window the application builds gets the test port list and the file chooser.
    setup.platform.makeMainWindow = WindowsOn(&ports, &files);
    App app(argc, argv, setup.platform);
    // Without this, closing a window during the steps could end the application before qExec
    // finishes.
    app.setQuitOnLastWindowClosed(false);

    FakeDevice device;
    gDevice = &device;
    // The port is listed after App is built but before any step runs. The chooser reads the list
    // each time it is pressed.
    ports.devices = {{QStringLiteral("FakePort"), device.DevicePath()}};
    BoxAnswerer boxes;
    gBoxes = &boxes;

    TestEndToEnd test;
    // Runs the steps in declaration order inside the application's event loop.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_e2e_inprocess.moc"
