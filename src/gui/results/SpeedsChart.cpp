#include "results/SpeedsChart.h"

#include <QFontMetrics>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

QString IndexLabelTicker::LabelAt(double tick) const
{
    const double k = std::round(tick);
    if (std::abs(tick - k) > 1e-6 || k < 0 || k >= double(mLabels.size()))
        return QString();
    return mLabels[qsizetype(k)];
}

namespace {

// The next step of 1, 2, 5 times a power of ten above `step`: whole, readable and growing.
double NextWholeStep(double step)
{
    const double magnitude = std::pow(10.0, std::floor(std::log10(std::max(step, 1.0))));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude > step)
            return m * magnitude;
    return 10 * magnitude;
}

// An empty legend has no columns, and a grid without columns is as narrow as its margins:
// above the plot, in the plot's column, it would hold the plot to that width.
class ChartLegend final : public QCPLegend
{
public:
    QSize maximumOuterSizeHint() const override
    {
        QSize size = QCPLegend::maximumOuterSizeHint();
        size.setWidth(QWIDGETSIZE_MAX);
        return size;
    }
};

// The points of each run of `points` (sorted by key) that a line through all of them shows:
// its first and last (where it meets its neighbours), its lowest and highest, and its first
// gap (a value that is not a number), in their order.
QVector<QCPGraphData> Runs(const SeriesValues &points)
{
    const qsizetype n = points.size();
    const qsizetype run = (n + SpeedsChart::kDrawnRuns - 1) / SpeedsChart::kDrawnRuns;
    QVector<QCPGraphData> kept;
    kept.reserve(5 * SpeedsChart::kDrawnRuns);
    for (qsizetype begin = 0; begin < n; begin += run) {
        const qsizetype end = std::min(n, begin + run);
        qsizetype lo = -1, hi = -1, gap = -1;
        for (qsizetype i = begin; i < end; ++i) {
            const double v = points[i];
            if (std::isnan(v)) {
                if (gap < 0)
                    gap = i;
                continue;
            }
            if (lo < 0 || v < points[lo])
                lo = i;
            if (hi < 0 || v > points[hi])
                hi = i;
        }
        qsizetype picks[] = {begin, lo, hi, gap, end - 1};
        std::sort(std::begin(picks), std::end(picks));
        qsizetype last = -1;
        for (qsizetype i : picks) {
            if (i < 0 || i == last)
                continue;
            kept.append(QCPGraphData(double(i), points[i]));
            last = i;
        }
    }
    return kept;
}

// A series' graph that remembers the marker asked for while it draws none: the legend shows
// the series as asked, whatever the density of its points.
class SeriesGraph final : public QCPGraph
{
public:
    SeriesGraph(QCPAxis *x, QCPAxis *y, const QCPScatterStyle &marker) : QCPGraph(x, y), mMarker(marker)
    {
        setScatterStyle(marker);
    }
    // Draws the marker asked for on the points, or none.
    void DrawMarkers(bool on) { setScatterStyle(on ? mMarker : QCPScatterStyle(QCPScatterStyle::ssNone)); }

protected:
    void drawLegendIcon(QCPPainter *painter, const QRectF &rect) const override
    {
        QCPGraph::drawLegendIcon(painter, rect);
        if (scatterStyle().isNone() && !mMarker.isNone()) {
            applyScattersAntialiasingHint(painter);
            mMarker.applyTo(painter, pen());
            mMarker.drawShape(painter, rect.center());
        }
    }

private:
    QCPScatterStyle mMarker;
};

} // namespace

void IndexLabelTicker::SetRoom(int axisLength, const QFont &font)
{
    mAxisLength = std::max(0, axisLength);
    mFont = font;
}

double IndexLabelTicker::getTickStep(const QCPRange &range)
{
    // Whole steps only: ticks fall on points, never between them.
    const double step = QCPAxisTicker::getTickStep(range);
    return step < 1 ? 1 : std::ceil(step);
}

