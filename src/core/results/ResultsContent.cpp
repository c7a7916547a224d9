/*
 * Turns a capture table and the ticked check boxes into plain chart data, and works out where the
 * list and the chart go on the page. kSeriesRows links each check box to the label, the colour and
 * the table series it shows. Chart series share the table's arrays, and x-axis labels are made one
 * at a time only when asked for.
 */
#include "results/ResultsContent.h"

#include "text/NumberFormat.h"

namespace {

struct SeriesRow
{
    bool SeriesSelection::*ticked;
    const char *label;
    quint32 color;
    const QVector<double> ResultSpeedTableClass::*values;
};

// Series are charted in this order, whichever boxes are ticked.
constexpr SeriesRow kSeriesRows[] = {
    {&SeriesSelection::intervalSpeed, "Interval Speeds", 0x00FF00, &ResultSpeedTableClass::IntervalSpeeds},
    {&SeriesSelection::intervalAccel, "Interval Acceleration", 0x800080, &ResultSpeedTableClass::IntervalAccelerations},
    {&SeriesSelection::overallSpeed, "Overall Speeds", 0x0000FF, &ResultSpeedTableClass::OverallSpeeds},
    {&SeriesSelection::overallAccel, "Overall Acceleration", 0xFF0000, &ResultSpeedTableClass::OverallAccelerations},
};

} // namespace

QVector<double> CopyDoubleArray(const QVector<double> *array)
{
    QVector<double> copy;
    if (array)
        copy = QVector<double>(array->cbegin(), array->cend());
    return copy;
}

QString SpeedsChartXLabel(qsizetype k)
{
    // The point numbers start at 1. Example: k = 9 gives 10 × 0.99 / 25.4 ≈ 0.3898 inches.
    const double sample = static_cast<double>(k + 1);
    // The product first, then the division: the order shows in the last digit.
    const double inches = sample * 0.99 / 25.4;
    static const NumberFormat::Pattern pattern(QStringLiteral("0.000"));
    // The extra byte holds the inch mark that is appended after the number.
    char text[NumberFormat::kMaxChars + 1];
    char *end = NumberFormat::Append(inches, pattern, text, nullptr);
    *end++ = '"';
    return QString::fromLatin1(text, end - text);
}

QStringList ChartXLabels::toList() const
{
    QStringList labels;
    labels.reserve(mCount);
    for (qsizetype k = 0; k < mCount; ++k)
        labels.append(SpeedsChartXLabel(k));
    return labels;
}

ChartContent SpeedsChartContent(const ResultSpeedTableClass &table, SeriesSelection ticked)
{
    ChartContent content;
    content.showXAxis = true;
    content.showGrid = true;
    for (const SeriesRow &row : kSeriesRows) {
        if (!(ticked.*row.ticked))
            continue;
        ChartSeries series;
        series.label = QString::fromLatin1(row.label);
        series.color = row.color;
        series.fill = false;
        // Sample 0 is not charted; the table keeps it. The series shares the table's array.
        series.values = SeriesValues(table.*row.values, 1);
        series.drawAsLine = true;
        series.markerStyle = 1;
        content.series.append(std::move(series));
    }
    // The count comes from IntervalSpeeds even when that box is not ticked. For an empty table
    // this is -1, which ChartXLabels clamps to 0.
    content.xLabels = ChartXLabels(table.IntervalSpeeds.size() - 1);
    return content;
}

ListChartPlacement PlaceListAndChart(int listLeft, int connectButtonLeft, int columnCount)
{
    ListChartPlacement placement;
    // Example: listLeft 10, PBConnect at 700, 4 columns gives a list width of 240, a chart left of
    // 262 and a chart width of 700 − 262 − 15 = 423.
    placement.listWidth = columnCount * 60;
    placement.chartLeft = listLeft + placement.listWidth + 12;
    placement.chartWidth = connectButtonLeft - placement.chartLeft - 15;
    return placement;
}
