/*
 * Checks the content behind the results view. SpeedsChartContent turns a decoded
 * ResultSpeedTableClass and a SeriesSelection into chart series and x labels. PlaceListAndChart
 * computes the widths and offsets of the list and the chart, and SpeedsListModel shows the table
 * as four formatted columns. Tables come from CaptureDecoder decoding the sample captures, and the
 * worked example's four samples give the expected chart and list values. The chart skips sample 0,
 * so n samples give n - 1 points and labels, while the list keeps every sample as a row.
 */
#include "results/CaptureDecoder.h"
#include "results/ResultsContent.h"
#include "results/SpeedsListModel.h"

#include "CaptureSamples.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

// Registers SeriesSelection with the meta-type system, which QTest::addColumn needs before it can
// carry it as a data column.
Q_DECLARE_METATYPE(SeriesSelection)

namespace {

// Decodes the four-sample worked example: its interval speeds are 0, 5, 7, 7.5 and its overall
// accelerations 0, 0, 5000, 5000, as the tests below check.
ResultSpeedTablePtr WorkedTable()
{
    return DecodeCaptureDataset(Json(WorkedExample())).table;
}

// Decodes a generated capture of n samples, for tests where only the length matters.
ResultSpeedTablePtr TableOfLength(int n)
{
    return DecodeCaptureDataset(Json(CaptureOfLength(n))).table;
}

// Collects one row's display text across every column; a cell with no data reads as an empty
// string.
QStringList Row(const SpeedsListModel &model, int row)
{
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column)
        cells << model.data(model.index(row, column)).toString();
    return cells;
}

} // namespace

