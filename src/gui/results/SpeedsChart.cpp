#include "results/SpeedsChart.h"

#include <QToolTip>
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

double IndexLabelTicker::getTickStep(const QCPRange &range)
{
    // Whole steps only: ticks fall on points, never between them.
    const double step = QCPAxisTicker::getTickStep(range);
    return step < 1 ? 1 : std::ceil(step);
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
    legend->setFont(f);
    legend->setTextColor(text);
    legend->setVisible(false);
    // Above the plot, not in a corner of it, where it hid the last points of the top
    // series: two entries a row, centred.
    axisRect()->insetLayout()->take(legend);
    plotLayout()->insertRow(0);
    plotLayout()->addElement(0, 0, legend);
    plotLayout()->setRowStretchFactor(0, 0.001);
    plotLayout()->setRowSpacing(0);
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
        QCPGraph *g = addGraph(xAxis, yAxis);
        g->setName(s.label);
        const QColor c = QColor::fromRgb(QRgb(s.color));
        g->setPen(QPen(c, 1));
        if (s.fill) {
            QColor fill = c;
            fill.setAlpha(60);
            g->setBrush(fill);
        }
        g->setLineStyle(s.drawAsLine ? QCPGraph::lsLine : QCPGraph::lsNone);
        // Style 1 draws a small circle on each point; 0 draws none.
        g->setScatterStyle(s.markerStyle == 0 ? QCPScatterStyle(QCPScatterStyle::ssNone)
                                              : QCPScatterStyle(QCPScatterStyle::ssCircle, 5));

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
    replot(rpQueuedReplot);
}

SpeedsChart::SeriesData SpeedsChart::DataFor(const ChartSeries &series) const
{
    const auto it = mSeriesData.constFind(series.label);
    if (it != mSeriesData.constEnd() && it->data->size() == series.values.size()) {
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
    QVector<QCPGraphData> points(series.values.size());
    for (qsizetype k = 0; k < series.values.size(); ++k) {
        const double v = series.values[k];
        points[k] = QCPGraphData(double(k), v);
        if (std::isfinite(v)) {
            d.lo = std::min(d.lo, v);
            d.hi = std::max(d.hi, v);
        }
    }
    d.data = QSharedPointer<QCPGraphDataContainer>::create();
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
        const auto &data = *g->data();
        for (auto it = data.findBegin(keyA, false), end = data.findEnd(keyB, false); it != end; ++it) {
            if (!std::isfinite(it->value))
                continue;
            const double dx = xAxis->coordToPixel(it->key) - pos.x();
            const double dy = yAxis->coordToPixel(it->value) - pos.y();
            const double d = dx * dx + dy * dy;
            // On a tie the series listed first wins.
            if (d < bestDist || (!best && d == bestDist)) {
                bestDist = d;
                best = g;
                bestKey = it->key;
                bestValue = it->value;
            }
        }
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
