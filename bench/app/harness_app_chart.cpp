// How long the window stays busy when the chart of a large capture changes: a series box
// ticked, the same box unticked, the window resized.
//
//   harness_app_chart [--samples N] [--shape ramp|noisy] [--rounds R]
//
// Run under QT_QPA_PLATFORM=offscreen (or xvfb-run) from the release build. The capture of
// N samples (default 1,000,000) comes from the fake device over the pseudo-terminal of a
// connected window. "ramp": steady speeds, every series a straight line; "noisy": speeds
// that jump from sample to sample. For each kind of step it prints the longest gap between
// ticks of a 5 ms timer of the GUI thread from just before the step until the chart has
// been painted after it (all R rounds: median and longest). A bare thread that wakes every
// millisecond beside it tells whether the machine itself stalled meanwhile.

#include "AppHarness.h"
#include "../core/results/CaptureText.h"

#include "results/CaptureResultsController.h"
#include "results/SpeedsChart.h"

#include <QCheckBox>
#include <QStackedWidget>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <thread>

using namespace harness;

namespace {

// The device's dataset line. Capture times a steady 1234 us apart, so that a straight
// speed gives a straight (flat) acceleration.
QByteArray CaptureLine(int n, bool noisy)
{
    QByteArray json;
    json.reserve(qsizetype(n) * 60 + 256);
    json += "<VDM_JSON>{\"DatasetType\":\"ResultSpeedTable\"";
    std::uint64_t state = 88172645463325252ull;
    const auto noise = [&state] { // xorshift: the same noise every run, from -1 to 1
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return double(state % 2001) / 1000.0 - 1.0;
    };
    const auto series = [&](const char *key, auto value) { AppendSeries(json, key, n, value); };
    series("CaptureTime", [](int i) { return QByteArray::number(qint64(1000000) + qint64(i) * 1234); });
    series("OpticalPin", [](int i) { return QByteArray::number(i % 2 + 1); });
    series("TimeDelta", [](int) { return QByteArray("1234"); });
    series("IntervalSpeed", [&](int i) {
        return QByteArray::number(noisy ? 100 + 5 * noise() : 50 + i * 1e-4, 'f', 4);
    });
    series("IntervalSpeedDelta", [&](int) { return QByteArray::number(noisy ? noise() : 1e-4, 'f', 4); });
    series("OverallSpeed", [&](int i) {
        return QByteArray::number(noisy ? 100 + 2 * noise() : 40 + i * 5e-5, 'f', 5);
    });
    json += "}\n";
    return json;
}

// A thread of its own that only sleeps a millisecond at a time: its longest gap is what the
// machine did to every thread.
class BareSleeper
{
public:
    BareSleeper()
        : mThread([this] {
              qint64 last = StallMeter::MonotonicNs();
              while (!mStop) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  const qint64 now = StallMeter::MonotonicNs();
                  if (mMeasure)
                      mLongestNs = std::max<qint64>(mLongestNs, now - last);
                  last = now;
              }
          })
    {
    }
    ~BareSleeper()
    {
        mStop = true;
        mThread.join();
    }
    void Start() { mLongestNs = 0; mMeasure = true; }
    double LongestMs() const { return double(mLongestNs) / 1e6; }

private:
    std::atomic<bool> mStop{false};
    std::atomic<bool> mMeasure{false};
    std::atomic<qint64> mLongestNs{0};
    std::thread mThread;
};

} // namespace

int main(int argc, char *argv[])
{
    Program program(argc, argv);
    int samples = 1000000;
    int rounds = 5;
    QString shape = QStringLiteral("ramp");
    ReadOptions(program.app->arguments(), {{"--samples", &samples}, {"--rounds", &rounds}, {"--shape", &shape}});
    const bool noisy = shape == QLatin1String("noisy");

    QElapsedTimer clock;
    clock.start();
    const QByteArray line = CaptureLine(samples, noisy);
    std::printf("capture of %d samples, %s: a line of %.1f MB\n", samples, noisy ? "noisy" : "ramp",
                double(line.size()) / 1e6);
    std::fflush(stdout);

    BareSleeper bare;
    std::unique_ptr<PaintWatch> chartPainted;
    QTimer ticker;
    ticker.setInterval(5);
    ticker.setTimerType(Qt::PreciseTimer);
    std::vector<qint64> ticks;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticks.push_back(clock.nsecsElapsed()); });

    const char *const stepNames[] = {"tick", "untick", "resize"};
    std::vector<double> gaps[3];

    program.WhenConnected([&](MainWindow &w) {
        chartPainted = std::make_unique<PaintWatch>(w.SpeedsGraph(), clock);
        const auto before = w.Results().ResultSpeedTable();
        chartPainted->Arm();
        program.device->Send(line, &clock);
        Poll(program.app.get(), [&, before] {
            if (w.Results().ResultSpeedTable() == before || chartPainted->PaintedNs() < 0)
                return false;
            ticker.start();
            bare.Start();
            // One step after another, each measured until its paint and 50 ms beyond.
            auto step = std::make_shared<std::function<void(int)>>();
            *step = [&, step](int k) {
                if (k == 3 * rounds) {
                    ticker.stop();
                    for (int s = 0; s < 3; ++s)
                        std::printf("  %-7s longest 5 ms timer gap: median %5.0f ms, max %5.0f ms\n",
                                    stepNames[s], Median(gaps[s]), Longest(gaps[s]));
                    std::printf("  a bare thread's longest gap meanwhile: %.0f ms\n", bare.LongestMs());
                    std::printf("  peak RSS %ld MB\n", PeakRssMb());
                    program.app->exit(0);
                    return;
                }
                const int kind = k % 3;
                chartPainted->Arm();
                ticks.clear();
                ticks.push_back(clock.nsecsElapsed());
                if (kind == 0)
                    w.CBIntervalAccel()->setChecked(true);
                else if (kind == 1)
                    w.CBIntervalAccel()->setChecked(false);
                else
                    w.resize(w.width() + ((k / 3) % 2 ? -60 : 60), w.height());
                Poll(program.app.get(), [&, step, k, kind] {
                    if (chartPainted->PaintedNs() < 0 || clock.nsecsElapsed() - chartPainted->PaintedNs() < 50000000)
                        return false;
                    std::vector<double> ms;
                    for (std::size_t i = 1; i < ticks.size(); ++i)
                        ms.push_back(double(ticks[i] - ticks[i - 1]) / 1e6);
                    gaps[kind].push_back(Longest(ms));
                    QTimer::singleShot(100, program.app.get(), [step, k] { (*step)(k + 1); });
                    return true;
                });
            };
            (*step)(0);
            return true;
        });
    });
    return program.app->exec();
}
