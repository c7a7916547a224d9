// A large capture from the device: the dataset line arrives over the pseudo-terminal of a
// connected window, and the results page comes up with list and chart.
//
//   harness_app_capture [--samples N] [--runs R]
//
// Run under xvfb-run (or QT_QPA_PLATFORM=offscreen) from the release build. For a capture of
// N samples (default 1,000,000) it prints the line's size, how long the device took to write
// it, the time from the line's last byte until the results page is painted with its list
// and chart, and the time from ticking a series check box until the chart is painted again
// (median of R runs, default 3, and of 6 ticks). Also the peak memory.

#include "results/CaptureResultsController.h"
#include "../core/results/CaptureText.h"
#include "AppHarness.h"

#include "results/ResultsContent.h"
#include "results/SpeedsChart.h"
#include "results/SpeedsListbox.h"

#include <QCheckBox>
#include <QStackedWidget>

#include <cmath>
#include <cstring>

using namespace harness;

// The device's line: the dataset marker, a capture as the decoder benchmarks use it, a line feed.
QByteArray CaptureLine(int samples)
{
    return "<VDM_JSON>" + CaptureJsonUtf8(samples) + '\n';
}

int main(int argc, char *argv[])
{
    Program program(argc, argv);
    int samples = 1000000;
    int runs = 3;
    ReadOptions(program.app->arguments(), {{"--samples", &samples}, {"--runs", &runs}});

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<PaintWatch> chartPainted, listPainted;
    std::vector<double> shown, transfer, toggles;
    const QByteArray line = CaptureLine(samples);
    std::printf("capture of %d samples: a line of %.1f MB\n", samples, double(line.size()) / 1e6);
    std::fflush(stdout);

    program.WhenConnected([&](MainWindow &w) {
        chartPainted = std::make_unique<PaintWatch>(w.SpeedsGraph(), clock);
        listPainted = std::make_unique<PaintWatch>(w.SpeedsListbox()->viewport(), clock);
        auto run = std::make_shared<std::function<void()>>();
        *run = [&, run] {
            if (int(shown.size()) == runs) {
                std::printf("  device wrote the line in        median %.0f ms\n", Median(transfer));
                std::printf("  last byte to results page shown median %.0f ms (runs:", Median(shown));
                for (double s : shown)
                    std::printf(" %.0f", s);
                std::printf(")\n");
                // Each series box twice: on and off again.
                QCheckBox *const boxes[] = {w.CBIntervalAccel(), w.CBOverallAccel(), w.CBIntervalSpeed()};
                auto tick = std::make_shared<std::function<void(int)>>();
                *tick = [&, boxes, tick](int k) {
                    if (k == 6) {
                        std::printf("  series box to chart painted     median %.0f ms (max %.0f ms)\n",
                                    Median(toggles), Longest(toggles));
                        // Where a redraw's time goes: the chart's content from the table, the
                        // graphs from the content, the chart's rendering, the paint.
                        std::vector<double> labels, content, graphs, render, paint;
                        SeriesSelection all;
                        all.intervalSpeed = all.intervalAccel = all.overallSpeed = all.overallAccel = true;
                        for (int i = 0; i < 3; ++i) {
                            QElapsedTimer t;
                            t.start();
                            SpeedsChartContent(*w.Results().ResultSpeedTable(), SeriesSelection());
                            labels.push_back(double(t.nsecsElapsed()) / 1e6);
                            t.restart();
                            const ChartContent c = SpeedsChartContent(*w.Results().ResultSpeedTable(), all);
                            content.push_back(double(t.nsecsElapsed()) / 1e6);
                            t.restart();
                            w.SpeedsGraph()->ShowContent(c);
                            graphs.push_back(double(t.nsecsElapsed()) / 1e6);
                            t.restart();
                            w.SpeedsGraph()->replot(QCustomPlot::rpImmediateRefresh);
                            render.push_back(double(t.nsecsElapsed()) / 1e6);
                            t.restart();
                            w.SpeedsGraph()->repaint();
                            paint.push_back(double(t.nsecsElapsed()) / 1e6);
                        }
                        std::printf("  four series, by step (medians): content %.0f ms (x labels alone %.0f ms), "
                                    "graphs %.0f ms, render %.0f ms, paint %.0f ms\n",
                                    Median(content), Median(labels), Median(graphs), Median(render), Median(paint));
                        std::printf("  peak RSS %ld MB\n", PeakRssMb());
                        program.app->exit(0);
                        return;
                    }
                    chartPainted->Arm();
                    const qint64 start = clock.nsecsElapsed();
                    boxes[k % 3]->click();
                    Poll(program.app.get(), [&, tick, k, start] {
                        if (chartPainted->PaintedNs() < 0)
                            return false;
                        toggles.push_back(double(chartPainted->PaintedNs() - start) / 1e6);
                        QTimer::singleShot(200, program.app.get(), [tick, k] { (*tick)(k + 1); });
                        return true;
                    });
                };
                (*tick)(0);
                return;
            }
            // Back to the console page, as between two captures.
            w.PanelPages()->setCurrentIndex(0);
            const auto before = w.Results().ResultSpeedTable();
            QCoreApplication::processEvents();
            // The list and chart are hidden until the page comes up: their next paints are
            // the results page's first.
            chartPainted->Arm();
            listPainted->Arm();
            const qint64 sent = clock.nsecsElapsed();
            program.device->Send(line, &clock);
            Poll(program.app.get(), [&, run, before, sent] {
                if (w.Results().ResultSpeedTable() == before)
                    return false;
                if (chartPainted->PaintedNs() < 0 || listPainted->PaintedNs() < 0)
                    return false;
                const qint64 last = program.device->LastByteNs();
                if (last < 0)
                    return false;
                if (w.PanelPages()->currentIndex() != 1)
                    std::printf("  the results page is not shown\n");
                transfer.push_back(double(last - sent) / 1e6);
                shown.push_back(double(std::max(chartPainted->PaintedNs(), listPainted->PaintedNs()) - last) / 1e6);
                QTimer::singleShot(300, program.app.get(), *run);
                return true;
            });
        };
        (*run)();
    });
    return program.app->exec();
}
