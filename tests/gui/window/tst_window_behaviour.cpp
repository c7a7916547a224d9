/*
 * Drives MainWindow through its public controls and handlers with injected test services. A
 * FakeDevice, reached through the window's port chooser, records the command lines that the window
 * sends. JSON capture datasets are fed to Results().HandleJSONText. The tests then check the page
 * that is shown, the speeds list, the chart series, the console text and the CSV files written by
 * the save path. Other tests cover the menu entries shared between windows, keys reaching the
 * window, focus moving with page changes, and refusal to build a window when a service is missing.
 * The last test saves screenshots of each page to the build folder.
 */
#include "results/CaptureResultsController.h"
#include "common/ResultsFakes.h"
#include "common/WindowTestSupport.h"
#include "fakedevice/FakeDevice.h"
#include "log/LineEnding.h"
#include "log/VandrelError.h"
#include "results/CaptureDecoder.h"
#include "results/ResultSpeedTable.h"
#include "results/ResultsPage.h"
#include "window/ConsoleView.h"
#include "menu/MainMenuBar.h"
#include "window/MainWindow.h"
#include "menu/MenuHandlers.h"
#include "results/SpeedsChart.h"
#include "results/SpeedsListbox.h"
#include "window/AnchorLayout.h"
#include "window/MainWindowLayout.h"
#include "window/Toolbar1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {

// A capture of four samples.
const char *const kCapture = R"({"DatasetType":"ResultSpeedTable","CaptureTime":[0,1000,3000,4000],
"OpticalPin":[1,2,1,2],"TimeDelta":[0,1000,2000,1000],"IntervalSpeed":[0,5,7,7.5],
"IntervalSpeedDelta":[0,5,2,0.5],"OverallSpeed":[0,5,6,6.5]})";

// A second one of two samples.
const char *const kShortCapture = R"({"DatasetType":"resultspeedtable","CaptureTime":[0,100],
"OpticalPin":[1,1],"TimeDelta":[0,100],"IntervalSpeed":[1,2],"IntervalSpeedDelta":[0,1],
"OverallSpeed":[1,2]})";

// Lists the chart's series names in graph index order, so tests can compare which series are
// plotted and in what order.
QStringList GraphNames(const SpeedsChart *chart)
{
    QStringList names;
    for (int i = 0; i < chart->graphCount(); ++i)
        names << chart->graph(i)->name();
    return names;
}

// The line the console shows once ConnectedWindow's chooser has opened the fake port. Console
// checks on a connected window expect this line first.
const QString kOpened = QStringLiteral("The serial connection is open.\n");

// A window connected through its chooser to a fake device, which shows what its handlers sent.
struct ConnectedWindow
{
    // The fake device is listed at chooser index 1, and the window is built with those ports.
    ConnectedWindow()
    {
        ports.devices = {{QStringLiteral("FakePort"), device.DevicePath()}};
        window = std::make_unique<MainWindow>(WindowTestServices(&ports));
        window->DevicesPopup()->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, since Qt emits that signal only for user
        // choices. It is emitted by hand so that the window's connect handler runs.
        emit window->DevicesPopup()->activated(1);
    }
    // The threshold steps sent so far: a Save Screen goes after them, and once it has
    // arrived, everything before it has too.
    int ThresholdStepsSent()
    {
        // Save Screen sends a line after any threshold steps already queued. Once that line has
        // arrived, every earlier line has arrived too, which makes it a marker.
        window->PBSaveScreen()->click();
        // -1 means the Save Screen line never arrived within the wait.
        if (!QTest::qWaitFor([&] { return device.CommandLines().endsWith(QByteArray("<VDM4|7|0>")); }))
            return -1;
        QList<QByteArray> lines = device.CommandLines();
        // Every Save Screen line is removed, including any from earlier calls, so only the other
        // lines are counted.
        lines.removeIf([](const QByteArray &l) { return l == "<VDM4|7|0>"; });
        const int steps = lines.count("<VDM9|8|1|1.05>") + lines.count("<VDM9|8|1|0.95>");
        // Returns -2 if any line other than the two threshold-step commands was sent. For example,
        // lines [step, Save Screen] give 1, and [step, other, Save Screen] give -2.
        return steps == lines.size() ? steps : -2;
    }
    // Declared before ports, and ports before window, so they are built in that order and the
    // window is destroyed before them.
    FakeDevice device;
    WindowTestPorts ports;
    std::unique_ptr<MainWindow> window;
};

