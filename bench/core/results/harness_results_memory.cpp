// Memory added while decoding a capture, against the size of its UTF-8 text
// and of the finished table: the heap (every malloc of the process, Qt
// included, counted by standing in for the C allocator; blocks count whole,
// touched or not) and the resident peak the kernel reports (VmHWM, reset
// through /proc/self/clear_refs).
#include "results/CaptureDecoder.h"

#include "CaptureText.h"


#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

extern "C" {
// glibc's own allocator entry points; the replacements below forward to them so that they never
// call themselves.
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);
}

namespace {
// gCurrent holds the usable bytes of all live blocks; gPeak holds the highest value of gCurrent
// since main last set it.
std::atomic<long long> gCurrent{0};
std::atomic<long long> gPeak{0};

// Counted adds the block's usable size, which can exceed the size asked for. compare_exchange_weak
// reloads peak whenever it fails, so the loop ends once the stored peak is at least now or the
// swap succeeds.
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
// The size has to be read here, while the block is still allocated, because malloc_usable_size
// cannot be used on it after __libc_free.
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
    // The old size is read before the call, because a successful realloc may release the old
    // block.
    const long long before = p ? (long long)malloc_usable_size(p) : 0;
    void *q = __libc_realloc(p, n);
    // The old size is subtracted only when the old block is gone: on success, or when a zero size
    // releases it. A failed resize leaves the old block alive and its count unchanged.
    if (q || n == 0)
        gCurrent -= before;
    return Counted(q);
}
void *memalign(size_t a, size_t n) { return Counted(__libc_memalign(a, n)); }
// aligned_alloc and valloc both go through memalign, so their blocks are counted here and
// uncounted by the free above.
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

// Resident memory: the kernel's peak since the last reset, and the current.
long long StatusKb(const char *field)
{
    // The field must include its colon, as in "VmRSS:". atoll skips the spaces and stops at " kB".
    // The result stays -1 when the file cannot be opened or no line matches.
    FILE *f = std::fopen("/proc/self/status", "r");
    char line[256];
    long long kb = -1;
    const size_t n = std::strlen(field);
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0)
            kb = std::atoll(line + n);
    if (f)
        std::fclose(f);
    return kb;
}

bool ResetPeak()
{
    // Writing 5 to clear_refs sets the kernel's peak resident size back to the current one. When
    // this fails, main reports the RSS columns as -1.
    FILE *f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

int main()
{
    std::printf("%10s %9s %9s %12s %12s %12s %10s\n", "samples", "json MB", "table MB", "heap peak MB",
                "RSS peak MB", "limit MB", "RSS/limit");
    for (int n : {1000, 100000, 1000000}) {
        const QString text = CaptureJson(n);
        const double jsonBytes = double(text.size()); // ASCII: one byte a character in UTF-8
        // Heap pages freed by the previous, smaller size go back to the kernel before the baseline
        // is read.
        malloc_trim(0);
        const bool reset = ResetPeak();
        const long long rssBefore = StatusKb("VmRSS:");
        // The base already includes the text, and the peak is restarted at it, so heapExtra counts
        // only what the decoding block adds on top.
        const long long base = gCurrent.load();
        gPeak = base;
        double tableBytes = 0;
        long long rssPeak = 0;
        {
            // The result lives until the end of this block, so the peak covers the finished table
            // together with every temporary made during decoding.
            const CaptureDecodeResult result = DecodeCaptureDataset(text);
            rssPeak = StatusKb("VmHWM:");
            const ResultSpeedTableClass &t = *result.table;
            // Counts elements rather than capacity: with 1,000,000 values in each of the eight
            // series, this gives 8 × 8,000,000 = 64 MB.
            for (const QVector<double> *s : {&t.CaptureTimes, &t.OpticalPins, &t.TimeDeltas, &t.IntervalSpeeds,
                                             &t.IntervalSpeedDeltas, &t.OverallSpeeds, &t.IntervalAccelerations,
                                             &t.OverallAccelerations})
                tableBytes += double(s->size()) * sizeof(double);
        }
        const double heapExtra = double(gPeak.load() - base);
        // The growth of VmHWM over the earlier VmRSS, converted from kB to bytes.
        const double rssExtra = reset ? double(rssPeak - rssBefore) * 1024 : -1;
        // The budget is 1.5 times the text plus the table; the last column is the measured RSS
        // growth divided by it.
        const double limit = 1.5 * (jsonBytes + tableBytes);
        std::printf("%10d %9.2f %9.2f %12.2f %12.2f %12.2f %10.2f\n", n, jsonBytes / 1e6, tableBytes / 1e6,
                    heapExtra / 1e6, rssExtra / 1e6, limit / 1e6, rssExtra / limit);
    }
    return 0;
}
