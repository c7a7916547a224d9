// The console of a connected window under a device that prints as fast as the
// pseudo-terminal carries it, then the console at a million lines.
//
//   harness_app_console [--lines N] [--runs R] [--console-lines M] [--runs-at-size S]
//                       [--gaps FILE] [--trace-gaps MS]
//
// Run under xvfb-run (or QT_QPA_PLATFORM=offscreen) from the release build.
//
// 1. R runs (default 3), each of N lines of 60 characters (default 200,000) into an emptied
//    console: the time from the first byte sent until the last line is in the console, when
//    the device wrote its last byte, the CPU time of the process and of the GUI thread, and
//    the gaps between the ticks of a 10 ms timer of the GUI thread (median, 99th percentile,
//    longest), per run and over all runs.
// 2. The console filled on to M lines (default 1,000,000; 0 skips 2 to 4), again from the
//    device: the same figures, and the memory per line (resident memory at M lines less that
//    before the first stream, over M; earlier runs leave freed memory that the fill reuses,
//    so with R = 1 it is that of a fresh console).
// 3. S runs (default 1) of N more lines at that size.
// 4. Single lines at that size: a line from the device until the console has painted it,
//    and the console's own insertion and repaint.
//
// After every stream the console is read back: every line there, in order, none twice.
// --gaps FILE writes every tick gap of every stream, one stream a line ("phase run gaps...",
// milliseconds). --trace-gaps MS prints each gap over MS milliseconds with its end on the
// monotonic clock, to match against `perf record -k mono`.

#include "AppHarness.h"

#include "ConsoleProbe.h"

#include <QScrollBar>

#include <cstring>
#include <malloc.h>
#include <ctime>

using namespace harness;

namespace {

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Line i without its line feed: the number, a space and 52 letters.
void LineText(int i, char *line)
{
    std::snprintf(line, 9, "%07d ", i);
    std::memset(line + 8, 'a' + i % 26, 52);
}

QByteArray Lines(int first, int count)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(count) * 61);
    char line[64];
    for (int i = first; i < first + count; ++i) {
        LineText(i, line);
        line[60] = '\n';
        bytes.append(line, 61);
    }
    return bytes;
}

struct Options
{
    int lines = 200000;
    int runs = 3;
    int consoleLines = 1000000;
    int runsAtSize = 1;
    QString gapsFile;
    double traceGapsMs = -1;
};

struct StreamResult
{
    double shownS = 0;
    double lastByteS = 0;
    double cpuS = 0;
    double guiCpuS = 0;
    qint64 insertions = 0;
    bool intact = false;
    std::vector<double> gaps;
};

void PrintGaps(const char *label, const std::vector<double> &gaps)
{
    std::printf("  %s median %.1f ms, p99 %.1f ms, longest %.1f ms (%zu gaps)\n", label, Median(gaps),
                Percentile(gaps, 99), Longest(gaps),
                gaps.size());
}

class ConsoleBench
{
public:
    ConsoleBench(Program &program, ConsoleView *console, const Options &options)
        : mProgram(program), mConsole(console), mOptions(options)
    {
        if (!options.gapsFile.isEmpty()) {
            mGapsOut = std::fopen(options.gapsFile.toLocal8Bit().constData(), "w");
            if (!mGapsOut)
                std::fprintf(stderr, "cannot write %s\n", qPrintable(options.gapsFile));
        }
    }
    ~ConsoleBench()
    {
        if (mGapsOut)
            std::fclose(mGapsOut);
    }

    void Start()
    {
        mConsole->Clear();
        mRssBeforeKb = StatusKb("VmRSS");
        std::printf("resident memory before the first stream %ld MB\n", mRssBeforeKb / 1024);
        EmptyRuns(0);
    }

private:
    // Streams `count` lines numbered from `first` onto what the console holds.
    void Stream(int first, int count, std::function<void(StreamResult)> done)
    {
        mConsole->Flush();
        const int startBlock = int(ConsoleLines(*mConsole)) - 1;
        const int target = startBlock + count + 1;
        const qint64 insertions0 = ConsoleInsertions(*mConsole);
        QByteArray stream = Lines(first, count);
        const double cpu0 = CpuSeconds();
        const double gui0 = ThreadCpuSeconds();
        mClock.start();
        mStall.Start();
        mProgram.device->Send(std::move(stream), &mClock);
        Poll(mProgram.app.get(), [=, this] {
            if (ConsoleLines(*mConsole) < target)
                return false;
            StreamResult r;
            r.shownS = double(mClock.nsecsElapsed()) / 1e9;
            mStall.Stop();
            r.cpuS = CpuSeconds() - cpu0;
            r.guiCpuS = ThreadCpuSeconds() - gui0;
            r.lastByteS = double(mProgram.device->LastByteNs()) / 1e9;
            r.insertions = ConsoleInsertions(*mConsole) - insertions0;
            r.gaps = mStall.GapsMs();
            TraceGaps();
            r.intact = Intact(startBlock, first, count);
            // Let the device's drain check and the last paints finish before the next step.
            QTimer::singleShot(200, mProgram.app.get(), [done, r] { done(r); });
            return true;
        });
    }

