// The console of a connected window under a device that prints as fast as the
// pseudo-terminal carries it, then the console at a million lines.
//
//   harness_app_console [--lines N] [--console-lines M]
//
// Run under xvfb-run (or QT_QPA_PLATFORM=offscreen) from the release build. Prints, for N
// lines of 60 characters (default 200,000): the time from the first byte sent until the
// last line is in the console, when the device wrote its last byte, the CPU time of the
// process and of the GUI thread, the peak memory and the longest gap between two ticks of a
// 10 ms timer of the GUI thread. Then it fills the console to M lines (default 1,000,000)
// and times single lines at that size: a line from the device until the console has
// painted it, and the console's own insertion and repaint.

#include "AppHarness.h"

#include "window/ConsoleView.h"

#include <QScrollBar>
#include <QTextDocument>

#include <cstring>
#include <ctime>

using namespace harness;

namespace {

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QByteArray Lines(int first, int count)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(count) * 61);
    char line[64];
    for (int i = first; i < first + count; ++i) {
        std::snprintf(line, sizeof line, "%07d ", i);
        std::memset(line + 8, 'a' + i % 26, 52);
        line[60] = '\n';
        bytes.append(line, 61);
    }
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    Program program(argc, argv);
    int lines = 200000;
    int consoleLines = 1000000;
    const QStringList args = program.app->arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--lines"))
            lines = args[++i].toInt();
        else if (args[i] == QLatin1String("--console-lines"))
            consoleLines = args[++i].toInt();
    }

    QElapsedTimer clock;
    StallMeter stall;
    std::unique_ptr<PaintWatch> painted;

    program.WhenConnected([&](MainWindow &w) {
        ConsoleView *console = w.MessageArea();
        console->Clear();
        painted = std::make_unique<PaintWatch>(console->viewport(), clock);
        const long rssBefore = PeakRssMb();
        QByteArray stream = Lines(0, lines);
        const double cpu0 = CpuSeconds();
        const double gui0 = ThreadCpuSeconds();
        clock.start();
        stall.Start();
        program.device->Send(std::move(stream), &clock);

        Poll(program.app.get(), [&, console, rssBefore, cpu0, gui0] {
            if (console->document()->blockCount() < lines + 1)
                return false;
            const double shown = double(clock.nsecsElapsed()) / 1e9;
            stall.Stop();
            std::printf("%d lines of 60 characters from the device\n", lines);
            std::printf("  all shown after      %.3f s (device wrote its last byte at %.3f s)\n", shown,
                        double(program.device->LastByteNs()) / 1e9);
            std::printf("  CPU                  %.2f s (GUI thread %.2f s)\n", CpuSeconds() - cpu0,
                        ThreadCpuSeconds() - gui0);
            std::printf("  peak RSS             %ld MB (%ld MB before the stream)\n", PeakRssMb(), rssBefore);
            std::printf("  longest 10 ms tick gap %.1f ms\n", stall.LongestGapMs());
            std::printf("  insertions           %lld\n", static_cast<long long>(console->InsertionCount()));
            std::fflush(stdout);

            // Fill up to the big console, again from the device.
            const int more = std::max(0, consoleLines - lines);
            program.device->Send(Lines(lines, more), &clock);
            Poll(program.app.get(), [&, console] {
                if (console->document()->blockCount() < consoleLines + 1)
                    return false;
                console->Flush();
                console->verticalScrollBar()->setValue(console->verticalScrollBar()->maximum());
                QTimer::singleShot(300, program.app.get(), [&, console] {
                    // One line from the device until the console has painted it.
                    auto samples = std::make_shared<std::vector<double>>();
                    auto next = std::make_shared<std::function<void()>>();
                    *next = [&, console, samples, next] {
                        if (samples->size() == 30) {
                            std::vector<double> direct;
                            for (int i = 0; i < 30; ++i) {
                                QElapsedTimer t;
                                t.start();
                                console->AppendReceivedLine(QStringLiteral("one more line at a million"));
                                console->Flush();
                                console->viewport()->repaint();
                                direct.push_back(double(t.nsecsElapsed()) / 1e6);
                            }
                            std::printf("console at %d lines (%d blocks)\n", consoleLines,
                                        console->document()->blockCount());
                            std::printf("  device line to painted: median %.1f ms, max %.1f ms\n",
                                        Median(*samples), *std::max_element(samples->begin(), samples->end()));
                            std::printf("  insert + repaint:       median %.2f ms, max %.2f ms\n", Median(direct),
                                        *std::max_element(direct.begin(), direct.end()));
                            std::printf("  peak RSS             %ld MB\n", PeakRssMb());
                            program.app->exit(0);
                            return;
                        }
                        const int before = console->document()->blockCount();
                        // Watch for the paint that follows the line's insertion.
                        auto arm = std::make_shared<QMetaObject::Connection>();
                        *arm = QObject::connect(console->document(), &QTextDocument::blockCountChanged,
                                                [&, arm] {
                                                    painted->Arm();
                                                    QObject::disconnect(*arm);
                                                });
                        const qint64 sent = clock.nsecsElapsed();
                        program.device->Send("one more line from the device\n", &clock);
                        Poll(program.app.get(), [&, console, samples, next, before, sent] {
                            if (console->document()->blockCount() <= before || painted->PaintedNs() < 0)
                                return false;
                            samples->push_back(double(painted->PaintedNs() - sent) / 1e6);
                            // A quiet spell, as between lines a person reads.
                            QTimer::singleShot(120, program.app.get(), *next);
                            return true;
                        });
                    };
                    (*next)();
                });
                return true;
            });
            return true;
        });
    });
    return program.app->exec();
}
