/*
 * Tests the QCustomPlot-based SpeedsChart and the SpeedsListbox table. ShowContent takes a
 * ChartContent built by SpeedsChartContent from a speed table and a SeriesSelection, and the tests
 * check how series are styled, how point containers are kept or released across calls, and where
 * the legend goes. Further tests cover when markers appear, how long series are thinned, how x
 * labels are picked by index, and what the hover text says. Chart point k comes from sample k+1,
 * and its x label is SpeedsChartXLabel(k). The list tests check column sharing and that a
 * million-row model is asked only for the cells on screen.
 */
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <cmath>

#include "results/ResultsContent.h"
#include "results/SpeedsListModel.h"
#include "results/SpeedsChart.h"
#include "results/SpeedsListbox.h"

namespace {

// The capture of four samples used throughout: chart points are samples 1 to 3.
ResultSpeedTablePtr smallTable()
{
    // Sample 0 is left off the chart, so graph 0's point 2 is IntervalSpeeds[3] = 7.5 and every
    // series has 3 points.
    auto t = std::make_shared<ResultSpeedTableClass>();
    t->CaptureTimes = {0, 1000, 3000, 4000};
    t->IntervalSpeeds = {0, 5, 7, 7.5};
    t->IntervalAccelerations = {0, 0, 10000, 5000};
    t->OverallSpeeds = {0, 5, 6, 6.5};
    t->OverallAccelerations = {0, 0, 5000, 5000};
    return t;
}

// Ticks all four series; the graphs come out in the order interval speed, interval acceleration,
// overall speed, overall acceleration.
ChartContent allFour(const ResultSpeedTableClass &t)
{
    return SpeedsChartContent(t, SeriesSelection{true, true, true, true});
}

// Rows of numbers without a table behind them; counts what the view asks for.
class CountingModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    int rows = 0;
    // Mutable because data() is const; it counts only DisplayRole requests.
    mutable int asked = 0;
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        ++asked;
        // Each cell shows row*4+column, so any cell's text is cheap to make and unique.
        return QString::number(i.row() * 4 + i.column());
    }
    void SetRows(int n)
    {
        // A reset makes the view drop its cached sizes and ask for everything again.
        beginResetModel();
        rows = n;
        endResetModel();
    }
};

