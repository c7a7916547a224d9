/*
 * Times NumberFormat and TraceTimeText on fixed sets of numbers: the CSV appender one value at a
 * time, as whole seven-value lines, on hard values and on huge doubles, and the pattern-based
 * Format with a pattern parsed once against one parsed on every call. Each value set is built once
 * per benchmark, before the timed loop, from a fixed seed, so every run formats the same numbers.
 * The loops index the sets with a mask one less than their power-of-two size, so the index wraps
 * and never leaves the data.
 */
#include "text/NumberFormat.h"
#include "log/Trace.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <cmath>
#include <vector>

namespace {

// Values like a capture's columns: whole microseconds, pins, speeds and
// accelerations with a few decimals, some negative.
std::vector<double> CaptureLikeValues()
{
    // A fixed seed makes every run format the same 65,536 values, which the 0xFFFF mask in the
    // loops indexes.
    QRandomGenerator rng(42);
    std::vector<double> v;
    v.reserve(1 << 16);
    for (int i = 0; i < (1 << 16); ++i) {
        // i % 7 cycles through seven column kinds. bounded(1, 3) yields 1 or 2. The time case
        // grows with i, up to about 65.5 million.
        switch (i % 7) {
        case 0: v.push_back(double(rng.bounded(1, 3))); break;                     // pin
        case 1: v.push_back(double(i) * 1000.0 + rng.bounded(1000)); break;        // time
        case 2: v.push_back(double(rng.bounded(5000))); break;                     // delta
        case 3: v.push_back(rng.generateDouble() * 30.0); break;                   // speed
        // (u − 0.5) × 2e5 lies between −100,000 and 100,000, so about half of these values are
        // negative.
        case 4: v.push_back((rng.generateDouble() - 0.5) * 2e5); break;            // acceleration
        case 5: v.push_back(rng.generateDouble() * 30.0); break;
        default: v.push_back((rng.generateDouble() - 0.5) * 2e5 / 3.0); break;
        }
    }
    return v;
}

// Hard cases: exact halves, huge and tiny magnitudes.
std::vector<double> SlowPathValues()
{
    QRandomGenerator rng(7);
    std::vector<double> v;
    for (int i = 0; i < 4096; ++i) {
        switch (i % 3) {
        // 0.0625 is exact in binary, so when such a value is rounded to fewer than four decimals
        // it lands exactly halfway between two results.
        case 0: v.push_back(double(rng.bounded(100000)) + 0.0625); break;
        case 1: v.push_back(rng.generateDouble() * 1e18); break;
        default: v.push_back(rng.generateDouble() * 1e-6); break;
        }
    }
    return v;
}

void BM_AppendCsv(benchmark::State &state)
{
    const auto values = CaptureLikeValues();
    // Every call writes from the start of buf, so only the lengths are added up.
    char buf[NumberFormat::kMaxChars];
    std::size_t i = 0, bytes = 0;
    for (auto _ : state) {
        // AppendCsv returns the position just past the last character it wrote, so end − buf is
        // the length of that value's text.
        char *end = NumberFormat::AppendCsv(values[i++ & 0xFFFF], buf);
        bytes += std::size_t(end - buf);
        benchmark::DoNotOptimize(buf);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_AppendCsv);

// A whole CSV line of seven values into one buffer, as the writer does.
void BM_AppendCsvLine(benchmark::State &state)
{
    const auto values = CaptureLikeValues();
    char line[8 * NumberFormat::kMaxChars];
    std::size_t i = 0;
    for (auto _ : state) {
        char *p = line;
        for (int k = 0; k < 7; ++k) {
            if (k) {
                *p++ = ',';
                *p++ = ' ';
            }
            p = NumberFormat::AppendCsv(values[i++ & 0xFFFF], p);
        }
        benchmark::DoNotOptimize(p);
    }
    // Counting every value as an item lets the time per item compare directly with BM_AppendCsv.
    state.SetItemsProcessed(state.iterations() * 7);
}
BENCHMARK(BM_AppendCsvLine);

void BM_AppendCsvSlowPath(benchmark::State &state)
{
    const auto values = SlowPathValues();
    char buf[NumberFormat::kMaxChars];
    std::size_t i = 0;
    for (auto _ : state) {
        // 0xFFF wraps the index within the 4,096 values.
        benchmark::DoNotOptimize(NumberFormat::AppendCsv(values[i++ & 0xFFF], buf));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendCsvSlowPath);

// The worst case: doubles of hundreds of whole digits, all of them printed.
void BM_AppendCsvHuge(benchmark::State &state)
{
    QRandomGenerator rng(11);
    std::vector<double> values;
    for (int i = 0; i < 4096; ++i)
        values.push_back(std::ldexp(1.0 + rng.generateDouble(), rng.bounded(900, 1024)));
    char buf[NumberFormat::kMaxChars];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NumberFormat::AppendCsv(values[i++ & 0xFFF], buf));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendCsvHuge);

void BM_FormatQString(benchmark::State &state, const char *pattern)
{
    const auto values = CaptureLikeValues();
    // The pattern is parsed once, outside the loop, so only the formatting is timed;
    // BM_FormatByPatternText is the same work with the parsing done on every call.
    const NumberFormat::Pattern parsed{QString::fromLatin1(pattern)};
    const QString comma = QStringLiteral(",");
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NumberFormat::Format(values[i++ & 0xFFFF], parsed, comma));
    }
    state.SetItemsProcessed(state.iterations());
}
// Each capture runs the same loop with a different pattern text, and the capture's name is added
// to the benchmark's reported name.
BENCHMARK_CAPTURE(BM_FormatQString, csv, "####.###");
BENCHMARK_CAPTURE(BM_FormatQString, list, "-0.00");
BENCHMARK_CAPTURE(BM_FormatQString, trace, "###,000");

// The convenience call parses the pattern and asks QLocale each time.
void BM_FormatByPatternText(benchmark::State &state)
{
    const auto values = CaptureLikeValues();
    const QString pattern = QStringLiteral("-0.00");
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NumberFormat::Format(values[i++ & 0xFFFF], pattern));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatByPatternText);

void BM_TraceTimeText(benchmark::State &state)
{
    // Stepping t by 17.3 gives every call a different value with a changing fraction, so no two
    // calls format the same number.
    double t = 123456.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TraceTimeText(t));
        t += 17.3;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TraceTimeText);

} // namespace

BENCHMARK_MAIN();