// Reads one row of the speeds list as the text of each column, formatted as the list shows it.
QStringList ListRow(MainWindow &w, int row)
{
    QStringList cells;
    QAbstractItemModel *model = w.SpeedsListbox()->model();
    for (int c = 0; c < model->columnCount(); ++c)
        cells << model->index(row, c).data().toString();
    return cells;
}

} // namespace

class TestWindowBehaviour : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InitWindowTestPrefs(); }
    void toolbarItemsChoosePages_data();
    void toolbarItemsChoosePages();
    void unknownToolbarItemKeepsThePage();
    void toolbarButtonsChoosePages();
    void windowsShareTheMenuEntries();
    void captureShowsTheResultsPage();
    void checkBoxesRedrawFromTheLatestCapture();
    void resultsPageRedrawsFromItsOwnCapture();
    void listAndChartPlacedWhenTheListOpens();
    void windowWithoutItsServicesIsRefused();
    void badCaptureChangesNothing();
    void saveToCsv();
    void saveDialogAsked();
    void saveDialogOffersANameThatSaves_data();
    void saveDialogOffersANameThatSaves();
    void keyDown_data();
    void keyDown();
    void keysReachTheWindow();
    void focusFollowsThePage_data();
    void focusFollowsThePage();
    void clearButtonEmptiesTheConsole();
    void fileCloseClosesOnlyItsWindow();
    void screenshotsOfEachPage();
};

// Object names are matched without regard to case. The last three rows differ from the exact names
// only in letter case.
void TestWindowBehaviour::toolbarItemsChoosePages_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("page");
    QTest::newRow("console") << "ToolItemConsole" << 0;
    QTest::newRow("graph") << "ToolItemGraph" << 1;
    QTest::newRow("wifi") << "ToolItemWiFi" << 2;
    QTest::newRow("graph capitals") << "TOOLITEMGRAPH" << 1;
    QTest::newRow("graph small") << "toolitemgraph" << 1;
    QTest::newRow("wifi as compared") << "ToolitemWiFi" << 2;
}

void TestWindowBehaviour::toolbarItemsChoosePages()
{
    QFETCH(QString, item);
    QFETCH(int, page);
    MainWindow w(WindowTestServices());
    // The start page is set to one other than the expected page, so a handler that did nothing
    // would fail the check.
    w.PanelPages()->setCurrentIndex(page == 0 ? 2 : 0);
    QAction action;
    action.setObjectName(item);
    // The handler is called directly with a bare QAction, so only the object name decides which
    // page is shown.
    w.Toolbar11_Pressed(&action);
    QCOMPARE(w.PanelPages()->currentIndex(), page);
    QCOMPARE(w.MessageArea()->Text(), QString());
}

void TestWindowBehaviour::unknownToolbarItemKeepsThePage()
{
    MainWindow w(WindowTestServices());
    w.PanelPages()->setCurrentIndex(2);
    // A trailing space, an empty name, extra letters and ToolItem3 each count as unknown. Each one
    // adds one "Invalid toolbar item" line, four in total, and the page stays at 2.
    for (const char *item : {"ToolItem3", "ToolItemGraph ", "", "ToolItemGraphs"}) {
        QAction action;
        action.setObjectName(QLatin1String(item));
        w.Toolbar11_Pressed(&action);
    }
    QCOMPARE(w.PanelPages()->currentIndex(), 2);
    QCOMPARE(w.MessageArea()->Text(), QStringLiteral("Invalid toolbar item\n").repeated(4));
}

void TestWindowBehaviour::toolbarButtonsChoosePages()
{
    MainWindow w(WindowTestServices());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Toolbar1 *bar = w.Toolbar11();
    QCOMPARE(w.toolBarArea(bar), Qt::TopToolBarArea);
    // The toolbar's bottom edge lies above the content area's top edge, so the toolbar sits above
    // the pages rather than over them.
    QVERIFY(bar->geometry().bottom() < w.ContentArea()->geometry().top());
    const struct { QAction *item; int page; } presses[] = {
        {bar->ToolItemGraph(), 1}, {bar->ToolItemWiFi(), 2}, {bar->ToolItemConsole(), 0}};
    for (const auto &press : presses) {
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(press.item));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(w.PanelPages()->currentIndex(), press.page);
    }
    QCOMPARE(w.MessageArea()->Text(), QString());
}

