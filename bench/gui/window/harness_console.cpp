// Long device lines: a line of many characters with no line feed until its end, through the
// whole program (the fake device on a pseudo-terminal, the window's link, framing and console).
//
//   harness_console [--chars N] [--wide-every K] [--samples S] [--pages P] [--rounds R]
//                   [--give-up SECONDS]
//
// Run under xvfb-run (or QT_QPA_PLATFORM=offscreen) from the release build.
//
// Each round, into an emptied console:
// 1. N characters (default 1,000,000; with K, every K-th a Chinese one) and a line feed, then "END" and a line feed: the time
//    from the device's last byte until the console has painted with "END" in it, and the
//    gaps between the ticks of a 10 ms timer of the GUI thread from the first byte until then.
// 2. P pages (default 100) up from the end, each a Page Up key and a repaint: the longest
//    step, and the tick gaps while paging.
// 3. Into the emptied console, a capture of S samples (default 10,000) whose marker arrived
//    garbled ("<VDM_JSOM>"), so that it is one console line: the time from the last byte
//    until painted.
// A console that has not shown a line after --give-up seconds (default 120) is reported as
// such and the harness ends.

#include "../../app/AppHarness.h"
#include "../../app/ConsoleProbe.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <cstdio>

using namespace harness;

namespace {

QByteArray LongLine(qsizetype chars, int wideEvery)
{
    QByteArray line;
    line.reserve(chars * (wideEvery > 0 ? 2 : 1) + 1);
    for (qsizetype i = 0; i < chars; ++i) {
        if (wideEvery > 0 && i % wideEvery == wideEvery - 1)
            line += "\xE4\xB8\xAD";
        else
            line += char('!' + i % 94);
    }
    line += '\n';
    return line;
}

// A capture as the device sends it, of `samples` samples, with its marker garbled.
QByteArray GarbledCapture(int samples)
{
    QByteArray json = "<VDM_JSOM>{\"DatasetType\":\"ResultSpeedTable\"";
    const char *const names[] = {"CaptureTime", "OpticalPin", "TimeDelta", "IntervalSpeed",
                                 "IntervalSpeedDelta", "OverallSpeed"};
    for (int k = 0; k < 6; ++k) {
        json += ",\"";
        json += names[k];
        json += "\":[";
        for (int i = 0; i < samples; ++i) {
            if (i)
                json += ',';
            switch (k) {
            case 0: json += QByteArray::number(i * 1000); break;
            case 1: json += QByteArray::number(1 + i % 8); break;
            case 2: json += QByteArray::number(1000 + i % 37); break;
            default: json += QByteArray::number(5 + (i % 997) / 100.0, 'f', 3); break;
            }
        }
        json += ']';
    }
    json += "}\n";
    return json;
}

// Notes the end of the first paint of the console's text after which it held `target` lines.
class ShownWatch : public QObject
{
public:
    ShownWatch(ConsoleView *console, const QElapsedTimer &clock) : mConsole(console), mClock(clock)
    {
        console->viewport()->installEventFilter(this);
    }
    void Expect(qint64 target)
    {
        mTarget = target;
        mShownNs = -1;
    }
    qint64 ShownNs() const { return mShownNs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || mInside || mShownNs >= 0 || mTarget < 0)
            return false;
        mInside = true;
        QCoreApplication::sendEvent(watched, event);
        mInside = false;
        if (ConsoleLines(*mConsole) >= mTarget)
            mShownNs = mClock.nsecsElapsed();
        return true;
    }

private:
    ConsoleView *mConsole;
    const QElapsedTimer &mClock;
    qint64 mTarget = -1;
    qint64 mShownNs = -1;
    bool mInside = false;
};

struct Options
{
    qsizetype chars = 1000000;
    int wideEvery = 0;
    int samples = 10000;
    int pages = 100;
    int rounds = 1;
    double giveUpS = 120;
};

class LongLineBench
{
public:
    LongLineBench(Program &program, ConsoleView *console, const Options &options)
        : mProgram(program), mConsole(console), mOptions(options), mShown(console, mClock)
    {
    }

    void Start() { Round(0); }

