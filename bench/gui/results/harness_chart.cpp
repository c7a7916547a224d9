// Speeds chart and results list at capture sizes, offscreen.
// usage: harness_chart [points]   (default 1,000,000; prints medians of 3 runs in ms)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "results/ResultsContent.h"
#include "results/SpeedsListModel.h"
#include "results/SpeedsChart.h"
#include "results/SpeedsListbox.h"

namespace {

// Fills all four series with smooth curves so that the chart and list get varied values. For
// example, i = 1000 gives x = 1, and IntervalSpeeds is 5 + 2·sin 1 + (1000 % 7 = 6)·0.05 ≈ 6.98.
ResultSpeedTablePtr makeTable(int samples)
{
    auto t = std::make_shared<ResultSpeedTableClass>();
    // Each vector is sized first, so the indexed writes below stay in range.
    for (QVector<double> *s : {&t->IntervalSpeeds, &t->IntervalAccelerations, &t->OverallSpeeds,
                               &t->OverallAccelerations})
        s->resize(samples);
    for (int i = 0; i < samples; ++i) {
        const double x = i * 0.001;
        t->IntervalSpeeds[i] = 5 + 2 * std::sin(x) + (i % 7) * 0.05;
        t->IntervalAccelerations[i] = 100 * std::cos(x * 3);
        t->OverallSpeeds[i] = 5 + std::sin(x * 0.5);
        t->OverallAccelerations[i] = 50 * std::sin(x * 2);
    }
    return t;
}

// Takes a copy and sorts it, then returns the middle element; with the three runs here that is the
// second fastest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Wall time of f in milliseconds, read from the timer's nanoseconds.
double timeMs(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// VmHWM is the process's peak resident size in kB; it is turned into MB, or -1 if the file or the
// line is absent.
long peakRssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // For example, "VmHWM:   123456 kB" gives "123456", and 123456 / 1024 gives 120 MB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, which is raised to 2; the table gets one sample
    // more than points.
    const int points = argc > 1 ? std::max(2, atoi(argv[1])) : 1000000;
    const ResultSpeedTablePtr table = makeTable(points + 1);

    std::vector<double> content, show, first, hide, rebuild, hover, reset, paint;
    for (int run = 0; run < 3; ++run) {
        // Each run builds new contents, a new chart and a new list, so no run reuses an earlier
        // run's widgets; three is built untimed.
        ChartContent all, three;
        content.push_back(timeMs([&] {
            all = SpeedsChartContent(*table, SeriesSelection{true, true, true, true});
        }));
        three = SpeedsChartContent(*table, SeriesSelection{true, false, true, true});

        SpeedsChart chart;
        // Shown and given its events before timing, so the window's first show stays out of the
        // measures.
        chart.resize(615, 428);
        chart.show();
        app.processEvents();
        show.push_back(timeMs([&] { chart.ShowContent(all); }));
        first.push_back(timeMs([&] {
            // rpImmediateRefresh repaints at once instead of queueing, so the time includes
            // drawing.
            chart.replot(QCustomPlot::rpImmediateRefresh);
            app.processEvents();
        }));
        hide.push_back(timeMs([&] {
            chart.graph(1)->setVisible(false);
            chart.replot(QCustomPlot::rpImmediateRefresh);
            app.processEvents();
        }));
        // What a check box does in the program: the chart is rebuilt from the table.
        rebuild.push_back(timeMs([&] {
            chart.ShowContent(three);
            chart.replot(QCustomPlot::rpImmediateRefresh);
            app.processEvents();
        }));
        // The pixel at x = points / 2 and at OverallSpeeds of sample points / 2 + 1; for 1,000,000
        // points that is x 500000 and sample 500001.
        const QPointF mid(chart.xAxis->coordToPixel(points / 2.0),
                          chart.yAxis->coordToPixel(table->OverallSpeeds[points / 2 + 1]));
        QString text;
        hover.push_back(timeMs([&] { text = chart.HoverText(mid); }));
        if (run == 0)
            std::printf("hover text at mid-chart: %s\n", qPrintable(QString(text).replace('\n', " | ")));

        SpeedsListModel model;
        SpeedsListbox list;
        list.resize(240, 428);
        list.setModel(&model);
        list.show();
        app.processEvents();
        // The view is already shown with an empty model, so this times a reset seen by a visible
        // list.
        reset.push_back(timeMs([&] { model.SetTable(table); }));
        paint.push_back(timeMs([&] {
            // repaint paints the viewport synchronously, before processEvents handles what
            // remains.
            list.viewport()->repaint();
            app.processEvents();
        }));
    }

    std::printf("points per series: %d, 4 series, markers on (medians of 3 runs)\n", points);
    std::printf("chart content from table (core):      %8.1f ms\n", median(content));
    std::printf("chart ShowContent (4 series):          %8.1f ms\n", median(show));
    std::printf("chart first render:                    %8.1f ms\n", median(first));
    std::printf("chart redraw after hiding one series:  %8.1f ms\n", median(hide));
    std::printf("chart rebuild with 3 series + redraw:  %8.1f ms\n", median(rebuild));
    std::printf("hover look-up:                         %8.2f ms\n", median(hover));
    std::printf("list model reset (%d rows):       %8.2f ms\n", points + 1, median(reset));
    std::printf("list first paint:                      %8.2f ms\n", median(paint));
    // The peak covers the whole process: the table and all three runs.
    std::printf("peak RSS:                              %8ld MB\n", peakRssMb());
    return 0;
}
