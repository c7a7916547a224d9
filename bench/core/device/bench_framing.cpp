// Framing of received text: bytes as the port delivers them, decoded as UTF-8
// and split into lines, as a window's link does on every read.
#include "device/LineFramer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {
struct Counter
{
    qsizetype lines = 0;
    qsizetype characters = 0;
};

void Feed(benchmark::State &state, const QByteArray &stream, qsizetype readSize)
{
    for (auto _ : state) {
        Counter counter;
        LineFramer framer([&](const QString &line) { ++counter.lines; counter.characters += line.size(); },
                          [&](const QString &) {});
        QStringDecoder decoder(QStringDecoder::Utf8);
        for (qsizetype at = 0; at < stream.size(); at += readSize)
            framer.Receive(QString(decoder.decode(QByteArrayView(stream).sliced(at, qMin(readSize, stream.size() - at)))));
        benchmark::DoNotOptimize(counter);
        benchmark::DoNotOptimize(framer.ReceiveBuffer().size());
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}

// 60-character lines, 4 KiB per read.
void BM_ShortLines4KiBReads(benchmark::State &state)
{
    const QByteArray line = QByteArray("Opto 0123 speed 45.678 ips, interval 1.234 ms, pin 3 ok ...").left(60) + '\n';
    QByteArray stream;
    while (stream.size() < 8 * 1024 * 1024)
        stream += line;
    Feed(state, stream, 4096);
}
BENCHMARK(BM_ShortLines4KiBReads)->Unit(benchmark::kMillisecond);

// One line of the given length, 64 bytes per read.
void BM_OneHugeLine64ByteReads(benchmark::State &state)
{
    QByteArray stream(state.range(0), 'x');
    stream += '\n';
    Feed(state, stream, 64);
}
BENCHMARK(BM_OneHugeLine64ByteReads)->Arg(5'000'000)->Arg(50'000'000)->Arg(100'000'000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // glibc gives blocks over 32 MB fresh pages from the kernel on every
    // allocation, smaller ones come back from the heap: without this the 50 MB
    // line alone would pay the kernel's page clearing on every iteration.
    // VANDREL_BENCH_FRESH_PAGES=1 measures with the default allocator.
    if (qEnvironmentVariableIntValue("VANDREL_BENCH_FRESH_PAGES") == 0) {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