void IndexLabelTicker::generate(const QCPRange &range, const QLocale &locale, QChar formatChar,
                                int precision, QVector<double> &ticks, QVector<double> *subTicks,
                                QVector<QString> *tickLabels)
{
    if (mAxisLength <= 0 || range.size() <= 0) {
        QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, tickLabels);
        return;
    }
    const QFontMetrics metrics(mFont);
    const double pixelsPerPoint = mAxisLength / range.size();
    // Two digits between neighbours at the least; a label's width again between them where
    // there is room.
    const int gap = 2 * metrics.horizontalAdvance(QLatin1Char('0'));
    const auto widthOf = [&](const QString &text) { return metrics.horizontalAdvance(text); };

    // The labels grow along the axis: those at its ends tell how wide they run.
    const double last = double(mLabels.size()) - 1;
    const int ends = std::max(widthOf(LabelAt(std::clamp(std::ceil(range.lower), 0.0, std::max(last, 0.0)))),
                              widthOf(LabelAt(std::clamp(std::floor(range.upper), 0.0, std::max(last, 0.0)))));
    setTickCount(std::clamp(int(mAxisLength / double(2 * std::max(ends, 1) + gap)), 2, 50));
    double step = getTickStep(range);

    // Then the labels picked decide: a larger step until neighbours stand apart.
    QVector<QString> labels;
    for (int round = 0; round < 64; ++round) {
        ticks = createTickVector(step, range);
        trimTicks(range, ticks, false);
        labels = createLabelVector(ticks, locale, formatChar, precision);
        int widest = 0;
        for (const QString &label : std::as_const(labels))
            widest = std::max(widest, widthOf(label));
        if (ticks.size() < 2 || step * pixelsPerPoint >= widest + gap)
            break;
        step = NextWholeStep(step);
    }
    if (subTicks)
        *subTicks = ticks.isEmpty() ? QVector<double>()
                                    : createSubTickVector(getSubTickCount(step), ticks);
    if (subTicks)
        trimTicks(range, *subTicks, false);
    if (tickLabels)
        *tickLabels = labels;
}

QString IndexLabelTicker::getTickLabel(double tick, const QLocale &, QChar, int)
{
    return LabelAt(tick);
}

SpeedsChart::SpeedsChart(QWidget *parent)
    : QCustomPlot(parent), mTicker(new IndexLabelTicker)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true); // the pop-over follows the pointer without a button held
    setBackground(Qt::white);

    QFont f = font();
    f.setPointSize(11);
    const QColor text(Qt::black);
    const QPen grid(QColor(0xA6, 0xA6, 0xA6), 0, Qt::DotLine);
    for (QCPAxis *axis : {xAxis, yAxis}) {
        axis->setTickLabelFont(f);
        axis->setLabelFont(f);
        axis->setTickLabelColor(text);
        axis->setLabelColor(text);
        axis->grid()->setPen(grid);
    }
    xAxis->setTicker(mTicker);
    // Above the plot, not in a corner of it, where it hid the last points of the top
    // series: two entries a row where they fit. A legend of our own there, one that never
    // holds the plot to its width.
    axisRect()->insetLayout()->take(legend);
    delete legend;
    legend = new ChartLegend;
    plotLayout()->insertRow(0);
    plotLayout()->addElement(0, 0, legend);
    plotLayout()->setRowStretchFactor(0, 0.001);
    plotLayout()->setRowSpacing(0);
    legend->setFont(f);
    legend->setTextColor(text);
    legend->setVisible(false);
    legend->setFillOrder(QCPLegend::foColumnsFirst);
    legend->setWrap(2);
    legend->setBorderPen(Qt::NoPen);
    legend->setLayer(QStringLiteral("legend"));
    legend->setMargins(QMargins(4, 2, 4, 0));
}

