// Framing of received text: bytes as the port delivers them, decoded as UTF-8
// and split into lines, as a window's link does on every read.
#include "device/LineFramer.h"
#include "device/Utf8StreamDecoder.h"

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
                          [&](QByteArrayView) {}, [](std::vector<std::exception_ptr>) {});
        Utf8StreamDecoder decoder;
        // Each read a fresh array, as the port hands it over.
        for (qsizetype at = 0; at < stream.size(); at += readSize)
            framer.Receive(decoder.Repair(stream.mid(at, readSize)));
        benchmark::DoNotOptimize(counter);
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
// Decoding alone, 4 KiB per read: Qt's stateful decoder against the link's own.
QByteArray DecodeStream(bool mixed)
{
    const QByteArray line = mixed ? QByteArray("Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC 12.50 \xF0\x9F\x98\x80 Stra\xC3\x9F\x65 \xC3\xA9t\xC3\xA9\n")
                                  : QByteArray("Opto 0123 speed 45.678 ips, interval 1.234 ms, pin 3 ok ...").left(60) + '\n';
    QByteArray stream;
    while (stream.size() < 8 * 1024 * 1024)
        stream += line;
    return stream;
}

template <typename Decode>
void DecodeReads(benchmark::State &state, const QByteArray &stream, Decode decode)
{
    for (auto _ : state) {
        qsizetype characters = 0;
        for (qsizetype at = 0; at < stream.size(); at += 4096)
            characters += decode(QByteArray::fromRawData(stream.constData() + at,
                                                         qMin<qsizetype>(4096, stream.size() - at))).size();
        benchmark::DoNotOptimize(characters);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}

void BM_DecodeQStringDecoder(benchmark::State &state)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    DecodeReads(state, DecodeStream(state.range(0)), [&](const QByteArray &b) { return QString(decoder.decode(b)); });
}
BENCHMARK(BM_DecodeQStringDecoder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DecodeUtf8StreamDecoder(benchmark::State &state)
{
    // To text the way the link's bytes become a console line's text.
    Utf8StreamDecoder decoder;
    DecodeReads(state, DecodeStream(state.range(0)),
                [&](const QByteArray &b) { return Utf8StreamDecoder::FromValid(decoder.Repair(b)); });
}
BENCHMARK(BM_DecodeUtf8StreamDecoder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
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