// One menu bar for all windows: each window's bar shows the same entries; File > Close goes
// to the window in front only.
void TestWindowBehaviour::windowsShareTheMenuEntries()
{
    auto *a = new MainWindow(WindowTestServices());
    auto *b = new MainWindow(WindowTestServices());
    // With this attribute, closing a deletes it, so the QPointer going null below shows that File
    // > Close really closed it.
    a->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<MainWindow> aAlive(a);
    const QList<QAction *> aMenus = a->menuBar()->actions();
    // Each window has its own QMenuBar holding the same three menu actions, and each entry is one
    // QAction shared with the MainMenuBarInstance.
    QCOMPARE(aMenus, b->menuBar()->actions());
    QCOMPARE(aMenus.size(), 3);
    QVERIFY(a->menuBar() != b->menuBar());
    QVERIFY(a->FileClose());
    QCOMPARE(a->FileClose(), b->FileClose());
    QCOMPARE(a->FileClose()->objectName(), QStringLiteral("FileClose"));
    QCOMPARE(a->HelpAbout(), MainMenuBarInstance().HelpAbout());

    a->show();
    b->show();
    QApplication::setActiveWindow(a);
    // Dispatch acts on the front window, so the test waits until a is active before sending File >
    // Close.
    QTRY_COMPARE(MenuHandlers::FrontWindow(), static_cast<QWidget *>(a));
    QVERIFY(MenuHandlers::Reachable(QStringLiteral("FileClose")));
    b->MessageArea()->StatusMessage(QStringLiteral("kept"));
    QVERIFY(MenuHandlers::Dispatch(QStringLiteral("FileClose")));
    QTRY_VERIFY(aAlive.isNull());
    QVERIFY(b->isVisible());
    // b keeps its console text, so the close reached a alone.
    QCOMPARE(b->MessageArea()->Text(), QStringLiteral("kept\n"));
    delete b;
}

void TestWindowBehaviour::captureShowsTheResultsPage()
{
    MainWindow w(WindowTestServices());
    QVERIFY(!w.Results().ResultSpeedTable());
    w.PanelPages()->setCurrentIndex(2);
    // A capture moves the view to the results page, page 1, from any other page.
    w.Results().HandleJSONText(QByteArray(kCapture));
    QCOMPARE(w.PanelPages()->currentIndex(), 1);
    QVERIFY(w.Results().ResultSpeedTable());
    QCOMPARE(w.SpeedsListbox()->model()->rowCount(), 4);
    // Row 2 is the third sample. Its columns match the interval speed, interval acceleration,
    // overall speed and overall acceleration on the fourth line of the CSV in saveToCsv.
    QCOMPARE(ListRow(w, 2), (QStringList{"7.00", "10000.00", "6.00", "5000.00"}));
    QCOMPARE(GraphNames(w.SpeedsGraph()), (QStringList{"Interval Speeds", "Overall Speeds"}));
    // Two series are drawn by default. Each holds one point fewer than the capture has samples: 4
    // samples give 3 points here, and the 2-sample capture gives 1 point later.
    QCOMPARE(w.SpeedsGraph()->graph(0)->data()->size(), 3);

    // Another page chosen, then the next capture: back to the results.
    w.Toolbar11()->ToolItemConsole()->trigger();
    w.PanelPages()->setCurrentIndex(0);
    // This capture writes its type in lower case and is still accepted, so matching of the type
    // name ignores case.
    w.Results().HandleJSONText(QByteArray(kShortCapture));
    QCOMPARE(w.PanelPages()->currentIndex(), 1);
    QCOMPARE(w.SpeedsListbox()->model()->rowCount(), 2);

    // Another dataset type: one console line, nothing else.
    const ResultSpeedTablePtr before = w.Results().ResultSpeedTable();
    w.PanelPages()->setCurrentIndex(0);
    // An unrecognised dataset type logs one line and leaves the page and the capture unchanged.
    w.Results().HandleJSONText(QByteArray(R"({"DatasetType":"Status"})"));
    QCOMPARE(w.MessageArea()->Text(), QStringLiteral("Received unknown Json dataset\n"));
    QCOMPARE(w.PanelPages()->currentIndex(), 0);
    QCOMPARE(w.Results().ResultSpeedTable(), before);
}