class TestResultsContent : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chartOfWorkedExample()
    {
        SeriesSelection ticked;
        ticked.intervalSpeed = true;
        ticked.overallSpeed = true;
        // Only the two ticked series appear, in fixed order, each from sample 1 on: interval
        // speeds 0, 5, 7, 7.5 give the points 5, 7, 7.5.
        const ChartContent chart = SpeedsChartContent(*WorkedTable(), ticked);
        QVERIFY(chart.showXAxis);
        QVERIFY(chart.showGrid);
        QCOMPARE(chart.series.size(), 2);
        QCOMPARE(chart.series[0].label, QStringLiteral("Interval Speeds"));
        QCOMPARE(chart.series[0].color, 0x00FF00u);
        QCOMPARE(chart.series[0].values.toVector(), (QVector<double>{5, 7, 7.5}));
        QCOMPARE(chart.series[1].label, QStringLiteral("Overall Speeds"));
        QCOMPARE(chart.series[1].color, 0x0000FFu);
        QCOMPARE(chart.series[1].values.toVector(), (QVector<double>{5, 6, 6.5}));
        for (const ChartSeries &s : chart.series) {
            QVERIFY(!s.fill);
            QVERIFY(s.drawAsLine);
            QCOMPARE(s.markerStyle, 1);
        }
        // Label k is sample k + 1 times 0.99 / 25.4 to three places with an inch mark: 1 * 0.99 /
        // 25.4 = 0.03898 gives 0.039.
        QCOMPARE(chart.xLabels.toList(), (QStringList{"0.039\"", "0.078\"", "0.117\""}));
    }

    void chartSeriesFollowTheBoxes_data()
    {
        QTest::addColumn<SeriesSelection>("ticked");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<quint32>>("colors");
        QTest::newRow("none") << SeriesSelection{} << QStringList{} << QList<quint32>{};
        // The brace order is interval speed, interval acceleration, overall speed, overall
        // acceleration, as the accelerations row shows by ticking only the second and fourth.
        QTest::newRow("all") << SeriesSelection{true, true, true, true}
                             << QStringList{"Interval Speeds", "Interval Acceleration", "Overall Speeds", "Overall Acceleration"}
                             << QList<quint32>{0x00FF00, 0x800080, 0x0000FF, 0xFF0000};
        QTest::newRow("accelerations") << SeriesSelection{false, true, false, true}
                                       << QStringList{"Interval Acceleration", "Overall Acceleration"}
                                       << QList<quint32>{0x800080, 0xFF0000};
    }

    void chartSeriesFollowTheBoxes()
    {
        QFETCH(SeriesSelection, ticked);
        QFETCH(QStringList, labels);
        QFETCH(QList<quint32>, colors);
        const ResultSpeedTablePtr table = WorkedTable();
        const ChartContent chart = SpeedsChartContent(*table, ticked);
        QStringList actualLabels;
        QList<quint32> actualColors;
        for (const ChartSeries &s : chart.series) {
            actualLabels << s.label;
            actualColors << s.color;
            QCOMPARE(s.values.size(), 3);
        }
        QCOMPARE(actualLabels, labels);
        QCOMPARE(actualColors, colors);
        // Labels do not depend on the boxes.
        QCOMPARE(chart.xLabels.size(), 3);
        // When overall acceleration is ticked, it is the last series, so its points can be checked
        // there: the table's 0, 0, 5000, 5000 without sample 0.
        if (ticked.overallAccel)
            QCOMPARE(chart.series.last().values.toVector(), (QVector<double>{0, 5000, 5000}));
    }

    void chartLabels()
    {
        // 101 samples give 100 labels, since sample 0 has none; labels are built even with no
        // series ticked.
        const ChartContent chart = SpeedsChartContent(*TableOfLength(101), SeriesSelection{});
        QCOMPARE(chart.xLabels.size(), 100);
        QCOMPARE(chart.xLabels[25], QStringLiteral("1.013\""));  // sample 26
        QCOMPARE(chart.xLabels[99], QStringLiteral("3.898\""));  // sample 100
        QCOMPARE(SpeedsChartXLabel(99), chart.xLabels[99]);

        // Two samples make the smallest table that has a point: one label, and one value per
        // series.
        const ChartContent two = SpeedsChartContent(*TableOfLength(2), SeriesSelection{true, true, true, true});
        QCOMPARE(two.xLabels.toList(), QStringList{"0.039\""});
        for (const ChartSeries &s : two.series)
            QCOMPARE(s.values.size(), 1);
    }

    void chartLeavesTableAlone()
    {
        const ResultSpeedTablePtr table = WorkedTable();
        const SeriesSelection all{true, true, true, true};
        const ChartContent first = SpeedsChartContent(*table, all);
        const ChartContent second = SpeedsChartContent(*table, all);
        // Charting twice leaves the table's arrays, sample 0 included, as they were decoded.
        QCOMPARE(table->IntervalSpeeds, (QVector<double>{0, 5, 7, 7.5}));
        QCOMPARE(table->OverallAccelerations, (QVector<double>{0, 0, 5000, 5000}));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(second.series[i].values, first.series[i].values);

        // Hand-made tables with empty series chart nothing and do not fail.
        const ChartContent empty = SpeedsChartContent(ResultSpeedTableClass{}, all);
        QCOMPARE(empty.series.size(), 4);
        QVERIFY(empty.series[0].values.isEmpty());
        QVERIFY(empty.xLabels.isEmpty());
    }

    // A series on show is the table's own array from sample 1 on: the chart's points are the
    // only copy of it, however often the boxes change.
    void chartSharesTheTablesArrays()
    {
        const ResultSpeedTablePtr table = WorkedTable();
        const ChartContent chart = SpeedsChartContent(*table, SeriesSelection{true, true, true, true});
        const QVector<double> *arrays[] = {&table->IntervalSpeeds, &table->IntervalAccelerations,
                                           &table->OverallSpeeds, &table->OverallAccelerations};
        for (int i = 0; i < 4; ++i) {
            // The points start one element into the table's array and end at its end, so the
            // series views the table's storage instead of copying it, and the table must outlive
            // the chart.
            QCOMPARE(chart.series[i].values.begin(), arrays[i]->constData() + 1);
            QCOMPARE(chart.series[i].values.end(), arrays[i]->constData() + arrays[i]->size());
        }
    }

    void copyDoubleArray()
    {
        // A null array gives an empty vector rather than failing.
        QVERIFY(CopyDoubleArray(nullptr).isEmpty());
        const QVector<double> original{1, 2.5, -3};
        QVector<double> copy = CopyDoubleArray(&original);
        QCOMPARE(copy, original);
        // Writing to the copy leaves the original at 1, so the result is independent of its
        // source.
        copy[0] = 99;
        QCOMPARE(original[0], 1.0);
    }

    // The list is 60 pixels a column; the chart starts 12 pixels right of it and ends 15
    // pixels left of Connect, whatever that leaves, nothing included.
    void placement_data()
    {
        QTest::addColumn<int>("listLeft");
        QTest::addColumn<int>("connectLeft");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("listWidth");
        QTest::addColumn<int>("chartLeft");
        QTest::addColumn<int>("chartWidth");
        // Worked numbers: the list is 4 * 60 = 240 wide, the chart starts at 20 + 240 + 12 = 272,
        // and its width is 902 - 15 - 272 = 615.
        QTest::newRow("design layout") << 20 << 902 << 4 << 240 << 272 << 615;
        QTest::newRow("the minimum window") << 20 << 518 << 4 << 240 << 272 << 231;
        QTest::newRow("a wide window") << 20 << 1798 << 4 << 240 << 272 << 1511;
        QTest::newRow("list further right") << 5 << 700 << 4 << 240 << 257 << 428;
        QTest::newRow("one column") << 20 << 902 << 1 << 60 << 92 << 795;
        QTest::newRow("six columns") << 20 << 902 << 6 << 360 << 392 << 495;
        // Connect leaves exactly 287 - 15 - 272 = 0 pixels for the chart.
        QTest::newRow("no room: width 0") << 20 << 287 << 4 << 240 << 272 << 0;
    }

    void placement()
    {
        QFETCH(int, listLeft);
        QFETCH(int, connectLeft);
        QFETCH(int, columns);
        const ListChartPlacement p = PlaceListAndChart(listLeft, connectLeft, columns);
        QTEST(p.listWidth, "listWidth");
        QTEST(p.chartLeft, "chartLeft");
        QTEST(p.chartWidth, "chartWidth");
        // With the column count left out, the call gives the same width as four columns.
        if (columns == 4)
            QCOMPARE(PlaceListAndChart(listLeft, connectLeft).chartWidth, p.chartWidth);
    }

    void listOfWorkedExample()
    {
        SpeedsListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // An empty model has no rows but still has its four columns and headings.
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 4);
        QStringList headings;
        for (int c = 0; c < 4; ++c) {
            headings << model.headerData(c, Qt::Horizontal).toString();
            QCOMPARE(model.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                     int(Qt::AlignRight | Qt::AlignVCenter));
        }
        QCOMPARE(headings, (QStringList{"IntSpeed", "IntAccel", "OvSpeed", "OvAccel"}));

        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.SetTable(WorkedTable());
        // SetTable announces the new table with a single model reset.
        QCOMPARE(resets.size(), 1);
        // Unlike the chart, the list keeps sample 0 as its first row.
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(Row(model, 0), (QStringList{"0.00", "0.00", "0.00", "0.00"}));
        QCOMPARE(Row(model, 1), (QStringList{"5.00", "0.00", "5.00", "0.00"}));
        QCOMPARE(Row(model, 2), (QStringList{"7.00", "10000.00", "6.00", "5000.00"}));
        QCOMPARE(Row(model, 3), (QStringList{"7.50", "5000.00", "6.50", "5000.00"}));
        QCOMPARE(model.data(model.index(2, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

        // A null table empties the list.
        model.SetTable(nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

    void cellTexts()
    {
        QCOMPARE(SpeedsListModel::CellText(1234.5), QStringLiteral("1234.50"));
        QCOMPARE(SpeedsListModel::CellText(-2.5), QStringLiteral("-2.50"));
        QCOMPARE(SpeedsListModel::CellText(0), QStringLiteral("0.00"));
        // A value a hair above 100000 still shows with exactly two places.
        QCOMPARE(SpeedsListModel::CellText(100000.00000000001), QStringLiteral("100000.00"));
    }

    void shorterSeriesShowEmptyCells()
    {
        auto table = std::make_shared<ResultSpeedTableClass>();
        table->IntervalSpeeds = {1, 2, 3};
        table->IntervalAccelerations = {0, 4};
        table->OverallSpeeds = {1};
        SpeedsListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.SetTable(table);
        // Here there are three rows, the length of the longest series; cells past the end of a
        // shorter series hold no data and read as empty.
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(Row(model, 0), (QStringList{"1.00", "0.00", "1.00", ""}));
        QCOMPARE(Row(model, 2), (QStringList{"3.00", "", "", ""}));
        QVERIFY(!model.data(model.index(2, 3)).isValid());
        // A row beyond the count returns an invalid value rather than failing.
        QVERIFY(!model.data(model.index(5, 0)).isValid());
    }

    void millionRows()
    {
        const int n = 1000000;
        auto table = std::make_shared<ResultSpeedTableClass>();
        table->IntervalSpeeds.resize(n);
        table->IntervalAccelerations.resize(n);
        table->OverallSpeeds.resize(n);
        // Resize fills the other three series with zeros; only the last cell of the million rows
        // is checked, showing 2.345 to two places.
        table->OverallAccelerations.fill(2.345, n);
        SpeedsListModel model;
        model.SetTable(table);
        QCOMPARE(model.rowCount(), n);
        QCOMPARE(model.data(model.index(n - 1, 3)).toString(), QStringLiteral("2.35"));
    }
};

QTEST_GUILESS_MAIN(TestResultsContent)
#include "tst_resultscontent.moc"
