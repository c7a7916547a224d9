// Capture results at 1,000, 100,000 and 1,000,000 samples: decoding the JSON
// text, resetting the list model, building the chart content, writing the CSV.
#include "results/CaptureDecoder.h"
#include "results/CsvExport.h"
#include "results/ResultsContent.h"
#include "results/SpeedsListModel.h"

#include "CaptureText.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Applied to every benchmark here: each runs at 1,000, 100,000 and 1,000,000 samples and reports
// in milliseconds.
void Sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

// Setup outside the timed loops: decodes the UTF-8 capture text of n samples and keeps only the
// table.
ResultSpeedTablePtr Table(int n)
{
    return DecodeCaptureDataset(CaptureJsonUtf8(n)).table;
}

void BM_Decode(benchmark::State &state)
{
    // The text is built once, before the loop, so only the decoding is timed.
    const QString text = CaptureJson(int(state.range(0)));
    for (auto _ : state) {
        CaptureDecodeResult result = DecodeCaptureDataset(text);
        benchmark::DoNotOptimize(result.table->OverallAccelerations.constData());
    }
    // Both the counter and the byte rate count the QString's length in code units, per iteration
    // for the rate.
    state.counters["json_MB"] = double(text.size()) / 1e6;
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Decode)->Apply(Sizes);

// The parse alone, to tell QJsonDocument's share from the conversion's.
void BM_DecodeParseOnly(benchmark::State &state)
{
    const QString text = CaptureJson(int(state.range(0)));
    for (auto _ : state) {
        // The UTF-8 conversion is timed together with the parse.
        const QByteArray utf8 = text.toUtf8();
        QJsonDocument document = QJsonDocument::fromJson(utf8);
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_DecodeParseOnly)->Apply(Sizes);

// A reset plus the cells a 40-row view formats.
void BM_ListModelReset(benchmark::State &state)
{
    const ResultSpeedTablePtr table = Table(int(state.range(0)));
    SpeedsListModel model;
    for (auto _ : state) {
        // Clearing first makes each pass go from no table to the full one, rather than setting the
        // table the model already holds.
        model.SetTable(nullptr);
        model.SetTable(table);
        // 40 rows by 4 columns: 160 data calls a pass, the cells a visible view would format.
        for (int row = 0; row < 40; ++row)
            for (int column = 0; column < 4; ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
    }
}
BENCHMARK(BM_ListModelReset)->Apply(Sizes);

void BM_ChartContent(benchmark::State &state)
{
    const ResultSpeedTablePtr table = Table(int(state.range(0)));
    for (auto _ : state) {
        // All four series selected.
        ChartContent content = SpeedsChartContent(*table, SeriesSelection{true, true, true, true});
        benchmark::DoNotOptimize(content.series.constData());
    }
}
BENCHMARK(BM_ChartContent)->Apply(Sizes);

void BM_CsvWrite(benchmark::State &state)
{
    const ResultSpeedTablePtr table = Table(int(state.range(0)));
    QTemporaryDir dir;
    // The file lives in the temporary folder, rewritten each iteration and removed with the
    // folder.
    const QString path = dir.filePath("Vandrel Data.csv");
    for (auto _ : state) {
        if (CsvExport::WriteCSVFile(path, *table) != CsvExport::WriteResult::Written)
            state.SkipWithError("not written");
    }
    // The size of the last file written.
    state.counters["csv_MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_CsvWrite)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
