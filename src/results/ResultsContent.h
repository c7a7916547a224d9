#pragma once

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
