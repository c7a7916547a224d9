#pragma once

#include "results/ResultSpeedTable.h"

#include <QStringList>
#include <QVector>

// What the speeds chart shows: plain data the chart widget draws.
struct ChartSeries
{
    QString label;
    quint32 color = 0;      // 0xRRGGBB
    bool fill = false;
    bool drawAsLine = true;
    int markerStyle = 1;    // style 1 of the chart's end-point styles
    QVector<double> values; // from sample 1 on
};

struct ChartContent
{
    QVector<ChartSeries> series;
    QStringList xLabels; // label k belongs to chart point k (sample k + 1)
    bool showXAxis = true;
    bool showGrid = true;
};

// The ticked state of the four series check boxes of the capture-results page.
struct SeriesSelection
{
    bool intervalSpeed = false; // CBIntervalSpeed
    bool intervalAccel = false; // CBIntervalAccel
    bool overallSpeed = false;  // CBOverallSpeed
    bool overallAccel = false;  // CBOverallAccel
};

// The chart of a table: the ticked series in their fixed order, each without
// sample 0, and one x-axis label per sample from sample 1 on (counted by
// IntervalSpeeds, whatever is ticked).
ChartContent SpeedsChartContent(const ResultSpeedTableClass &table, SeriesSelection ticked);

// Label of chart point k (sample k + 1): (k + 1) * 0.99 / 25.4 as "0.000", then
// the inch mark. Exposed so a chart can look labels up by index.
QString SpeedsChartXLabel(qsizetype k);

// The labels of points 0 to count - 1. They depend on the count alone, so the list of
// the last count asked for is kept: every check-box change of one capture asks again.
QStringList SpeedsChartXLabels(qsizetype count);

// A new array with the same values; an absent array gives an empty one.
QVector<double> CopyDoubleArray(const QVector<double> *array);

// Where the list and the chart go on the capture-results page: the list is 60
// pixels per column wide, the chart starts 12 pixels right of it and ends 15
// pixels left of PBConnect.
struct ListChartPlacement
{
    int listWidth = 0;
    int chartLeft = 0;
    int chartWidth = 0;
};
ListChartPlacement PlaceListAndChart(int listLeft, int connectButtonLeft, int columnCount = 4);
