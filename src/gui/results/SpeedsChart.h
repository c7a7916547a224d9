#pragma once

#include <QHash>
#include <qcustomplot.h>

#include "results/ResultsContent.h"

// X-axis ticks for a chart whose point k sits at x = k: picks a readable number of whole
// positions and shows label k under position k, made only for the ticks drawn. One label
// per sample would be unreadable and slow beyond a few dozen samples.
// The number of ticks follows the room: the axis length and the width of the labels in the
// axis' font, so that labels never run into each other.
class IndexLabelTicker : public QCPAxisTicker
{
public:
    void SetLabels(const ChartXLabels &labels) { mLabels = labels; }
    const ChartXLabels &Labels() const { return mLabels; }
    // Label under a tick position; empty off the list or between points.
    QString LabelAt(double tick) const;

    // The axis length in pixels and the labels' font that the next ticks are made for; no
    // length (0) leaves the count to the default.
    void SetRoom(int axisLength, const QFont &font);
    int AxisLength() const { return mAxisLength; }

    void generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision,
                  QVector<double> &ticks, QVector<double> *subTicks,
                  QVector<QString> *tickLabels) override;

protected:
    double getTickStep(const QCPRange &range) override;
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar,
                         int precision) override;

private:
    ChartXLabels mLabels;
    int mAxisLength = 0;
    QFont mFont;
};

// The speeds chart: one graph per series of the content, with legend, grid and a value
// pop-over on hover. Chart point k of every series lies at x = k and carries x label k.
class SpeedsChart : public QCustomPlot
{
    Q_OBJECT

public:
    explicit SpeedsChart(QWidget *parent = nullptr);

    // Replaces everything the chart shows.
    void ShowContent(const ChartContent &content);

    IndexLabelTicker &Ticker() { return *mTicker; }

    void SetPopoverEnabled(bool on) { mPopover = on; }
    bool PopoverEnabled() const { return mPopover; }
    // Pop-over text for the point nearest to a widget position ("series", x label, value
    // on three lines), or an empty text when no point lies within reach.
    QString HoverText(const QPointF &pos) const;

    static constexpr double kHoverReach = 10; // pixels
    // A series asks for a marker on each point; it is drawn only while neighbouring points
    // stand at least this far apart along the x axis. Closer, the markers merge into a
    // thick band that tells nothing, and at a million points drawing them takes seconds.
    static constexpr double kMarkerSpacing = 1.25; // pixels
    // Series longer than this are drawn from runs of points: 16,384 runs of up to four points.
    static constexpr qsizetype kDrawnRuns = 16384;
    static constexpr qsizetype kDrawnPointsAbove = 4 * kDrawnRuns;

protected:
    void updateLayout() override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Graph data of a series on show, kept so that showing the same values again (a
    // check box of the same capture) reuses it instead of rebuilding a million points.
    // Its points are the values: nothing else is kept to compare with.
    struct SeriesData
    {
        // What the graph draws: every point, or for a long series each short run's first,
        // last, lowest and highest point, which draw the same line at any width a screen
        // has, a run being far narrower than a pixel.
        QSharedPointer<QCPGraphDataContainer> data;
        // A long series' samples, shared with the capture rather than copied: the same
        // array again is the same values, since a capture never changes. Empty for a short
        // series, whose points are all in `data`.
        SeriesValues values;
        double lo = 0;
        double hi = 0;
    };
    SeriesData DataFor(const ChartSeries &series) const;
    // Two legend entries a row where they fit the chart's width, else one.
    void FitLegend();
    // The markers the series ask for, where their points stand apart at the chart's width.
    void FitMarkers();

    QSharedPointer<IndexLabelTicker> mTicker;
    QHash<QString, SeriesData> mSeriesData; // only the series shown
    bool mPopover = true;
};
