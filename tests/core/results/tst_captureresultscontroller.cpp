#include "results/CaptureResultsController.h"
#include "log/LineEnding.h"
#include "log/VandrelError.h"

#include "CaptureSamples.h"
#include "common/ResultsFakes.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A window made of fakes; the page panel and the list also note whether the
// window's table was already replaced when they changed.
struct FakeWindow
{
    ResultsCallLog log;
    FakeResultsView view{log};
    FakeResultsConsole console{log};
    FakeFileChooser files{log};
    FakeResultsDialogs dialogs{log};

    struct Pages : PageSelector
    {
        FakeWindow *window = nullptr;
        int page = 0;
        void SelectPage(int index) override
        {
            window->log.calls << QStringLiteral("page %1%2").arg(index).arg(window->TableNote());
            page = index;
        }
    } pages;

    CaptureResultsController controller{view, pages, console, files, dialogs};
    ResultSpeedTablePtr tableBefore;

    FakeWindow()
    {
        pages.window = this;
        QObject::connect(&view.list, &QAbstractItemModel::modelReset,
                         [this] { log.calls << QStringLiteral("list%1").arg(TableNote()); });
    }

    QString TableNote() const
    {
        return controller.ResultSpeedTable() == tableBefore ? QString() : QStringLiteral(" (table replaced)");
    }

    // The window as the user sees it.
    QString Visible() const
    {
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
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestCaptureResultsController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void captureChangesChartListTableThenPage()
    {
        FakeWindow w;
        w.view.ticked = SeriesSelection{true, false, true, false};
        w.controller.HandleJSONText(Json(WorkedExample()).toUtf8());
        QCOMPARE(w.log.calls, (QStringList{"chart", "list", "page 1 (table replaced)"}));
        QCOMPARE(w.view.charts.size(), 1);
        QCOMPARE(w.view.charts[0].series.size(), 2);
        QCOMPARE(w.view.charts[0].xLabels.size(), 3);
        QCOMPARE(w.view.list.rowCount(), 4);
        QCOMPARE(w.view.list.Table(), w.controller.ResultSpeedTable());
        QCOMPARE(w.controller.ResultSpeedTable()->IntervalAccelerations, (QVector<double>{0, 0, 10000, 5000}));
    }

    void secondCaptureReplacesAndShowsResultsAgain()
    {
        FakeWindow w;
        w.controller.HandleJSONText(Json(WorkedExample()).toUtf8());
        const ResultSpeedTablePtr first = w.controller.ResultSpeedTable();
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
        w.controller.HandleJSONText(QByteArray("{\"DatasetType\":\"Status\"}"));
        QCOMPARE(w.log.calls, QStringList{"status Received unknown Json dataset"});
        QCOMPARE(w.Visible(), QStringLiteral("page 0, 1 charts, 4 rows, table 4"));
        QCOMPARE(w.controller.ResultSpeedTable(), w.tableBefore);
    }

    void badDatasetChangesNothing_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("code");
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
        try {
            w.controller.HandleJSONText(json.toUtf8());
            QFAIL("accepted");
        } catch (const VandrelError &e) {
            QCOMPARE(e.number(), code);
        }
        QCOMPARE(w.log.calls, QStringList{});
        QCOMPARE(w.Visible(), before);
        QCOMPARE(w.controller.ResultSpeedTable(), w.tableBefore);
        QCOMPARE(w.view.list.Table(), w.tableBefore);
    }

    void longerIntervalSpeedIsRefusedBeforeAnythingChanges()
    {
        // Before the first capture too: no chart of a table the window does not hold.
        FakeWindow w;
        QVERIFY_THROWS_EXCEPTION(VandrelError, w.controller.HandleJSONText(Json(
            With(WorkedExample(), "IntervalSpeed", Numbers({0, 5, 7, 7.5, 8, 9}))).toUtf8()));
        QCOMPARE(w.log.calls, QStringList{});
        QCOMPARE(w.Visible(), QStringLiteral("page 0, 0 charts, 0 rows, table none"));
    }

    void saveWithoutTableOrCancelled()
    {
        FakeWindow w;
        w.files.answer = "/should/not/be/used.csv";
        w.controller.SaveCSVfile(w.controller.ResultSpeedTable());
        QCOMPARE(w.log.calls, QStringList{});

        w.controller.HandleJSONText(Json(WorkedExample()).toUtf8());
        w.log.calls.clear();
        w.files.answer.clear();
        w.controller.SaveCSVfile(w.controller.ResultSpeedTable());
        QCOMPARE(w.log.calls, QStringList{"choose file"});
        QCOMPARE(w.files.asked.last(),
                 (QStringList{QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                              "Choose file name and location", "Vandrel Data.csv", "Saving a CSV file"}));
    }

    void saveWritesChosenFile()
    {
        QTemporaryDir dir;
        FakeWindow w;
        w.controller.HandleJSONText(Json(WorkedExample()).toUtf8());
        w.log.calls.clear();
        w.files.answer = dir.filePath("capture.csv");
        w.controller.SaveCSVfile(w.controller.ResultSpeedTable());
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
        QCOMPARE(w.log.calls, (QStringList{"choose file", "message box Unable to Overwrite or Create a new CSV file"}));
        QVERIFY(QDir(dir.path()).isEmpty());
        QVERIFY(w.controller.ResultSpeedTable());
    }

    void saveOfShortTableThrows()
    {
        QTemporaryDir dir;
        FakeWindow w;
        auto table = std::make_shared<ResultSpeedTableClass>();
        table->OpticalPins = {1, 2};
        w.files.answer = dir.filePath("short.csv");
        QVERIFY_THROWS_EXCEPTION(VandrelError, w.controller.SaveCSVfile(table));
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCaptureResultsController)
#include "tst_captureresultscontroller.moc"