// Counts the paints of a widget.
class PaintCount : public QObject
{
public:
    // Counts paint events on the given widget; the filter returns false, so the painting itself
    // goes ahead.
    explicit PaintCount(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

class TstSpeedsChartList : public QObject
{
    Q_OBJECT

private slots:
    void chartShowsEachSeries()
    {
        SpeedsChart chart;
        chart.ShowContent(allFour(*smallTable()));
        QCOMPARE(chart.graphCount(), 4);
        const QStringList names = {"Interval Speeds", "Interval Acceleration", "Overall Speeds",
                                   "Overall Acceleration"};
        const QList<QColor> colours = {QColor(0x00, 0xFF, 0x00), QColor(0x80, 0x00, 0x80),
                                       QColor(0x00, 0x00, 0xFF), QColor(0xFF, 0x00, 0x00)};
        for (int i = 0; i < 4; ++i) {
            QCPGraph *g = chart.graph(i);
            QCOMPARE(g->name(), names[i]);
            QCOMPARE(g->pen().color(), colours[i]);
            QCOMPARE(g->lineStyle(), QCPGraph::lsLine);
            QCOMPARE(g->brush().style(), Qt::NoBrush);
            QCOMPARE(g->scatterStyle().shape(), QCPScatterStyle::ssCircle);
            // Each series gets 3 points from the 4 samples.
            QCOMPARE(g->data()->size(), 3);
        }
        // Point k at x = k, from sample 1 on.
        QCPGraph *speeds = chart.graph(0);
        QCOMPARE(speeds->data()->at(0)->key, 0.0);
        QCOMPARE(speeds->data()->at(0)->value, 5.0);
        QCOMPARE(speeds->data()->at(2)->key, 2.0);
        QCOMPARE(speeds->data()->at(2)->value, 7.5);
        QVERIFY(chart.legend->visible());
        QVERIFY(chart.xAxis->visible());
        QVERIFY(chart.xAxis->grid()->visible());
        QCOMPARE(chart.xAxis->grid()->pen().color(), QColor(0xA6, 0xA6, 0xA6));
        QCOMPARE(chart.focusPolicy(), Qt::NoFocus);

        // A new content replaces everything, including the labels.
        auto two = std::make_shared<ResultSpeedTableClass>(*smallTable());
        // The interval speeds are cut to 2 samples, but only Overall Speeds is shown.
        two->IntervalSpeeds.resize(2);
        ChartContent c = SpeedsChartContent(*two, SeriesSelection{false, false, true, false});
        c.showGrid = false;
        c.showXAxis = false;
        c.series[0].fill = true;
        c.series[0].drawAsLine = false;
        chart.ShowContent(c);
        QCOMPARE(chart.graphCount(), 1);
        QCOMPARE(chart.graph(0)->name(), QStringLiteral("Overall Speeds"));
        QCOMPARE(chart.graph(0)->lineStyle(), QCPGraph::lsNone);
        QVERIFY(chart.graph(0)->brush().style() != Qt::NoBrush);
        // The labels are rebuilt from the new content, so only the single new label remains.
        QCOMPARE(chart.Ticker().Labels().toList(), QStringList({"0.039\""}));
        QVERIFY(!chart.xAxis->visible());
        QVERIFY(!chart.xAxis->grid()->visible());
        QVERIFY(!chart.yAxis->grid()->visible());
    }

    void aNewCaptureOfTheSameShapeShowsItsOwnValues()
    {
        // The chart keeps the points of a series between box changes; a new capture with the
        // same labels and length must still show its own values, NaN included.
        SpeedsChart chart;
        auto first = smallTable();
        chart.ShowContent(allFour(*first));
        // Shows only the first series, leaving that series' stored points in place for the checks
        // below.
        chart.ShowContent(SpeedsChartContent(*first, SeriesSelection{true, false, false, false}));
        QCOMPARE(chart.graph(0)->data()->at(2)->value, 7.5);

        auto second = std::make_shared<ResultSpeedTableClass>(*first);
        second->IntervalSpeeds = {0, 5, 7, 9.25};
        second->OverallAccelerations = {0, 0, std::nan(""), 5000};
        // Same labels and length as the first table, yet the changed sample 9.25 and the NaN must
        // both appear.
        chart.ShowContent(allFour(*second));
        QCOMPARE(chart.graph(0)->data()->at(2)->value, 9.25);
        QVERIFY(std::isnan(chart.graph(3)->data()->at(1)->value));
        chart.ShowContent(allFour(*first));
        QCOMPARE(chart.graph(0)->data()->at(2)->value, 7.5);
        QCOMPARE(chart.graph(3)->data()->at(1)->value, 5000.0);
        // Back on the first table, whose acceleration reaches 10000, the y range is fitted to the
        // data again.
        QVERIFY(chart.yAxis->range().upper > 10000);
    }

    // A capture whose last values are the largest: the legend covered the last points
    // of the top series when it sat in a corner of the plot.
    void legendHidesNoData()
    {
        // Forty rising samples put the largest values at the right end of every series.
        auto t = std::make_shared<ResultSpeedTableClass>();
        const int n = 40;
        for (int i = 0; i < n; ++i) {
            t->CaptureTimes << i * 1000.0;
            t->IntervalSpeeds << i * 1.0;
            t->OverallSpeeds << i * 0.9;
            t->IntervalAccelerations << i * 0.5;
            t->OverallAccelerations << i * 0.4;
        }
        SpeedsChart chart;
        chart.resize(615, 428);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.ShowContent(allFour(*t));
        chart.replot(QCustomPlot::rpImmediateRefresh);
        QVERIFY(chart.legend->visible());
        const QRect legendRect = chart.legend->outerRect();
        QVERIFY(!legendRect.isEmpty());
        // The legend must lie entirely outside the plot area, so it cannot cover any data.
        QVERIFY2(!legendRect.intersects(chart.axisRect()->rect()),
                 qPrintable(QStringLiteral("legend %1,%2 %3x%4 over the plot")
                                .arg(legendRect.x()).arg(legendRect.y()).arg(legendRect.width()).arg(legendRect.height())));
        // Every entry is inside the widget, so none is cut off.
        if (!qEnvironmentVariableIsEmpty("VANDREL_SCREENSHOTS"))
            chart.grab().save(qEnvironmentVariable("VANDREL_SCREENSHOTS") + "/chart_legend.png");
        for (int i = 0; i < chart.legend->itemCount(); ++i) {
            const QRect r = chart.legend->item(i)->outerRect();
            QVERIFY2(chart.rect().contains(r), qPrintable(QStringLiteral("entry %1 at %2,%3 %4x%5").arg(i).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        }
    }

    // Any number of series, on a chart wide enough for two legend entries a row: an odd
    // number leaves an empty cell in the legend's grid.
    void legendFitsAnyNumberOfSeries_data()
    {
        QTest::addColumn<int>("shown");
        for (int n = 1; n <= 4; ++n)
            QTest::addRow("%d", n) << n;
    }
    void legendFitsAnyNumberOfSeries()
    {
        QFETCH(int, shown);
        SpeedsChart chart;
        chart.resize(1200, 500);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        const auto t = smallTable();
        chart.ShowContent(allFour(*t));
        chart.replot(QCustomPlot::rpImmediateRefresh);
        // Showing all four first, then fewer, checks that the legend's grid is rebuilt for the new
        // count rather than kept.
        chart.ShowContent(SpeedsChartContent(*t, SeriesSelection{shown > 0, shown > 1, shown > 2, shown > 3}));
        chart.replot(QCustomPlot::rpImmediateRefresh);
        QCOMPARE(chart.graphCount(), shown);
        // With two or more entries the legend wraps after two entries per row; a single entry gets
        // one column.
        QCOMPARE(chart.legend->wrap(), shown > 1 ? 2 : 1);
    }

    // A marker on every point while the points stand apart; none where they crowd into each
    // other, decided again whenever the chart's width changes.
    void markersOnlyWherePointsStandApart_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("markers");
        // A width that should flip the marker choice; 0 leaves the second check out.
        QTest::addColumn<int>("otherWidth"); // tells the other way; 0: none to try
        QTest::newRow("3 points") << 3 << 615 << true << 0;
        QTest::newRow("300 points") << 300 << 615 << true << 200;
        QTest::newRow("2,000 points") << 2000 << 615 << false << 4600;
        QTest::newRow("2,000 points, wide") << 2000 << 4600 << true << 615;
        QTest::newRow("1,000,000 points") << 1000000 << 615 << false << 0;
        QTest::newRow("1,000,000 points, whole screen") << 1000000 << 3800 << false << 0;
    }
    void markersOnlyWherePointsStandApart()
    {
        QFETCH(int, points);
        QFETCH(int, width);
        QFETCH(bool, markers);
        QFETCH(int, otherWidth);
        auto t = std::make_shared<ResultSpeedTableClass>();
        for (QVector<double> *s : {&t->IntervalSpeeds, &t->IntervalAccelerations, &t->OverallSpeeds,
                                   &t->OverallAccelerations})
            s->resize(points + 1);
        for (int i = 0; i <= points; ++i) {
            // A slow sine wave with an added ±0.3 zigzag makes neighbouring points differ, so they
            // really crowd together when packed densely.
            t->IntervalSpeeds[i] = 6 + std::sin(i * 20.0 / points) + (i % 2 ? 0.3 : -0.3);
            t->OverallSpeeds[i] = 4 + 2.0 * i / points;
        }
        const QCPScatterStyle::ScatterShape wanted = markers ? QCPScatterStyle::ssCircle : QCPScatterStyle::ssNone;
        const QCPScatterStyle::ScatterShape other = markers ? QCPScatterStyle::ssNone : QCPScatterStyle::ssCircle;

        SpeedsChart chart;
        chart.resize(width, 428);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.ShowContent(allFour(*t));
        chart.replot(QCustomPlot::rpImmediateRefresh);
        if (!qEnvironmentVariableIsEmpty("VANDREL_SCREENSHOTS"))
            chart.grab().save(qEnvironmentVariable("VANDREL_SCREENSHOTS")
                              + QStringLiteral("/chart-%1-%2.png").arg(points).arg(width));
        for (int i = 0; i < chart.graphCount(); ++i)
            QCOMPARE(chart.graph(i)->scatterStyle().shape(), wanted);

        // Another width that tells the other way: the markers follow it.
        if (otherWidth > 0) {
            // Resizing and replotting must decide again: 2,000 points on a 615-wide chart get well
            // under a pixel each and show no markers, while the same points on a 4,600-wide chart
            // get markers.
            chart.resize(otherWidth, 428);
            chart.replot(QCustomPlot::rpImmediateRefresh);
            QCOMPARE(chart.graph(0)->scatterStyle().shape(), other);
            chart.resize(width, 428);
            chart.replot(QCustomPlot::rpImmediateRefresh);
            QCOMPARE(chart.graph(0)->scatterStyle().shape(), wanted);
        }
    }

    // A long series is drawn from fewer points; a single sample that stands out, and a gap,
    // still show, and the pop-over still names the sample itself.
    void aLongSeriesKeepsWhatStandsOut()
    {
        const int points = 1000000;
        auto t = std::make_shared<ResultSpeedTableClass>();
        // 1,000,001 samples all set to 5, giving a million points; sample i+1 becomes point i.
        t->IntervalSpeeds.fill(5, points + 1);
        t->IntervalSpeeds[500001] = 9;   // point 500000
        t->IntervalSpeeds[700001] = 1;   // point 700000
        t->IntervalSpeeds[800001] = std::nan("");
        SpeedsChart chart;
        chart.resize(615, 428);
        chart.ShowContent(SpeedsChartContent(*t, SeriesSelection{true, false, false, false}));
        const QCPGraphDataContainer &drawn = *chart.graph(0)->data();
        // Fewer than 100,000 points are drawn for the million in the series.
        QVERIFY(drawn.size() < points / 10);
        bool high = false, low = false, gap = false;
        double lastKey = -1;
        for (auto it = drawn.constBegin(); it != drawn.constEnd(); ++it) {
            const QCPGraphData &p = *it;
            // The keys stay in strictly rising order after thinning.
            QVERIFY(p.key > lastKey);
            lastKey = p.key;
            high = high || (p.key == 500000 && p.value == 9);
            low = low || (p.key == 700000 && p.value == 1);
            gap = gap || (p.key == 800000 && std::isnan(p.value));
        }
        QVERIFY(high && low && gap);
        // The first and last points, at keys 0 and 999,999, survive the thinning.
        QCOMPARE(drawn.constBegin()->key, 0.0);
        QCOMPARE((drawn.constEnd() - 1)->key, double(points - 1));

        chart.replot();
        const QPointF spike(chart.xAxis->coordToPixel(500000), chart.yAxis->coordToPixel(9));
        // The hover text names the sample itself, with its value 9 shown to two decimals.
        QCOMPARE(chart.HoverText(spike), QStringLiteral("Interval Speeds\n") + SpeedsChartXLabel(500000)
                                             + QStringLiteral("\n9.00"));

        // The same capture again keeps what it drew; another of the same length shows its own.
        const QSharedPointer<QCPGraphDataContainer> before = chart.graph(0)->data();
        chart.ShowContent(SpeedsChartContent(*t, SeriesSelection{true, false, true, false}));
        // The same table shown again under another selection keeps the very same container of
        // drawn points.
        QCOMPARE(chart.graph(0)->data(), before);
        auto other = std::make_shared<ResultSpeedTableClass>(*t);
        other->IntervalSpeeds[500001] = 3;
        // A table of the same length that differs in a single sample gets a new container holding
        // its own value.
        chart.ShowContent(SpeedsChartContent(*other, SeriesSelection{true, false, false, false}));
        QVERIFY(chart.graph(0)->data() != before);
        QCOMPARE(chart.graph(0)->data()->findBegin(500000, false)->value, 3.0);
        QCOMPARE(chart.HoverText(QPointF(chart.xAxis->coordToPixel(500000), chart.yAxis->coordToPixel(3))),
                 QStringLiteral("Interval Speeds\n") + SpeedsChartXLabel(500000) + QStringLiteral("\n3.00"));
    }

    void unshownSeriesLetGoOfTheirPoints()
    {
        SpeedsChart chart;
        const auto t = smallTable();
        chart.ShowContent(allFour(*t));
        // Weak pointers show whether a container is freed: the unticked series' points go once its
        // graph is removed.
        const QWeakPointer<QCPGraphDataContainer> shown = chart.graph(0)->data();
        const QWeakPointer<QCPGraphDataContainer> unticked = chart.graph(3)->data();
        chart.ShowContent(SpeedsChartContent(*t, SeriesSelection{true, false, false, false}));
        QCOMPARE(chart.graphCount(), 1);
        QVERIFY(unticked.isNull());
        // The series still shown keeps its points rather than rebuilding them.
        QCOMPARE(chart.graph(0)->data(), shown.toStrongRef());
    }

    void noTickedSeriesKeepsTheLabels()
    {
        SpeedsChart chart;
        // An empty selection: there are no graphs and the legend is hidden, but the three x labels
        // for points 0 to 2 remain.
        chart.ShowContent(SpeedsChartContent(*smallTable(), SeriesSelection{}));
        QCOMPARE(chart.graphCount(), 0);
        QVERIFY(!chart.legend->visible());
        QCOMPARE(chart.Ticker().Labels().toList(), QStringList({"0.039\"", "0.078\"", "0.117\""}));
        chart.resize(500, 300);
        chart.replot();
        QCOMPARE(chart.xAxis->tickVectorLabels().size(), 3);
    }

    void tickerLabelsComeFromTheListByIndex_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("3") << 3;
        QTest::newRow("101") << 101;
        QTest::newRow("1,000,000") << 1000000;
    }

    void tickerLabelsComeFromTheListByIndex()
    {
        QFETCH(int, points);
        ChartContent c;
        // Labels only, with no series, so the ticks must come from the label list alone.
        c.xLabels = ChartXLabels(points);
        SpeedsChart chart;
        chart.resize(615, 428);
        chart.ShowContent(c);
        chart.replot();
        const QVector<double> ticks = chart.xAxis->tickVector();
        const QVector<QString> labels = chart.xAxis->tickVectorLabels();
        QVERIFY(ticks.size() >= 2);
        QVERIFY(ticks.size() <= 12); // readable, whatever the number of samples
        QCOMPARE(labels.size(), ticks.size());
        for (int i = 0; i < ticks.size(); ++i) {
            // Ticks fall only on whole point indices; a tick outside 0 to points-1 gets an empty
            // label.
            QCOMPARE(ticks[i], std::round(ticks[i]));
            const int k = int(ticks[i]);
            QCOMPARE(labels[i], k >= 0 && k < points ? SpeedsChartXLabel(k) : QString());
        }
        if (points > 100)
            QCOMPARE(chart.Ticker().LabelAt(100), QStringLiteral("3.937\""));
        // A key between two indices, a negative key or one past the end has no label.
        QCOMPARE(chart.Ticker().LabelAt(0.5), QString());
        QCOMPARE(chart.Ticker().LabelAt(-1), QString());
        QCOMPARE(chart.Ticker().LabelAt(points), QString());
    }

    void hoverNamesTheNearestPoint()
    {
        SpeedsChart chart;
        chart.resize(615, 428);
        ChartContent c = SpeedsChartContent(*smallTable(), SeriesSelection{true, false, true, false});
        chart.ShowContent(c);
        chart.replot();
        auto at = [&](double key, double value) {
            // Converts a data point to widget pixels, so the hover checks can be made relative to
            // points.
            return QPointF(chart.xAxis->coordToPixel(key), chart.yAxis->coordToPixel(value));
        };
        QCOMPARE(chart.HoverText(at(1, 7)), QStringLiteral("Interval Speeds\n0.078\"\n7.00"));
        // Three pixels right and two up of the Overall Speeds point (2, 6.5) is still within reach
        // of it.
        QCOMPARE(chart.HoverText(at(2, 6.5) + QPointF(3, -2)),
                 QStringLiteral("Overall Speeds\n0.117\"\n6.50"));
        QCOMPARE(chart.HoverText(at(1, 100) ), QString()); // far from every point
        // Two pixels beyond kHoverReach from the nearest point finds nothing.
        QCOMPARE(chart.HoverText(at(1, 7) + QPointF(SpeedsChart::kHoverReach + 2, 0)), QString());

        // A hidden series offers nothing.
        chart.graph(0)->setVisible(false);
        QCOMPARE(chart.HoverText(at(1, 7)), QString());
        chart.graph(0)->setVisible(true);

        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        // A real mouse move over point 0 opens a tooltip carrying the same text that HoverText
        // returns.
        QTest::mouseMove(&chart, at(0, 5).toPoint());
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Interval Speeds\n0.039\"\n5.00"));
    }

