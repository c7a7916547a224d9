// Capture results at 1,000, 100,000 and 1,000,000 samples: decoding the JSON
// text (against a bare simdjson parse), resetting the list model, building the
// chart content, writing the CSV.
#include "results/CaptureDecoder.h"
#include "results/CsvExport.h"
#include "results/ResultsContent.h"
#include "results/SpeedsListModel.h"

#include "CaptureText.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <vector>

namespace {

// Sizes registers each benchmark below, through Apply(Sizes), once for each sample count, and
// reports times in milliseconds.
void Sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

// Table builds the table once, before a benchmark's timed loop, so the list-model, chart and CSV
// benchmarks time only their own work and not the decoding.
ResultSpeedTablePtr Table(int n)
{
    return DecodeCaptureDataset(CaptureJsonUtf8(n)).table;
}

void BM_Decode(benchmark::State &state)
{
    // The text is handed over as a QString, unlike BM_DecodeUtf8, which passes the same characters
    // as UTF-8 bytes.
    const QString text = CaptureJson(int(state.range(0)));
    for (auto _ : state) {
        CaptureDecodeResult result = DecodeCaptureDataset(text);
        // Using a pointer into the last series keeps the compiler from dropping the decode as
        // unused.
        benchmark::DoNotOptimize(result.table->OverallAccelerations.constData());
    }
    // The generated text is all ASCII, so its character count equals its UTF-8 byte count and
    // json_MB compares directly with the other benchmarks.
    state.counters["json_MB"] = double(text.size()) / 1e6;
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Decode)->Apply(Sizes);

// The floor: simdjson On-Demand parsing the same UTF-8 text into six vectors,
// the text padded beforehand and the parser reused, nothing checked beyond
// what On Demand reads.
void BM_BareOnDemand(benchmark::State &state)
{
    const QByteArray utf8 = CaptureJsonUtf8(int(state.range(0)));
    // The copy with simdjson's padding is made once here, outside the timed loop.
    const simdjson::padded_string padded(utf8.constData(), size_t(utf8.size()));
    simdjson::ondemand::parser parser;
    const char *const keys[] = {"CaptureTime", "OpticalPin", "TimeDelta", "IntervalSpeed", "IntervalSpeedDelta",
                                "OverallSpeed"};
    for (auto _ : state) {
        // The vectors start empty on every iteration and are not reserved, so their growth by
        // push_back is part of the measured time.
        std::vector<double> series[6];
        simdjson::ondemand::document doc = parser.iterate(padded);
        simdjson::ondemand::object object = doc.get_object();
        // Fields are read in document order; a key that matches none of the six names, such as
        // DatasetType, is skipped without reading its value.
        for (auto field : object) {
            const std::string_view key = field.unescaped_key();
            for (int i = 0; i < 6; ++i) {
                if (key == keys[i]) {
                    for (double v : field.value().get_array())
                        series[i].push_back(v);
                }
            }
        }
        benchmark::DoNotOptimize(series[5].data());
    }
    state.SetBytesProcessed(state.iterations() * utf8.size());
}
BENCHMARK(BM_BareOnDemand)->Apply(Sizes);

// From the UTF-8 bytes (what the fuzzers and files give), no conversion.
void BM_DecodeUtf8(benchmark::State &state)
{
    const QByteArray utf8 = CaptureJsonUtf8(int(state.range(0)));
    for (auto _ : state) {
        CaptureDecodeResult result = DecodeCaptureDataset(utf8);
        benchmark::DoNotOptimize(result.table->OverallAccelerations.constData());
    }
    state.SetBytesProcessed(state.iterations() * utf8.size());
}
BENCHMARK(BM_DecodeUtf8)->Apply(Sizes);

// A reset plus the cells a 40-row view formats.
void BM_ListModelReset(benchmark::State &state)
{
    const ResultSpeedTablePtr table = Table(int(state.range(0)));
    SpeedsListModel model;
    for (auto _ : state) {
        // Clearing to null and then setting the table makes every iteration a change from empty to
        // the full table.
        model.SetTable(nullptr);
        model.SetTable(table);
        // 40 rows by 4 columns gives 160 data() calls per iteration.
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
        // All four series are selected, so the content holds every series the chart can show.
        ChartContent content = SpeedsChartContent(*table, SeriesSelection{true, true, true, true});
        benchmark::DoNotOptimize(content.series.constData());
    }
}
BENCHMARK(BM_ChartContent)->Apply(Sizes);

void BM_CsvWrite(benchmark::State &state)
{
    const ResultSpeedTablePtr table = Table(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath("Vandrel Data.csv");
    for (auto _ : state) {
        // Every iteration rewrites the same file; any result other than Written marks the
        // benchmark as failed.
        if (CsvExport::WriteCSVFile(path, *table) != CsvExport::WriteResult::Written)
            state.SkipWithError("not written");
    }
    // The size comes from the file left by the last write.
    state.counters["csv_MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_CsvWrite)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