    void Round(int round)
    {
        if (round == mOptions.rounds) {
            mProgram.app->exit(mFailed ? 1 : 0);
            return;
        }
        mConsole->Clear();
        const QByteArray line = LongLine(mOptions.chars, mOptions.wideEvery);
        Send(line + "END\n", 2, [this, round, line](double shownS, double lastByteS, std::vector<double> gaps) {
            std::printf("round %d: a line of %lld characters, then END\n", round + 1,
                        static_cast<long long>(mOptions.chars));
            if (shownS < 0) {
                std::printf("  not shown after %.0f s (device's last byte at %.3f s); longest gap %.1f ms\n",
                            mOptions.giveUpS, lastByteS, Longest(gaps));
                mFailed = true;
                mProgram.app->exit(1);
                return;
            }
            const QString text = mConsole->Text();
            const QString sent = QString::fromUtf8(line);
            const bool intact = text.size() == sent.size() + 4 && text.endsWith(QLatin1String("END\n"))
                                && QStringView(text).first(sent.size()) == sent;
            std::printf("  shown %.3f s after the device's last byte (at %.3f s), longest gap %.1f ms, "
                        "median %.1f ms, %s\n",
                        shownS - lastByteS, lastByteS, Longest(gaps), Median(gaps),
                        intact ? "text exact" : "TEXT DIFFERS");
            mFailed |= !intact;
            Page();
            mConsole->Clear();
            const QByteArray capture = GarbledCapture(mOptions.samples);
            Send(capture, 1, [this, round, capture](double shownS, double lastByteS, std::vector<double> gaps) {
                std::printf("  garbled capture of %d samples (%lld bytes): ", mOptions.samples,
                            static_cast<long long>(capture.size()));
                if (shownS < 0) {
                    std::printf("not shown after %.0f s\n", mOptions.giveUpS);
                    mProgram.app->exit(1);
                    return;
                }
                std::printf("shown %.3f s after the last byte, longest gap %.1f ms\n", shownS - lastByteS,
                            Longest(gaps));
                std::fflush(stdout);
                Round(round + 1);
            });
        });
    }

private:
    // Sends bytes that end `lines` more console lines; calls done with the time the console
    // painted them (-1: gave up), the time of the device's last byte and the tick gaps.
    void Send(QByteArray bytes, int lines,
              std::function<void(double, double, std::vector<double>)> done)
    {
        mConsole->Flush();
        QCoreApplication::processEvents();
        mShown.Expect(ConsoleLines(*mConsole) + lines);
        mClock.start();
        mStall.Start();
        mProgram.device->Send(std::move(bytes), &mClock);
        Poll(mProgram.app.get(), [this, done] {
            const bool shown = mShown.ShownNs() >= 0 && mProgram.device->LastByteNs() >= 0;
            if (!shown && mClock.elapsed() < qint64(mOptions.giveUpS * 1000))
                return false;
            mStall.Stop();
            const double shownS = shown ? double(mShown.ShownNs()) / 1e9 : -1;
            const double lastByteS = double(mProgram.device->LastByteNs()) / 1e9;
            std::vector<double> gaps = mStall.GapsMs();
            QTimer::singleShot(100, mProgram.app.get(), [done, shownS, lastByteS, gaps] {
                done(shownS, lastByteS, gaps);
            });
            return true;
        });
    }

    // Page Up from the end, each page painted before the next.
    void Page()
    {
        QScrollBar *bar = mConsole->verticalScrollBar();
        bar->setValue(bar->maximum());
        mConsole->viewport()->repaint();
        mClock.start();
        mStall.Start();
        std::vector<double> steps;
        for (int i = 0; i < mOptions.pages && bar->value() > 0; ++i) {
            QElapsedTimer step;
            step.start();
            QKeyEvent up(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
            QCoreApplication::sendEvent(mConsole, &up);
            mConsole->viewport()->repaint();
            // The ticker's turn, as between key repeats.
            QCoreApplication::processEvents();
            steps.push_back(double(step.nsecsElapsed()) / 1e6);
        }
        mStall.Stop();
        const std::vector<double> gaps = mStall.GapsMs();
        std::printf("  %zu pages up: a page painted in median %.2f ms, longest %.2f ms; longest gap %.1f ms\n",
                    steps.size(), Median(steps), Longest(steps), Longest(gaps));
        std::fflush(stdout);
    }

    Program &mProgram;
    ConsoleView *mConsole;
    Options mOptions;
    QElapsedTimer mClock;
    StallMeter mStall;
    ShownWatch mShown;
    bool mFailed = false;
};

} // namespace

int main(int argc, char *argv[])
{
    Program program(argc, argv);
    Options options;
    ReadOptions(program.app->arguments(), {{"--chars", &options.chars},
                                           {"--wide-every", &options.wideEvery},
                                           {"--samples", &options.samples},
                                           {"--pages", &options.pages},
                                           {"--rounds", &options.rounds},
                                           {"--give-up", &options.giveUpS}});
    return program.RunOnConsole<LongLineBench>(options);
}