void TestWindowBehaviour::checkBoxesRedrawFromTheLatestCapture()
{
    MainWindow w(WindowTestServices());
    // Before any capture: the chart stays empty and nothing is said.
    w.CBIntervalAccel()->click();
    // These clicks turn Interval Acceleration on and Overall Speed off. The chart stays empty
    // until a capture arrives, but the choice is kept for it.
    w.CBOverallSpeed()->click();
    QCOMPARE(w.SpeedsGraph()->graphCount(), 0);
    QCOMPARE(w.MessageArea()->Text(), QString());

    // The first capture is drawn with the boxes as already set, so Interval Speeds and Interval
    // Acceleration are plotted.
    w.Results().HandleJSONText(QByteArray(kCapture));
    QCOMPARE(GraphNames(w.SpeedsGraph()), (QStringList{"Interval Speeds", "Interval Acceleration"}));
    w.CBOverallAccel()->click();
    QCOMPARE(GraphNames(w.SpeedsGraph()),
             (QStringList{"Interval Speeds", "Interval Acceleration", "Overall Acceleration"}));
    QCOMPARE(w.SpeedsGraph()->graph(0)->data()->size(), 3);

    // The boxes then redraw from the newest capture. After Interval Speeds is unticked, the series
    // plot the short capture's single point instead of the first capture's 3.
    w.Results().HandleJSONText(QByteArray(kShortCapture));
    w.CBIntervalSpeed()->click();
    QCOMPARE(GraphNames(w.SpeedsGraph()), (QStringList{"Interval Acceleration", "Overall Acceleration"}));
    QCOMPARE(w.SpeedsGraph()->graph(0)->data()->size(), 1);
}

// The page alone: its boxes redraw the chart from the capture it was last given, and say so.
void TestWindowBehaviour::resultsPageRedrawsFromItsOwnCapture()
{
    // The page in an area of its own, placing its controls there itself.
    QWidget area;
    // The page is built on its own, in an area of its own, with its controls placed by the page's
    // own anchors instead of by MainWindow.
    AnchorLayout anchors(&area, MainWindowLayout::kContentSize);
    // The page is given the area as its parent, and the area deletes it when the test ends.
    ResultsPage &page = *new ResultsPage(anchors, &area);
    anchors.Add(&page, QRect(QPoint(0, 0), MainWindowLayout::kContentSize), {});
    page.CreateSpeedsGraph();
    page.CreateSpeedsListbox();
    page.CreatePBSaveAsCSV();
    page.CreateSeriesBoxes();
    QList<SeriesSelection> said;
    // Collects each selection the page reports, so the test can check all four flags after both
    // accelerations are ticked.
    connect(&page, &ResultsPage::SeriesCheckedChanged, this, [&](SeriesSelection ticked) { said << ticked; });
    QSignalSpy saves(&page, &ResultsPage::SaveAsCSVPressed);
    page.PBSaveAsCSV()->click();
    QCOMPARE(saves.count(), 1);

    page.CBIntervalAccel()->click();
    page.CBOverallAccel()->click();
    // Both accelerations are now on as well as the two speeds that start on, yet the chart stays
    // empty because the page has no capture yet.
    QCOMPARE(said.size(), 2);
    QVERIFY(said[1].intervalSpeed && said[1].intervalAccel && said[1].overallSpeed && said[1].overallAccel);
    QCOMPARE(page.SpeedsGraph()->graphCount(), 0); // nothing before the first capture

    const ResultSpeedTablePtr table = DecodeCaptureDataset(QByteArray(kCapture)).table;
    page.LoadSpeedsGraph(table);
    page.LoadSpeedsListbox(table);
    // With all four boxes ticked, loading the capture draws all four series.
    QCOMPARE(page.SpeedsGraph()->graphCount(), 4);
    page.CBIntervalSpeed()->click();
    page.CBIntervalAccel()->click();
    page.CBOverallSpeed()->click();
    QCOMPARE(GraphNames(page.SpeedsGraph()), QStringList{"Overall Acceleration"});
    // Three tick labels remain on the chart's axis after three series have been unticked.
    QCOMPARE(page.SpeedsGraph()->Ticker().Labels().size(), 3);
    QCOMPARE(page.SpeedsListbox()->model()->rowCount(), 4);
}

