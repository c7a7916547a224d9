// Peak heap while decoding a capture, against the size of its JSON text and
// of the finished table. Counts every malloc of the process (Qt included) by
// standing in for the C allocator.
#include "results/CaptureDecoder.h"

#include "CaptureText.h"

#include <QJsonDocument>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);
}

namespace {
std::atomic<long long> gCurrent{0};
std::atomic<long long> gPeak{0};

void *Counted(void *p)
{
    if (p) {
        const long long now = gCurrent += (long long)malloc_usable_size(p);
        long long peak = gPeak.load();
        while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
        }
    }
    return p;
}
void Uncount(void *p)
{
    if (p)
        gCurrent -= (long long)malloc_usable_size(p);
}
} // namespace

extern "C" {
void *malloc(size_t n) { return Counted(__libc_malloc(n)); }
void *calloc(size_t n, size_t m) { return Counted(__libc_calloc(n, m)); }
void free(void *p)
{
    Uncount(p);
    __libc_free(p);
}
void *realloc(void *p, size_t n)
{
    const long long before = p ? (long long)malloc_usable_size(p) : 0;
    void *q = __libc_realloc(p, n);
    if (q || n == 0)
        gCurrent -= before;
    return Counted(q);
}
void *memalign(size_t a, size_t n) { return Counted(__libc_memalign(a, n)); }
void *aligned_alloc(size_t a, size_t n) { return Counted(__libc_memalign(a, n)); }
int posix_memalign(void **out, size_t a, size_t n)
{
    void *p = Counted(__libc_memalign(a, n));
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
void *valloc(size_t n) { return Counted(__libc_memalign(4096, n)); }
}

int main(int argc, char **)
{
    if (argc > 1) {
        // Where the peak comes from: the parse alone, UTF-8 copy included.
        for (int n : {100000, 1000000}) {
            const QString text = CaptureJson(n);
            const long long base = gCurrent.load();
            gPeak = base;
            long long kept;
            {
                const QByteArray utf8 = text.toUtf8();
                const QJsonDocument document = QJsonDocument::fromJson(utf8);
                kept = gCurrent.load() - base - utf8.capacity();
            }
            std::printf("%10d parse peak %.2f MB, document kept %.2f MB\n", n, (gPeak.load() - base) / 1e6, kept / 1e6);
        }
        return 0;
    }
    std::printf("%10s %12s %12s %14s %14s %10s\n", "samples", "json MB", "table MB", "peak extra MB", "limit MB", "peak/json");
    for (int n : {1000, 100000, 1000000}) {
        const QString text = CaptureJson(n);
        const double jsonBytes = double(text.size()); // ASCII: one byte a character in UTF-8
        const long long base = gCurrent.load();
        gPeak = base;
        double tableBytes = 0;
        {
            const CaptureDecodeResult result = DecodeCaptureDataset(text);
            const ResultSpeedTableClass &t = *result.table;
            for (const QVector<double> *s : {&t.CaptureTimes, &t.OpticalPins, &t.TimeDeltas, &t.IntervalSpeeds,
                                             &t.IntervalSpeedDeltas, &t.OverallSpeeds, &t.IntervalAccelerations,
                                             &t.OverallAccelerations})
                tableBytes += double(s->size()) * sizeof(double);
        }
        const double peakExtra = double(gPeak.load() - base);
        const double limit = 3 * jsonBytes + tableBytes;
        std::printf("%10d %12.2f %12.2f %14.2f %14.2f %10.2f\n", n, jsonBytes / 1e6, tableBytes / 1e6, peakExtra / 1e6,
                    limit / 1e6, peakExtra / (jsonBytes + 0.0));
    }
    return 0;
}