void SpeedsChart::ShowContent(const ChartContent &content)
{
    clearGraphs();
    mTicker->SetLabels(content.xLabels);
    xAxis->setVisible(content.showXAxis);
    xAxis->grid()->setVisible(content.showGrid);
    yAxis->grid()->setVisible(content.showGrid);

    qsizetype points = content.xLabels.size();
    QHash<QString, SeriesData> shown;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const ChartSeries &s : content.series) {
        // Style 1 draws a small circle on each point; 0 draws none.
        QCPGraph *g = new SeriesGraph(xAxis, yAxis, s.markerStyle == 0 ? QCPScatterStyle(QCPScatterStyle::ssNone)
                                                                        : QCPScatterStyle(QCPScatterStyle::ssCircle, 5));
        g->setName(s.label);
        const QColor c = QColor::fromRgb(QRgb(s.color));
        g->setPen(QPen(c, 1));
        if (s.fill) {
            QColor fill = c;
            fill.setAlpha(60);
            g->setBrush(fill);
        }
        g->setLineStyle(s.drawAsLine ? QCPGraph::lsLine : QCPGraph::lsNone);

        const SeriesData d = DataFor(s);
        shown.insert(s.label, d);
        g->setData(d.data);
        lo = std::min(lo, d.lo);
        hi = std::max(hi, d.hi);
        points = std::max(points, s.values.size());
    }
    // Series no longer shown let go of their points.
    mSeriesData = std::move(shown);
    legend->setVisible(graphCount() > 0);

    xAxis->setRange(-0.5, std::max<double>(double(points) - 1, 0) + 0.5);
    if (lo > hi) {
        yAxis->setRange(0, 1);
    } else {
        const double pad = hi > lo ? (hi - lo) * 0.05 : std::max(std::abs(hi) * 0.05, 1.0);
        yAxis->setRange(lo - pad, hi + pad);
    }
    FitMarkers();
    replot(rpQueuedReplot);
}

void SpeedsChart::updateLayout()
{
    FitLegend();
    // Ticks are made at the start of a layout, for the axis length the last one left; when
    // this one changes that length, once more, so that the labels fit the axis as drawn.
    for (int pass = 0; pass < 3; ++pass) {
        const int length = axisRect()->width();
        mTicker->SetRoom(length, xAxis->tickLabelFont());
        QCustomPlot::updateLayout();
        if (axisRect()->width() == length)
            break;
    }
    FitMarkers();
}

void SpeedsChart::FitMarkers()
{
    // Point k lies at x = k: one unit of the x axis is the distance between neighbours.
    // Before the first layout there is no width to tell by: the first layout decides.
    const double units = xAxis->range().size();
    const int width = axisRect()->width();
    const bool apart = width <= 0 || units <= 0 || width / units >= kMarkerSpacing;
    for (int i = 0; i < graphCount(); ++i)
        if (auto *g = dynamic_cast<SeriesGraph *>(graph(i)))
            g->DrawMarkers(apart);
}

void SpeedsChart::FitLegend()
{
    const int count = legend->itemCount();
    if (count == 0)
        return;
    // Column widths as the legend would lay out two entries a row, filled row by row.
    int columns[2] = {0, 0};
    // The count is of the grid's cells: an odd number of entries leaves one empty.
    for (int i = 0; i < count; ++i)
        if (const QCPAbstractLegendItem *item = legend->item(i))
            columns[i % 2] = std::max(columns[i % 2], item->minimumOuterSizeHint().width());
    const QMargins m = legend->margins();
    const int twoWide = columns[0] + columns[1] + legend->columnSpacing() + m.left() + m.right();
    const int room = viewport().width() - plotLayout()->margins().left() - plotLayout()->margins().right();
    const int wrap = count > 1 && twoWide <= room ? 2 : 1;
    if (wrap != legend->wrap()) {
        legend->setWrap(wrap);
        legend->setFillOrder(QCPLegend::foColumnsFirst, true);
    }
}