void TestWindowBehaviour::listAndChartPlacedWhenTheListOpens()
{
    MainWindow w(WindowTestServices());
    // The list is 240 wide, and the chart starts at x 272 in the content area and is 615 wide, at
    // the window's default size.
    QCOMPARE(w.SpeedsListbox()->width(), 240);
    const QRect chart = RectInArea(w.SpeedsGraph(), w.ContentArea());
    QCOMPARE(chart.left(), 272);
    QCOMPARE(chart.width(), 615);
}

// A window makes no services of its own: what the application does not hand it is missing.
void TestWindowBehaviour::windowWithoutItsServicesIsRefused()
{
    const MainWindowServices all = WindowTestServices();
    // Each of the seven services is set to null in turn, with case 6 reaching the default branch
    // for the clock. Each must make the constructor throw NilObject.
    for (int missing = 0; missing < 7; ++missing) {
        MainWindowServices services = all;
        switch (missing) {
        case 0: services.files = nullptr; break;
        case 1: services.ports = nullptr; break;
        case 2: services.keys = nullptr; break;
        case 3: services.dialogs = nullptr; break;
        case 4: services.pictures = nullptr; break;
        case 5: services.saves = nullptr; break;
        default: services.clock = nullptr; break;
        }
        try {
            MainWindow w(services);
            // Reached only if the constructor returned without throwing.
            QFAIL("built");
        } catch (const VandrelError &e) {
            QCOMPARE(e.number(), qint64(VandrelError::NilObject));
        }
    }
}

// A dataset that cannot be decoded reaches the caller as an error and the window keeps its
// capture, list, chart and page.
void TestWindowBehaviour::badCaptureChangesNothing()
{
    MainWindow w(WindowTestServices());
    w.Results().HandleJSONText(QByteArray(kCapture));
    const ResultSpeedTablePtr before = w.Results().ResultSpeedTable();
    w.PanelPages()->setCurrentIndex(2);
    // A capture with only one sample is rejected, just like text that is not JSON and a JSON
    // array.
    const QString single = QStringLiteral(R"({"DatasetType":"ResultSpeedTable","CaptureTime":[0],
        "OpticalPin":[1],"TimeDelta":[0],"IntervalSpeed":[0],"IntervalSpeedDelta":[0],"OverallSpeed":[0]})");
    for (const QString &bad : {single, QStringLiteral("{not json"), QStringLiteral("[1,2]")})
        QVERIFY_THROWS_EXCEPTION(VandrelError, w.Results().HandleJSONText(bad.toUtf8()));
    QCOMPARE(w.Results().ResultSpeedTable(), before);
    QCOMPARE(w.PanelPages()->currentIndex(), 2);
    QCOMPARE(w.SpeedsListbox()->model()->rowCount(), 4);
    // The state from the first capture survives: 4 list rows and the 2 default series.
    QCOMPARE(w.SpeedsGraph()->graphCount(), 2);
}