    // Whether the console holds lines first to first + count - 1 from block startBlock on,
    // each once and in order, and nothing after them.
    bool Intact(int startBlock, int first, int count) const
    {
        const QString text = mConsole->Text();
        if (ConsoleLines(*mConsole) != startBlock + count + 1 || !text.endsWith(QLatin1Char('\n')))
            return false;
        const QStringView lines = ConsoleLinesText(text, startBlock, count);
        if (lines.size() != qsizetype(count) * 61)
            return false;
        char line[64];
        for (int i = first; i < first + count; ++i) {
            LineText(i, line);
            line[60] = '\n';
            if (lines.mid(qsizetype(i - first) * 61, 61) != QLatin1String(line, 61))
                return false;
        }
        return true;
    }

    void TraceGaps() const
    {
        if (mOptions.traceGapsMs < 0)
            return;
        const std::vector<qint64> &ticks = mStall.Ticks();
        const std::vector<qint64> &cpu = mStall.TickCpu();
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            const double ms = double(ticks[i] - ticks[i - 1]) / 1e6;
            if (ms > mOptions.traceGapsMs)
                std::fprintf(stderr, "gap %.1f ms (GUI thread on a processor %.1f ms) from %.6f to %.6f s (monotonic)\n",
                             ms, double(cpu[i] - cpu[i - 1]) / 1e6, double(ticks[i - 1]) / 1e9, double(ticks[i]) / 1e9);
        }
    }

    void Report(const char *phase, int run, const StreamResult &r)
    {
        std::printf("  run %d: shown after %.3f s (device's last byte at %.3f s), CPU %.2f s (GUI thread %.2f s), "
                    "%lld insertions, %s\n",
                    run, r.shownS, r.lastByteS, r.cpuS, r.guiCpuS, static_cast<long long>(r.insertions),
                    r.intact ? "every line in order" : "LINES LOST OR OUT OF ORDER");
        PrintGaps("       tick gaps:", r.gaps);
        std::fflush(stdout);
        if (mGapsOut) {
            std::fprintf(mGapsOut, "%s %d", phase, run);
            for (double g : r.gaps)
                std::fprintf(mGapsOut, " %.3f", g);
            std::fprintf(mGapsOut, "\n");
        }
        if (!r.intact)
            mFailed = true;
    }

    void EmptyRuns(int run)
    {
        if (run == 0)
            std::printf("%d runs of %d lines of 60 characters from the device into an empty console\n",
                        mOptions.runs, mOptions.lines);
        if (run == mOptions.runs) {
            Summary(mRuns);
            Fill();
            return;
        }
        mConsole->Clear();
        Stream(0, mOptions.lines, [this, run](StreamResult r) {
            Report("empty", run + 1, r);
            mRuns.push_back(std::move(r));
            EmptyRuns(run + 1);
        });
    }

    void Summary(const std::vector<StreamResult> &runs)
    {
        if (runs.empty())
            return;
        std::vector<double> all, longest, shown;
        for (const StreamResult &r : runs) {
            all.insert(all.end(), r.gaps.begin(), r.gaps.end());
            longest.push_back(Longest(r.gaps));
            shown.push_back(r.shownS);
        }
        std::printf("  over %zu runs: shown after median %.3f s\n", runs.size(), Median(shown));
        PrintGaps("  tick gaps of all runs:", all);
        std::printf("  longest gap per run:");
        for (double g : longest)
            std::printf(" %.1f", g);
        std::printf(" ms\n");
        std::fflush(stdout);
    }

    void Fill()
    {
        const int m = mOptions.consoleLines;
        if (m <= 0) {
            Finish();
            return;
        }
        // On from the last run's lines, so that a single run measures memory as a fresh console.
        const int have = mOptions.runs > 0 ? mOptions.lines : 0;
        if (mOptions.runs == 0)
            mConsole->Clear();
        std::printf("console filled to %d lines from the device\n", m);
        Stream(have, std::max(0, m - have), [this, m](StreamResult r) {
            Report("fill", 1, r);
            const long rss = StatusKb("VmRSS");
            std::printf("  resident memory %ld MB, %.0f B a line; peak %ld MB\n", rss / 1024,
                        double(rss - mRssBeforeKb) * 1024.0 / m, PeakRssMb());
            const struct mallinfo2 heap = mallinfo2();
            std::printf("  heap: arena %.1f MB (in use %.1f MB, free %.1f MB, top %.1f MB), mapped %.1f MB in %zu blocks\n",
                        double(heap.arena) / 1048576, double(heap.uordblks) / 1048576,
                        double(heap.fordblks) / 1048576, double(heap.keepcost) / 1048576,
                        double(heap.hblkhd) / 1048576, heap.hblks);
            std::fflush(stdout);
            RunsAtSize(0);
        });
    }

    void RunsAtSize(int run)
    {
        const int m = mOptions.consoleLines;
        if (run == 0)
            std::printf("%d runs of %d lines onto the console at %d lines\n", mOptions.runsAtSize,
                        mOptions.lines, m);
        if (run == mOptions.runsAtSize) {
            Summary(mRunsAtSize);
            Latency();
            return;
        }
        Stream(m + run * mOptions.lines, mOptions.lines, [this, run](StreamResult r) {
            Report("full", run + 1, r);
            mRunsAtSize.push_back(std::move(r));
            RunsAtSize(run + 1);
        });
    }

    // One line from the device until the console has painted it, at the console's full size.
    void Latency()
    {
        mConsole->Flush();
        mConsole->verticalScrollBar()->setValue(mConsole->verticalScrollBar()->maximum());
        mPainted = std::make_unique<PaintWatch>(mConsole->viewport(), mClock);
        mClock.start();
        QTimer::singleShot(300, mProgram.app.get(), [this] { NextLatency(); });
    }

    void NextLatency()
    {
        if (mSamples.size() == 30) {
            std::vector<double> direct;
            for (int i = 0; i < 30; ++i) {
                QElapsedTimer t;
                t.start();
                mConsole->AppendReceivedLine(QStringLiteral("one more line at a million"));
                mConsole->Flush();
                mConsole->viewport()->repaint();
                direct.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            std::printf("console at %lld lines\n", static_cast<long long>(ConsoleLines(*mConsole)));
            std::printf("  device line to painted: median %.1f ms, max %.1f ms\n", Median(mSamples),
                        Longest(mSamples));
            std::printf("  insert + repaint:       median %.2f ms, max %.2f ms\n", Median(direct),
                        Longest(direct));
            Finish();
            return;
        }
        const qint64 before = ConsoleLines(*mConsole);
        mPainted->Arm();
        const qint64 sent = mClock.nsecsElapsed();
        mProgram.device->Send("one more line from the device\n", &mClock);
        Poll(mProgram.app.get(), [this, before, sent] {
            // Nothing else paints the console meanwhile: the first paint after the send.
            if (ConsoleLines(*mConsole) <= before || mPainted->PaintedNs() < 0)
                return false;
            mSamples.push_back(double(mPainted->PaintedNs() - sent) / 1e6);
            // A quiet spell, as between lines a person reads.
            QTimer::singleShot(120, mProgram.app.get(), [this] { NextLatency(); });
            return true;
        });
    }

    void Finish()
    {
        std::printf("peak RSS %ld MB\n", PeakRssMb());
        std::fflush(stdout);
        mProgram.app->exit(mFailed ? 1 : 0);
    }

    Program &mProgram;
    ConsoleView *mConsole;
    Options mOptions;
    std::FILE *mGapsOut = nullptr;
    QElapsedTimer mClock;
    StallMeter mStall;
    long mRssBeforeKb = 0;
    bool mFailed = false;
    std::vector<StreamResult> mRuns;
    std::vector<StreamResult> mRunsAtSize;
    std::unique_ptr<PaintWatch> mPainted;
    std::vector<double> mSamples;
};

} // namespace

int main(int argc, char *argv[])
{
    Program program(argc, argv);
    Options options;
    ReadOptions(program.app->arguments(), {{"--lines", &options.lines},
                                           {"--runs", &options.runs},
                                           {"--console-lines", &options.consoleLines},
                                           {"--runs-at-size", &options.runsAtSize},
                                           {"--gaps", &options.gapsFile},
                                           {"--trace-gaps", &options.traceGapsMs}});
    return program.RunOnConsole<ConsoleBench>(options);
}
