// The log window under load: moving a timer tick's worth of queued rows into
// the list, and repainting the list once it holds a million rows.
#include "app/AppServices.h"
#include "time/Clock.h"
#include "reports/Logger.h"
#include "reports/ProblemReport.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {
// The windows here post nothing.
SystemClock gClock;
AppServices gServices;
ProblemReporter gReporter(DefaultReportSettings(), gClock, {}, gServices);

QList<LoggerMsgRec> Rows(qsizetype count)
{
    QList<LoggerMsgRec> rows;
    rows.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        rows.append(LoggerMsgRec(TraceTimeText(double(i)), TraceTimeText(double(i) * 3),
                                 QStringLiteral("||Traced line number %1").arg(i)));
    return rows;
}

// One tick that brings state.range(0) rows into a list already holding a million.
void BM_TimerTickIntoMillionRows(benchmark::State &state)
{
    Logger logger(gReporter);
    logger.show();
    logger.MsgQueue() = Rows(1000000);
    logger.Timer1_Action();
    const QList<LoggerMsgRec> batch = Rows(state.range(0));
    for (auto _ : state) {
        logger.MsgQueue() = batch;
        logger.Timer1_Action();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    logger.close();
}
BENCHMARK(BM_TimerTickIntoMillionRows)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same rows one insertion each, for comparison.
void BM_RowByRowIntoMillionRows(benchmark::State &state)
{
    Logger logger(gReporter);
    logger.show();
    logger.MsgQueue() = Rows(1000000);
    logger.Timer1_Action();
    const QList<LoggerMsgRec> batch = Rows(state.range(0));
    for (auto _ : state) {
        for (const LoggerMsgRec &row : batch)
            logger.LogEvent(&row);
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    logger.close();
}
BENCHMARK(BM_RowByRowIntoMillionRows)->Arg(10000)->Unit(benchmark::kMillisecond);

// A full repaint of the window at a new scroll position, a million rows listed.
void BM_RepaintAtMillionRows(benchmark::State &state)
{
    Logger logger(gReporter);
    logger.show();
    logger.MsgQueue() = Rows(1000000);
    logger.Timer1_Action();
    QScrollBar *bar = logger.ListBox1()->verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        bar->setValue((step++ * 7919) % (bar->maximum() + 1));
        benchmark::DoNotOptimize(logger.grab());
    }
    logger.close();
}
BENCHMARK(BM_RepaintAtMillionRows)->Unit(benchmark::kMillisecond);

// Filling an empty window with a million rows in one tick.
void BM_MillionRowsInOneTick(benchmark::State &state)
{
    const QList<LoggerMsgRec> rows = Rows(1000000);
    for (auto _ : state) {
        state.PauseTiming();
        auto logger = std::make_unique<Logger>(gReporter);
        logger->show();
        logger->MsgQueue() = rows;
        state.ResumeTiming();
        logger->Timer1_Action();
        benchmark::DoNotOptimize(logger->grab());
        state.PauseTiming();
        logger.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MillionRowsInOneTick)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