void TestWindowBehaviour::saveToCsv()
{
    // One call log shared by both fakes, which then record the file questions asked and the
    // message boxes shown.
    ResultsCallLog log;
    FakeFileChooser files(log);
    FakeResultsDialogs dialogs(log);
    MainWindowServices services = WindowTestServices();
    services.files = &files;
    services.dialogs = &dialogs;
    MainWindow w(services);

    // Before any capture: no dialog.
    w.PBSaveAsCSV()->click();
    // With no capture yet, the save button asks no question at all.
    QVERIFY(files.asked.isEmpty());

    w.Results().HandleJSONText(QByteArray(kCapture));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    files.answer = dir.filePath(QStringLiteral("out.csv"));
    w.PBSaveAsCSV()->click();
    // The save finishes asynchronously, so the test waits for IsSaving to clear before it checks
    // the file.
    QTRY_VERIFY(!w.Results().IsSaving());
    QCOMPARE(files.asked.size(), 1);
    // The recorded arguments are checked from the second onward: the prompt, the default file name
    // and the dialog title.
    QCOMPARE(files.asked[0].mid(1), (QStringList{"Choose file name and location", "Vandrel Data.csv",
                                                 "Saving a CSV file"}));
    QFile file(files.answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Line endings come from PlatformLineEnding, so the expected bytes match on every platform.
    const QByteArray eol = PlatformLineEnding().toLatin1();
    QCOMPARE(file.readAll(),
             "OpticalPin, CaptureTime, Time Delta, IntervalSpeed, IntervalAcceleration, Overall Speed, Overall Acceleration" + eol
                 + "1, 0, 0, 0, 0, 0, 0" + eol + "2, 1000, 1000, 5, 0, 5, 0" + eol
                 + "1, 3000, 2000, 7, 10000, 6, 5000" + eol + "2, 4000, 1000, 7.5, 5000, 6.5, 5000" + eol);

    // A file that cannot be made: the message box, through the window's dialogs.
    files.answer = dir.filePath(QStringLiteral("no/such/folder/out.csv"));
    // A path inside a folder that does not exist cannot be created. The window then shows the
    // message through the injected dialogs, not through a real box.
    w.PBSaveAsCSV()->click();
    QTRY_VERIFY(!w.Results().IsSaving());
    QCOMPARE(dialogs.messages, QStringList{"Unable to Overwrite or Create a new CSV file"});
}

// The real dialog: the folder, prompt, name and title it is given; cancel gives no file.
void TestWindowBehaviour::saveDialogAsked()
{
    MainWindow w(WindowTestServices());
    w.Results().HandleJSONText(QByteArray(kCapture));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString title, prompt, selected;
    bool seen = false;
    // Arms a single-shot timer that takes over the modal file dialog once its event loop runs. It
    // records the title, the prompt and the preselected file, then either saves to chosen.csv or
    // cancels.
    const auto answer = [&](bool accept) {
        // accept is captured by value because the timer fires after answer has returned. The
        // variables of the test itself stay alive by reference, since the modal loop runs inside
        // the click below.
        QTimer::singleShot(0, [&, accept] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // If no file dialog is open when the timer fires, the callback returns and seen stays
            // false.
            if (!dialog)
                return;
            seen = true;
            title = dialog->windowTitle();
            prompt = dialog->labelText(QFileDialog::FileName);
            selected = dialog->selectedFiles().value(0);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            if (accept) {
                dialog->selectFile(dir.filePath(QStringLiteral("chosen.csv")));
                QMetaObject::invokeMethod(dialog, "accept");
            } else {
                dialog->reject();
            }
        });
    };
    answer(false);
    w.PBSaveAsCSV()->click();
    // seen is already true here because the dialog ran modally inside click().
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("Saving a CSV file"));
    QCOMPARE(prompt, QStringLiteral("Choose file name and location"));
    QCOMPARE(QFileInfo(selected).fileName(), QStringLiteral("Vandrel Data.csv"));
    // The Documents folder where there is one, else the home folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(QFileInfo(selected).absolutePath(),
             QDir(QFileInfo(documents).isDir() ? documents : QDir::homePath()).absolutePath());
    // After the cancel, no file is written.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("chosen.csv"))));

    answer(true);
    w.PBSaveAsCSV()->click();
    // Accepting starts an asynchronous save, so the file exists only once IsSaving is false.
    QTRY_VERIFY(!w.Results().IsSaving());
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("chosen.csv"))));
}

// Pressing Save on what the dialog offers saves, with or without a Documents folder.
void TestWindowBehaviour::saveDialogOffersANameThatSaves_data()
{
    QTest::addColumn<bool>("documents");
    QTest::newRow("no Documents folder") << false;
    QTest::newRow("a Documents folder") << true;
}

void TestWindowBehaviour::saveDialogOffersANameThatSaves()
{
    QFETCH(bool, documents);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // HOME and XDG_CONFIG_HOME point at a fresh temporary folder, so whether a Documents folder
    // exists is under the test's control.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    // The guard restores both variables even when a failed check returns from the test early.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    if (documents)
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    // The folder the dialog should offer: Documents when it exists, otherwise the home folder.
    const QString folder = documents ? home.filePath(QStringLiteral("Documents")) : home.path();

    // Records any message box, so a failed save would show up in dialogs.boxes.
    WindowTestDialogs dialogs;
    MainWindowServices services = WindowTestServices(nullptr, nullptr, &dialogs);
    MainWindow w(services);
    w.Results().HandleJSONText(QByteArray(kCapture));
    QString shownFolder, shownName;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shownFolder = dialog->directory().absolutePath();
        // fileNameEdit is the name field inside the widget-based file dialog. If it is not found,
        // shownName stays empty and the name check fails.
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            shownName = name->text();
        // The dialog is accepted without changing anything, so the save uses exactly the folder
        // and name it offered.
        QMetaObject::invokeMethod(dialog, "accept"); // Save, as offered
    });
    w.PBSaveAsCSV()->click();
    QTRY_VERIFY(!w.Results().IsSaving());
    QCOMPARE(shownFolder, folder);
    QCOMPARE(shownName, QStringLiteral("Vandrel Data.csv"));
    QCOMPARE(dialogs.boxes, QStringList{});
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("Vandrel Data.csv"))));
}