SpeedsChart::SeriesData SpeedsChart::DataFor(const ChartSeries &series) const
{
    const auto it = mSeriesData.constFind(series.label);
    if (it != mSeriesData.constEnd() && !it->values.isEmpty()) {
        if (it->values.begin() == series.values.begin() && it->values.size() == series.values.size())
            return *it;
    } else if (it != mSeriesData.constEnd() && it->data->size() == series.values.size()) {
        // Bitwise, so that a series holding NaN still matches itself.
        bool same = true;
        auto point = it->data->constBegin();
        for (qsizetype k = 0; same && k < series.values.size(); ++k, ++point)
            same = std::memcmp(&point->value, &series.values[k], sizeof(double)) == 0;
        if (same)
            return *it;
    }
    SeriesData d;
    d.lo = std::numeric_limits<double>::infinity();
    d.hi = -d.lo;
    d.data = QSharedPointer<QCPGraphDataContainer>::create();
    if (series.values.size() > kDrawnPointsAbove) {
        for (const double v : series.values) {
            if (std::isfinite(v)) {
                d.lo = std::min(d.lo, v);
                d.hi = std::max(d.hi, v);
            }
        }
        d.values = series.values;
        d.data->set(Runs(series.values), true);
        return d;
    }
    QVector<QCPGraphData> points(series.values.size());
    for (qsizetype k = 0; k < series.values.size(); ++k) {
        const double v = series.values[k];
        points[k] = QCPGraphData(double(k), v);
        if (std::isfinite(v)) {
            d.lo = std::min(d.lo, v);
            d.hi = std::max(d.hi, v);
        }
    }
    d.data->set(points, true);
    return d;
}

QString SpeedsChart::HoverText(const QPointF &pos) const
{
    const QCPGraph *best = nullptr;
    double bestKey = 0, bestValue = 0;
    double bestDist = kHoverReach * kHoverReach;
    double keyA = xAxis->pixelToCoord(pos.x() - kHoverReach);
    double keyB = xAxis->pixelToCoord(pos.x() + kHoverReach);
    if (keyA > keyB)
        std::swap(keyA, keyB);
    for (int i = 0; i < graphCount(); ++i) {
        const QCPGraph *g = graph(i);
        if (!g->visible())
            continue;
        const auto consider = [&](double key, double value) {
            if (!std::isfinite(value))
                return;
            const double dx = xAxis->coordToPixel(key) - pos.x();
            const double dy = yAxis->coordToPixel(value) - pos.y();
            const double d = dx * dx + dy * dy;
            // On a tie the series listed first wins.
            if (d < bestDist || (!best && d == bestDist)) {
                bestDist = d;
                best = g;
                bestKey = key;
                bestValue = value;
            }
        };
        // Every point of the series, not only those drawn: point k lies at x = k.
        const auto series = mSeriesData.constFind(g->name());
        if (series != mSeriesData.constEnd() && !series->values.isEmpty()) {
            const SeriesValues &values = series->values;
            const qsizetype last = values.size() - 1;
            const qsizetype from = qsizetype(std::clamp(std::ceil(keyA), 0.0, double(last)));
            const qsizetype to = qsizetype(std::clamp(std::floor(keyB), 0.0, double(last)));
            for (qsizetype k = from; k <= to && keyB >= 0 && keyA <= double(last); ++k)
                consider(double(k), values[k]);
            continue;
        }
        const auto &data = *g->data();
        for (auto it = data.findBegin(keyA, false), end = data.findEnd(keyB, false); it != end; ++it)
            consider(it->key, it->value);
    }
    if (!best)
        return QString();
    QString x = mTicker->LabelAt(bestKey);
    if (x.isEmpty())
        x = QString::number(bestKey);
    return best->name() + QLatin1Char('\n') + x + QLatin1Char('\n') + QString::number(bestValue, 'f', 2);
}

void SpeedsChart::mouseMoveEvent(QMouseEvent *event)
{
    QCustomPlot::mouseMoveEvent(event);
    if (!mPopover)
        return;
    const QString text = HoverText(event->position());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
}

void SpeedsChart::leaveEvent(QEvent *event)
{
    QToolTip::hideText();
    QCustomPlot::leaveEvent(event);
}
