/*
 * Tests CaptureResultsController inside a FakeWindow whose view, page panel, console, file chooser
 * and dialogs all append to one call log, so each test checks the order of what the controller
 * touched and what the window shows afterwards. Captures are fed as JSON text and must change the
 * chart, then the list, then the page; refused or unknown datasets must leave all of them as they
 * were. Saves run while the controller stays responsive, so the tests write into named pipes that
 * a SpecialFiles::FifoReader holds open or drains, and they wait with QTRY macros. A CsvSaves
 * object shared by several windows lets the tests count running saves and check that a second
 * writer on the same target is refused.
 */
#include "results/CaptureResultsController.h"
#include "results/CsvExport.h"
#include "text/LineEnding.h"
#include "log/VandrelError.h"

#include "CaptureSamples.h"
#include "common/ResultsFakes.h"
#include "common/SpecialFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A window made of fakes; the page panel and the list also note whether the
// window's table was already replaced when they changed.
struct FakeWindow
{
    // The application's saves, shared by the windows of a test.
    explicit FakeWindow(CsvSaves &shared) : saves(shared) { Init(); }
    // A window on its own: saves binds to the window's ownSaves, so its saves are counted only
    // against itself.
    FakeWindow() : saves(ownSaves) { Init(); }

    // Declared before saves and controller: members are built in declaration order, so ownSaves
    // exists before the controller receives the reference.
    CsvSaves ownSaves;
    CsvSaves &saves;
    // The call log every recording member writes into; tests compare its entries in order and
    // clear it to start counting afresh.
    ResultsCallLog log;
    FakeResultsView view{log};
    FakeResultsConsole console{log};
    FakeFileChooser files{log};
    FakeResultsDialogs dialogs{log};

    // Logs each page selection with TableNote, so a test sees whether the controller had already
    // swapped the table when it switched pages.
    struct Pages : PageSelector
    {
        // Set by Init; stays null until a constructor has run Init.
        FakeWindow *window = nullptr;
        int page = 0;
        void SelectPage(int index) override
        {
            // For example, "page 1 (table replaced)" when the controller's table differs from
            // tableBefore.
            window->log.calls << QStringLiteral("page %1%2").arg(index).arg(window->TableNote());
            page = index;
        }
    } pages;

    // Declared after every object it takes by reference, so it is destroyed first. A window that
    // goes out of scope therefore ends its controller before the objects the controller uses.
    CaptureResultsController controller{view, pages, console, files, dialogs, saves};
    // Null until a test sets it, so the first capture in a window always counts as replacing the
    // table.
    ResultSpeedTablePtr tableBefore;

    // Run by both constructors. It points the page panel back at this window and logs "list" with
    // the table note whenever the list model resets.
    void Init()
    {
        pages.window = this;
        QObject::connect(&view.list, &QAbstractItemModel::modelReset,
                         [this] { log.calls << QStringLiteral("list%1").arg(TableNote()); });
    }

    // Takes a capture of n samples and saves it to path, the call log cleared between.
    void SaveCaptureTo(int samples, const QString &path)
    {
        // A table must exist before SaveCSVfile can save anything, so a capture is loaded first.
        controller.HandleJSONText(Json(CaptureOfLength(samples)).toUtf8());
        // Clearing here leaves only the calls that the save itself makes in the log.
        log.calls.clear();
        files.answer = path;
        // Returns while the save may still be running; callers check IsSaving or wait with QTRY.
        controller.SaveCSVfile(controller.ResultSpeedTable());
    }

    QString TableNote() const
    {
        // Compares shared pointers, so the note depends on the table object's identity, not on its
        // contents.
        return controller.ResultSpeedTable() == tableBefore ? QString() : QStringLiteral(" (table replaced)");
    }

    // The window as the user sees it.
    QString Visible() const
    {
        // For example, after the worked example with no page change: "page 1, 1 charts, 4 rows,
        // table 4"; before any capture the table part reads "none".
        const ResultSpeedTablePtr table = controller.ResultSpeedTable();
        return QStringLiteral("page %1, %2 charts, %3 rows, table %4")
            .arg(pages.page)
            .arg(view.charts.size())
            .arg(view.list.rowCount())
            .arg(table ? QString::number(table->CaptureTimes.size()) : QStringLiteral("none"));
    }
};

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // "<missing>" marks a file that could not be opened, so tests can compare against it directly.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The file a capture of n samples gives.
QByteArray CsvOfLength(int n)
{
    // The reference bytes come from decoding the same capture and writing it straight through
    // CsvExport, without the controller.
    QTemporaryDir dir;
    auto table = std::make_shared<ResultSpeedTableClass>();
    const CaptureDecodeResult decoded = DecodeCaptureDataset(Json(CaptureOfLength(n)).toUtf8());
    CsvExport::WriteCSVFile(dir.filePath("r.csv"), *decoded.table);
    return ReadAll(dir.filePath("r.csv"));
}

