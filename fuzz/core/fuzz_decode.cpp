// Dataset lines as they could come from a device: any bytes. A line is either
// refused with a VandrelError or becomes a table that the list, the chart and
// the CSV writer can read at every index they use.
#include "log/VandrelError.h"
#include "results/CaptureDecoder.h"
#include "results/CsvExport.h"
#include "results/ResultsContent.h"
#include "results/SpeedsListModel.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void Exercise(const ResultSpeedTableClass &t)
{
    const qsizetype n = t.CaptureTimes.size();
    Check(n >= 2);
    Check(t.IntervalSpeeds.size() == n);
    Check(t.OverallSpeeds.size() >= n);
    Check(t.IntervalAccelerations.size() == n && t.OverallAccelerations.size() == n);
    for (qsizetype i = 0; i < n; ++i)
        Check(std::isfinite(t.IntervalAccelerations[i]) && std::isfinite(t.OverallAccelerations[i]));
    Check(t.IntervalAccelerations[0] == 0 && t.IntervalAccelerations[1] == 0 && t.OverallAccelerations[0] == 0
          && t.OverallAccelerations[1] == 0);

    const ChartContent chart = SpeedsChartContent(t, SeriesSelection{true, true, true, true});
    Check(chart.xLabels.size() == n - 1);
    Check(chart.series.size() == 4 && chart.series[0].values.size() == n - 1);

    auto shared = std::make_shared<ResultSpeedTableClass>(t);
    SpeedsListModel model;
    model.SetTable(shared);
    Check(model.rowCount() == n);
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            Check(!model.CellText(row, column).isEmpty());

    // The CSV lines that exist for every written series.
    const qsizetype lines = std::min({t.OpticalPins.size(), t.TimeDeltas.size(), t.CaptureTimes.size()});
    QByteArray text;
    for (qsizetype i = 0; i < lines; ++i)
        CsvExport::AppendSampleLine(text, t, i);
}

void Decode(const CaptureDecodeResult &result)
{
    if (result.isCapture())
        Exercise(*result.table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        Decode(DecodeCaptureDataset(bytes));
    } catch (const VandrelError &) {
    }
    // The same bytes as a link delivers them: decoded to text first.
    try {
        Decode(DecodeCaptureDataset(QString::fromUtf8(bytes)));
    } catch (const VandrelError &) {
    }
    return 0;
}
