#pragma once

#include "results/ResultSpeedTable.h"

#include <QStringList>
#include <QVector>

#include <algorithm>

// The values of a chart series: the samples of one of the table's series from a given index
// on. The table's array is shared, not copied (the table never changes), so the chart's
// own points are the only copy of a series that is shown.
class SeriesValues
{
public:
    SeriesValues() = default;
    explicit SeriesValues(QVector<double> samples, qsizetype from = 0)
        : mSamples(std::move(samples)), mFrom(qBound<qsizetype>(0, from, mSamples.size()))
    {
    }

    qsizetype size() const { return mSamples.size() - mFrom; }
    bool isEmpty() const { return size() == 0; }
    const double &operator[](qsizetype k) const { return mSamples[mFrom + k]; }
    const double *begin() const { return mSamples.constData() + mFrom; }
    const double *end() const { return mSamples.constData() + mSamples.size(); }
    // A copy of the values, for whoever needs an array of its own.
    QVector<double> toVector() const { return QVector<double>(begin(), end()); }

    friend bool operator==(const SeriesValues &a, const SeriesValues &b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    QVector<double> mSamples;
    qsizetype mFrom = 0;
};

// What the speeds chart shows: plain data the chart widget draws.
struct ChartSeries
{
    QString label;
    quint32 color = 0;      // 0xRRGGBB
    bool fill = false;
    bool drawAsLine = true;
    int markerStyle = 1;    // style 1 of the chart's end-point styles
    SeriesValues values;    // from sample 1 on
};

// Label of chart point k (sample k + 1): (k + 1) * 0.99 / 25.4 as "0.000", then
// the inch mark.
QString SpeedsChartXLabel(qsizetype k);

// The x-axis labels of a chart: label k is made when asked for, so a capture of
// a million samples holds no million texts.
class ChartXLabels
{
public:
    ChartXLabels() = default;
    explicit ChartXLabels(qsizetype count) : mCount(count < 0 ? 0 : count) {}

    qsizetype size() const { return mCount; }
    bool isEmpty() const { return mCount == 0; }
    QString operator[](qsizetype k) const { return SpeedsChartXLabel(k); }
    QStringList toList() const;
    bool operator==(const ChartXLabels &) const = default;

private:
    qsizetype mCount = 0;
};

struct ChartContent
{
    QVector<ChartSeries> series;
    ChartXLabels xLabels; // label k belongs to chart point k (sample k + 1)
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
// IntervalSpeeds, whatever is ticked). The series share the table's arrays.
ChartContent SpeedsChartContent(const ResultSpeedTableClass &table, SeriesSelection ticked);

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