// Counts the turns of the event loop it runs in.
struct LoopTurns
{
    int turns = 0;
    QTimer timer;
    // A zero-interval timer fires once per turn of the event loop while the QTRY macros process
    // events, so turns counts how often the loop ran.
    LoopTurns()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] { ++turns; });
        timer.start();
    }
};

// Where the chooser is expected to start.
QString DocumentsOrHome()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A file named Documents is not a directory, so home is expected in that case too.
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

class TestCaptureResultsController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void captureChangesChartListTableThenPage()
    {
        FakeWindow w;
        // Two of the four series are ticked, which is why the chart below has two series.
        w.view.ticked = SeriesSelection{true, false, true, false};
        w.controller.HandleJSONText(Json(WorkedExample()).toUtf8());
        // Chart first, then list, and the page switches only after the new table is in place.
        QCOMPARE(w.log.calls, (QStringList{"chart", "list", "page 1 (table replaced)"}));
        QCOMPARE(w.view.charts.size(), 1);
        QCOMPARE(w.view.charts[0].series.size(), 2);
        QCOMPARE(w.view.charts[0].xLabels.size(), 3);
        QCOMPARE(w.view.list.rowCount(), 4);
        QCOMPARE(w.view.list.Table(), w.controller.ResultSpeedTable());
        // These values match the IntervalAcceleration column that tst_csvexport expects for the
        // same worked example.
        QCOMPARE(w.controller.ResultSpeedTable()->IntervalAccelerations, (QVector<double>{0, 0, 10000, 5000}));
    }

    void secondCaptureReplacesAndShowsResultsAgain()
    {
        FakeWindow w;
        w.controller.HandleJSONText(Json(WorkedExample()).toUtf8());
        const ResultSpeedTablePtr first = w.controller.ResultSpeedTable();
        // The page set here must go back to 1 when the new capture arrives.
        w.pages.page = 2; // the user moved on
        w.log.calls.clear();
        w.tableBefore = first;
        w.controller.HandleJSONText(Json(CaptureOfLength(7)).toUtf8());
        QCOMPARE(w.log.calls, (QStringList{"chart", "list", "page 1 (table replaced)"}));
        QCOMPARE(w.Visible(), QStringLiteral("page 1, 2 charts, 7 rows, table 7"));
        // Whoever still holds the first table sees it unchanged.
        QCOMPARE(first->CaptureTimes, (QVector<double>{0, 1000, 3000, 4000}));
    }

    void otherDatasetOnlyWritesConsoleLine()
    {
        FakeWindow w;
        w.controller.HandleJSONText(Json(WorkedExample()).toUtf8());
        w.pages.page = 0;
        w.tableBefore = w.controller.ResultSpeedTable();
        w.log.calls.clear();
        // A dataset type the controller does not handle only produces a console line; chart, list,
        // page and table are left as they were.
        w.controller.HandleJSONText(QByteArray("{\"DatasetType\":\"Status\"}"));
        QCOMPARE(w.log.calls, QStringList{"status Received unknown Json dataset"});
        QCOMPARE(w.Visible(), QStringLiteral("page 0, 1 charts, 4 rows, table 4"));
        QCOMPARE(w.controller.ResultSpeedTable(), w.tableBefore);
    }

    void badDatasetChangesNothing_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("code");
        // One row per entry of BadCaptures, each with the error number it must raise.
        for (const BadCapture &bad : BadCaptures())
            QTest::newRow(qPrintable(bad.name)) << bad.json << bad.code;
    }

    void badDatasetChangesNothing()
    {
        QFETCH(QString, json);
        QFETCH(qint64, code);
        FakeWindow w;
        w.controller.HandleJSONText(Json(WorkedExample()).toUtf8());
        w.pages.page = 2;
        w.tableBefore = w.controller.ResultSpeedTable();
        w.log.calls.clear();
        const QString before = w.Visible();
        // Each bad dataset must throw its VandrelError code; the checks after the catch show that
        // nothing was logged, shown or swapped before it threw.
        try {
            w.controller.HandleJSONText(json.toUtf8());
            QFAIL("accepted");
        } catch (const VandrelError &e) {
            QCOMPARE(e.number(), code);
        }
        QCOMPARE(w.log.calls, QStringList{});
        QCOMPARE(w.Visible(), before);
        QCOMPARE(w.controller.ResultSpeedTable(), w.tableBefore);
        // The list keeps the same table object the controller holds.
        QCOMPARE(w.view.list.Table(), w.tableBefore);
    }

    void longerIntervalSpeedIsRefusedBeforeAnythingChanges()
    {
        // Before the first capture too: no chart of a table the window does not hold.
        FakeWindow w;
        // Six interval speeds against the four samples of the worked example are refused. Even
        // with no table yet, no chart is drawn.
        QVERIFY_THROWS_EXCEPTION(VandrelError, w.controller.HandleJSONText(Json(
            With(WorkedExample(), "IntervalSpeed", Numbers({0, 5, 7, 7.5, 8, 9}))).toUtf8()));
        QCOMPARE(w.log.calls, QStringList{});
        QCOMPARE(w.Visible(), QStringLiteral("page 0, 0 charts, 0 rows, table none"));
    }

    void saveWithoutTableOrCancelled()
    {
        FakeWindow w;
        // With no table, SaveCSVfile returns without opening the chooser, even though an answer is
        // ready.
        w.files.answer = "/should/not/be/used.csv";
        w.controller.SaveCSVfile(w.controller.ResultSpeedTable());
        QCOMPARE(w.log.calls, QStringList{});

        w.controller.HandleJSONText(Json(WorkedExample()).toUtf8());
        w.log.calls.clear();
        // An empty answer is a cancelled chooser: only the "choose file" call is logged, with no
        // message and no save.
        w.files.answer.clear();
        w.controller.SaveCSVfile(w.controller.ResultSpeedTable());
        QCOMPARE(w.log.calls, QStringList{"choose file"});
        // The chooser receives its starting folder, title, default file name and the final text
        // shown here.
        QCOMPARE(w.files.asked.last(),
                 (QStringList{DocumentsOrHome(), "Choose file name and location", "Vandrel Data.csv",
                              "Saving a CSV file"}));
    }

    // An account without a Documents folder: the chooser starts at home, where
    // the bare name saves.
    void chooserStartsInDocumentsOrHome_data()
    {
        QTest::addColumn<QString>("documents"); // what is at ~/Documents
        QTest::addColumn<QString>("expected");  // relative to home
        QTest::newRow("a Documents folder") << "folder" << "Documents";
        QTest::newRow("no Documents folder") << "nothing" << "";
        QTest::newRow("a file named Documents") << "file" << "";
    }

    void chooserStartsInDocumentsOrHome()
    {
        QFETCH(QString, documents);
        QFETCH(QString, expected);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        // Pointing HOME and XDG_CONFIG_HOME into the temporary folder makes QStandardPaths look
        // for Documents there, without the real account's folder settings.
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
        // The guard restores both variables even when a QVERIFY below returns early.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        if (documents == "folder")
            QVERIFY(QDir(home.path()).mkdir("Documents"));
        else if (documents == "file")
            QVERIFY(QFile(home.filePath("Documents")).open(QIODevice::WriteOnly));

        FakeWindow w;
        w.controller.HandleJSONText(Json(WorkedExample()).toUtf8());
        w.controller.SaveCSVfile(w.controller.ResultSpeedTable());
        QCOMPARE(w.files.asked.size(), 1);
        // An empty expected name gives home itself: filePath("") ends in a slash, which cleanPath
        // removes.
        QCOMPARE(w.files.asked[0].value(0), QDir::cleanPath(home.filePath(expected)));
        QCOMPARE(w.files.asked[0].value(2), QStringLiteral("Vandrel Data.csv"));
    }

    // A reader that takes nothing holds the write back, not the GUI thread:
    // the event loop turns, and the save ends once a reader takes the rest.
    void saveKeepsTheEventLoopTurning()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipe.csv");
        QVERIFY(SpecialFiles::MakeFifo(path));
        // Reading 0 bytes keeps the pipe open for the writer but drains nothing, so a 20000-sample
        // file cannot fit in the pipe and the save has to wait.
        SpecialFiles::FifoReader holder(path, 0);
        QVERIFY(holder.isOpen());

        FakeWindow w;
        w.SaveCaptureTo(20000, path);
        // SaveCSVfile has already returned while the save is still running.
        QVERIFY(w.controller.IsSaving());
        LoopTurns loop;
        // The loop turns at least three times while the write is held back.
        QTRY_VERIFY(loop.turns >= 3);
        QVERIFY(w.controller.IsSaving());
        QCOMPARE(w.saves.Running(), 1);

        // This second reader drains the pipe, which lets the pending save run to its end.
        SpecialFiles::FifoReader reader(path);
        QVERIFY(reader.isOpen());
        QTRY_VERIFY(!w.controller.IsSaving());
        QCOMPARE(w.saves.Running(), 0);
        const QByteArray received = reader.finish();
        QVERIFY(reader.sawEnd());
        const QByteArray expected = CsvOfLength(20000);
        QCOMPARE(received.size(), expected.size());
        // The bytes must match exactly what CsvExport writes for the same capture, and the log
        // shows no message box.
        QVERIFY(received == expected);
        QCOMPARE(w.log.calls, QStringList{"choose file"});
    }

    // Never two writers on one target: a second save while one runs is
    // refused with a message, in the same window or, for the same file,
    // another one; the first save goes on and ends whole.
    void secondSaveWhileOneRunsIsRefused_data()
    {
        QTest::addColumn<bool>("sameWindow");
        QTest::addColumn<QString>("secondName"); // the second save's target
        QTest::addColumn<bool>("refused");
        QTest::newRow("same window, same file") << true << "pipe.csv" << true;
        QTest::newRow("same window, other file") << true << "other.csv" << true;
        QTest::newRow("other window, same file") << false << "pipe.csv" << true;
        QTest::newRow("other window, same file through a link") << false << "link.csv" << true;
        QTest::newRow("other window, other file") << false << "other.csv" << false;
    }

    void secondSaveWhileOneRunsIsRefused()
    {
        QFETCH(bool, sameWindow);
        QFETCH(QString, secondName);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath("pipe.csv");
        QVERIFY(SpecialFiles::MakeFifo(path));
        // link.csv points at the pipe, so that refusal by target can be checked to follow links.
        QVERIFY(QFile::link(path, dir.filePath("link.csv")));
        SpecialFiles::FifoReader holder(path, 0);
        QVERIFY(holder.isOpen());

        CsvSaves saves;
        FakeWindow first(saves);
        FakeWindow other(saves);
        FakeWindow &second = sameWindow ? first : other;
        // The other window needs a capture of its own, or it would have no table to save.
        if (!sameWindow)
            second.controller.HandleJSONText(Json(WorkedExample()).toUtf8());
        second.log.calls.clear();
        // The first save blocks on the held pipe, so it is still running when the second save is
        // asked for.
        first.SaveCaptureTo(20000, path);
        QVERIFY(first.controller.IsSaving());
        first.log.calls.clear();

        second.files.answer = dir.filePath(secondName);
        second.controller.SaveCSVfile(second.controller.ResultSpeedTable());
        const QString box = QStringLiteral("message box ") + CaptureResultsController::kSaveRunningMessage;
        // In the same window the refusal comes before the chooser opens; in another window it
        // comes only after a target has been chosen.
        if (sameWindow) // refused before the chooser opens
            QCOMPARE(second.log.calls, QStringList{box});
        else if (refused)
            QCOMPARE(second.log.calls, (QStringList{"choose file", box}));
        else
            QCOMPARE(second.log.calls, QStringList{"choose file"});
        QCOMPARE(saves.Running(), refused ? 1 : 2);
        // In another window a save that was not refused writes other.csv, a regular file, and
        // finishes without help.
        QTRY_VERIFY(!other.controller.IsSaving());

        // Draining the pipe lets the first save end whole despite the attempted second one.
        SpecialFiles::FifoReader reader(path);
        QTRY_VERIFY(!first.controller.IsSaving());
        const QByteArray received = reader.finish();
        QVERIFY(received == CsvOfLength(20000));
        const QByteArray otherFile = ReadAll(dir.filePath("other.csv"));
        if (refused)
            QCOMPARE(otherFile, QByteArray("<missing>"));
        else
            QVERIFY(otherFile.endsWith(QByteArray("2, 4000, 1000, 7.5, 5000, 6.5, 5000") + kPlatformLineEnding));
    }

    // A window that closes during a save stops it: the reader sees the end at
    // once, and nothing is reported.
    void closingWindowStopsItsSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipe.csv");
        QVERIFY(SpecialFiles::MakeFifo(path));
        SpecialFiles::FifoReader holder(path, 0);
        QVERIFY(holder.isOpen());
        CsvSaves saves;
        {
            // The window lives only in this block, so it is destroyed while its save is blocked on
            // the held pipe.
            FakeWindow w(saves);
            w.SaveCaptureTo(20000, path);
            QVERIFY(w.controller.IsSaving());
        }
        // Leaving the block has already removed the save from the shared count.
        QCOMPARE(saves.Running(), 0);
        // Its outcome, if one was on its way, reaches nothing.
        QCoreApplication::processEvents();
        // The pipe at the chosen path still exists after the save stops.
        QCOMPARE(QFileInfo(path).exists(), true);
    }

    void saveWritesChosenFile()
    {
        QTemporaryDir dir;
        FakeWindow w;
        w.controller.HandleJSONText(Json(WorkedExample()).toUtf8());
        w.log.calls.clear();
        w.files.answer = dir.filePath("capture.csv");
        w.controller.SaveCSVfile(w.controller.ResultSpeedTable());
        // Even to a regular file the save finishes asynchronously, hence the QTRY.
        QTRY_VERIFY(!w.controller.IsSaving());
        QCOMPARE(w.log.calls, QStringList{"choose file"});
        const QByteArray text = ReadAll(w.files.answer);
        QVERIFY(text.startsWith(QByteArray("OpticalPin, CaptureTime, Time Delta") ));
        QVERIFY(text.endsWith(QByteArray("2, 4000, 1000, 7.5, 5000, 6.5, 5000") + kPlatformLineEnding));
    }

    void saveThatCannotCreateShowsMessage()
    {
        QTemporaryDir dir;
        FakeWindow w;
        w.controller.HandleJSONText(Json(WorkedExample()).toUtf8());
        w.log.calls.clear();
        w.files.answer = dir.filePath("missing folder/capture.csv");
        w.controller.SaveCSVfile(w.controller.ResultSpeedTable());
        QTRY_VERIFY(!w.controller.IsSaving());
        // A target in a missing folder ends in this message box after the chooser.
        QCOMPARE(w.log.calls, (QStringList{"choose file", "message box Unable to Overwrite or Create a new CSV file"}));
        // Nothing was created in the folder, and the window keeps its table.
        QVERIFY(QDir(dir.path()).isEmpty());
        QVERIFY(w.controller.ResultSpeedTable());
    }

    // A write that fails half way reaches the unhandled-exception report once
    // the save has ended, on the GUI thread.
    void writeFailureIsReportedWhenTheSaveEnds()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipe.csv");
        QVERIFY(SpecialFiles::MakeFifo(path));
        // Once this reader has taken 1000 bytes and gone, the rest of the write fails with a
        // broken pipe.
        SpecialFiles::FifoReader reader(path, 1000); // goes away after 1000 bytes
        QVERIFY(reader.isOpen());
        FakeWindow w;
        // The failure must reach the log as this critical message, and the call log shows no
        // message box.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("^Unhandled exception 6 CSV export: writing .*pipe.csv failed: Broken pipe$"));
        w.SaveCaptureTo(20000, path);
        QTRY_VERIFY(!w.controller.IsSaving());
        QCOMPARE(w.log.calls, QStringList{"choose file"});
    }

    void saveOfShortTableThrows()
    {
        QTemporaryDir dir;
        FakeWindow w;
        auto table = std::make_shared<ResultSpeedTableClass>();
        // Two pins with every other series empty cannot be written; SaveCSVfile throws and no file
        // appears.
        table->OpticalPins = {1, 2};
        w.files.answer = dir.filePath("short.csv");
        QVERIFY_THROWS_EXCEPTION(VandrelError, w.controller.SaveCSVfile(table));
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

// Runs the tests under a QCoreApplication, whose event loop the timers and QTRY macros need.
QTEST_GUILESS_MAIN(TestCaptureResultsController)
#include "tst_captureresultscontroller.moc"