void TestWindowBehaviour::keyDown_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("thresholdSteps");
    // The rows named up and down use characters 30 and 31 and are the only keys handled. Each
    // sends one threshold step.
    QTest::newRow("up") << QString(QChar(30)) << true << 1;
    QTest::newRow("down") << QString(QChar(31)) << true << 1;
    QTest::newRow("left") << QString(QChar(28)) << false << 0;
    QTest::newRow("right") << QString(QChar(29)) << false << 0;
    QTest::newRow("letter") << "a" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    // Only the first character decides, so "up" followed by x still counts as up and sends one
    // step.
    QTest::newRow("up first of two") << QString(QChar(30)) + "x" << true << 1;
}

void TestWindowBehaviour::keyDown()
{
    QFETCH(QString, key);
    QFETCH(bool, handled);
    QFETCH(int, thresholdSteps);
    ConnectedWindow c;
    MainWindow &w = *c.window;
    // Every key, handled or not, adds one KeyDown line after the open message.
    QCOMPARE(w.Event_KeyDown(key), handled);
    QCOMPARE(w.MessageArea()->Text(), kOpened + QStringLiteral("Window KeyDown event\n"));
    // The step count is read through ThresholdStepsSent, so -1 or -2 here would mean a missing
    // marker or an unexpected command.
    QCOMPARE(c.ThresholdStepsSent(), thresholdSteps);
}

// Keys that the focused control leaves alone reach the window's key handler.
void TestWindowBehaviour::keysReachTheWindow()
{
    ConnectedWindow c;
    MainWindow &w = *c.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The focused button leaves the arrow keys and Q unhandled, so they reach the window's key
    // handler.
    w.PBSaveScreen()->setFocus();
    QTest::keyClick(&w, Qt::Key_Up);
    QTest::keyClick(&w, Qt::Key_Down);
    QTest::keyClick(&w, Qt::Key_Q);
    QTest::keyClick(&w, Qt::Key_Shift); // a modifier alone is no key
    QCOMPARE(w.MessageArea()->Text(), kOpened + QStringLiteral("Window KeyDown event\n").repeated(3));
    // Three KeyDown lines, and steps only for Up and Down.
    QCOMPARE(c.ThresholdStepsSent(), 2);
}

void TestWindowBehaviour::focusFollowsThePage_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("toolItem");
    QTest::newRow("Interval Accel, then Console") << "CBIntervalAccel" << "ToolItemConsole";
    QTest::newRow("Interval Accel, then WiFi") << "CBIntervalAccel" << "ToolItemWiFi";
    QTest::newRow("Overall Speed, then Console") << "CBOverallSpeed" << "ToolItemConsole";
    QTest::newRow("Save to CSV, then WiFi") << "PBSaveAsCSV" << "ToolItemWiFi";
}

// A control clicked on the results page goes out of sight with its page: the focus moves to
// a control of the page now shown, and Space acts on nothing the user cannot see.
void TestWindowBehaviour::focusFollowsThePage()
{
    QFETCH(QString, clicked);
    QFETCH(QString, toolItem);
    ConnectedWindow c;
    MainWindow &w = *c.window;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Presses an item through a real mouse click on its toolbar widget, so the page change follows
    // the same path a user takes.
    const auto press = [&](QAction *item) { QTest::mouseClick(w.Toolbar11()->widgetForAction(item), Qt::LeftButton); };
    press(w.Toolbar11()->ToolItemGraph());
    QCOMPARE(w.PanelPages()->currentIndex(), 1);
    auto *control = w.findChild<QWidget *>(clicked);
    QVERIFY(control);
    QTest::mouseClick(control, Qt::LeftButton);
    // The click must have given the control focus, or the test would not show focus moving away
    // from a hidden control.
    QCOMPARE(QApplication::focusWidget(), control);

    press(toolItem == QLatin1String("ToolItemConsole") ? w.Toolbar11()->ToolItemConsole() : w.Toolbar11()->ToolItemWiFi());
    QVERIFY(!control->isVisible());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    // The focused widget must be visible and inside the page now shown. The focused widget's
    // object name is printed if this check fails.
    QVERIFY2(focus->isVisible() && w.PanelPages()->currentWidget()->isAncestorOf(focus), qPrintable(focus->objectName()));
    QSignalSpy disconnects(w.PBDisconnect(), &QPushButton::clicked);
    QTest::keyClick(focus, Qt::Key_Space);
    // Space on the new focus must not click Disconnect, and no message containing "closed" may
    // appear in the console.
    QCOMPARE(disconnects.count(), 0);
    QVERIFY(!w.MessageArea()->Text().contains(QStringLiteral("closed")));
}