    void listShowsTheModel()
    {
        SpeedsListModel model;
        model.SetTable(smallTable());
        SpeedsListbox list;
        list.resize(240, 428);
        list.setModel(&model);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.model()->rowCount(), 4);
        QCOMPARE(list.horizontalHeader()->count(), 4);
        QVERIFY(!list.verticalHeader()->isVisible());
        QCOMPARE(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(list.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        // The columns share the width.
        int total = 0;
        for (int c = 0; c < 4; ++c) {
            // Each column is within a pixel of a quarter of the viewport and together they fill it
            // exactly, so any rounding remainder is handed to some column.
            QVERIFY(std::abs(list.columnWidth(c) - list.viewport()->width() / 4) <= 1);
            total += list.columnWidth(c);
        }
        QCOMPARE(total, list.viewport()->width());
        QCOMPARE(list.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("IntSpeed"));
        // The list has one row per sample, including sample 0, so row 2, column 1 is
        // IntervalAccelerations[2] = 10000 shown with two decimals.
        QCOMPARE(list.model()->index(2, 1).data().toString(), QStringLiteral("10000.00"));

        // A column the user sized keeps its width when the list is resized.
        list.horizontalHeader()->resizeSection(0, 90);
        list.resize(300, 428);
        QCOMPARE(list.columnWidth(0), 90);
    }

    void listWithAMillionRowsAsksOnlyForWhatItShows()
    {
        CountingModel model;
        SpeedsListbox list;
        list.resize(240, 428);
        list.setModel(&model);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        PaintCount paints(list.viewport());
        // Clears the count after the first show, so only requests caused by the reset are counted.
        model.asked = 0;
        model.SetRows(1000000);
        // Asked for as the list paints its rows again.
        QTRY_VERIFY(paints.count > 0);
        QVERIFY(model.asked > 0);
        // Not only the first paint: the list settles, and paints again only when asked to,
        // asking each time for the rows it shows.
        const auto settled = [&](const char *when) {
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents();
            const int own = paints.count;
            for (int i = 0; i < 3; ++i) {
                const int before = paints.count;
                list.viewport()->update();
                QTRY_VERIFY(paints.count > before);
                for (int j = 0; j < 20; ++j)
                    QCoreApplication::processEvents();
            }
            QVERIFY2(own <= 4 && paints.count - own == 3,
                     qPrintable(QStringLiteral("%1: %2 paints of its own, then %3 for 3 asked")
                                    .arg(QLatin1String(when)).arg(own).arg(paints.count - own)));
            QVERIFY2(model.asked < 4 * 200, qPrintable(QStringLiteral("%1: %2 cells asked for in %3 paints")
                                                         .arg(QLatin1String(when)).arg(model.asked).arg(paints.count)));
        };
        settled("after the reset");
        QCOMPARE(list.verticalHeader()->count(), 1000000);
        // Every row has the same fixed height, so the last row matches the first.
        QCOMPARE(list.rowHeight(999999), list.rowHeight(0));

        paints.count = 0;
        model.asked = 0;
        list.scrollToBottom();
        QTRY_VERIFY(paints.count > 0);
        settled("at the bottom");
        // After scrolling, the row near the bottom of the viewport is within the last hundred.
        QVERIFY(list.rowAt(list.viewport()->height() - 2) > 999900);
    }
};

QTEST_MAIN(TstSpeedsChartList)
#include "tst_speedschartlist.moc"