void TestWindowBehaviour::clearButtonEmptiesTheConsole()
{
    MainWindow w(WindowTestServices());
    w.MessageArea()->StatusMessage(QStringLiteral("one"));
    w.MessageArea()->AppendReceivedLine(QStringLiteral("two"));
    // Clearing removes both status and received lines, and the next message starts from empty.
    w.PBClearConsole()->click();
    QCOMPARE(w.MessageArea()->Text(), QString());
    w.MessageArea()->StatusMessage(QStringLiteral("z"));
    QCOMPARE(w.MessageArea()->Text(), QStringLiteral("z\n"));
}

void TestWindowBehaviour::fileCloseClosesOnlyItsWindow()
{
    MainWindow a(WindowTestServices()), b(WindowTestServices());
    a.show();
    b.show();
    b.MessageArea()->StatusMessage(QStringLiteral("kept"));
    // The handler hides a and leaves b shown, with b's console text and its link-status timer
    // still running.
    QVERIFY(a._FileClose_Action());
    QVERIFY(!a.isVisible());
    QVERIFY(b.isVisible());
    QCOMPARE(b.MessageArea()->Text(), QStringLiteral("kept\n"));
    QVERIFY(b.LinkStatusTimer()->isActive());
}

void TestWindowBehaviour::screenshotsOfEachPage()
{
    // Screenshots go under VANDREL_BUILD_DIR, or under the temporary folder when that variable is
    // unset.
    const QString buildDir = qEnvironmentVariable("VANDREL_BUILD_DIR", QDir::tempPath());
    const QString folder = buildDir + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    MainWindow w(WindowTestServices());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.MessageArea()->StatusMessage(QStringLiteral("The serial connection is open."));
    for (int i = 0; i < 5; ++i)
        w.MessageArea()->AppendReceivedLine(QStringLiteral("device line %1").arg(i));
    w.Results().HandleJSONText(QByteArray(kCapture));
    w.tfSSID()->setText(QStringLiteral("HomeNetwork"));
    w.tfPassword()->setText(QStringLiteral("secret"));
    static const char *const names[] = {"console", "results", "wifi"};
    for (int page = 0; page < 3; ++page) {
        w.PanelPages()->setCurrentIndex(page);
        // The console output is flushed and events are processed before the grab, so each image
        // shows the page that has just been chosen.
        w.MessageArea()->Flush();
        QCoreApplication::processEvents();
        const QImage shot = w.grab().toImage();
        // grab returns device pixels, so the image size is the window size times the device pixel
        // ratio.
        QCOMPARE(shot.size(), w.size() * w.devicePixelRatio());
        QVERIFY(shot.save(QStringLiteral("%1/mainwindow-%2.png").arg(folder, QLatin1String(names[page]))));
    }
    // The smallest window: the right-hand column moved in, the chart narrowed, its boxes
    // spread over the narrower chart.
    w.PanelPages()->setCurrentIndex(1);
    // The window width is cut by 384 and the test waits until the content area is 640 wide before
    // the narrow screenshot is taken.
    w.resize(w.size() - QSize(1024 - 640, 0));
    QTRY_COMPARE(w.ContentArea()->width(), 640);
    QCoreApplication::processEvents();
    QVERIFY(w.grab().toImage().save(QStringLiteral("%1/mainwindow-results-narrow.png").arg(folder)));
}

// Creates the application object the widget tests need, then runs every private slot of the class.
QTEST_MAIN(TestWindowBehaviour)
#include "tst_window_behaviour.moc"
