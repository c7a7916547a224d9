// The log window's Send with a long log: how soon the progress window shows, how long the
// GUI thread is kept from its events, and the memory the report takes.
//
//   harness_logsend [--rows N] [--rounds R]
//
// Run from the release build with QT_QPA_PLATFORM=offscreen (or under xvfb-run).
//
// Each round fills a new log window with N rows (default 1,000,000) of ordinary trace lines,
// shows it, and presses Send; a sink on 127.0.0.1 (a thread of this process) reads the
// request as fast as it comes and answers. Printed per round:
// - press to shown: from the press until the progress window's show event, and until its
//   first paint;
// - longest gap between the ticks of a 1 ms timer of the GUI thread, from the press until
//   the post ended, and the longest gap a bare spinning thread saw meanwhile (a machine
//   stall shows in both);
// - the memory of the process with the log listed, and its peak from the press to the end.

#include "app/AppServices.h"
#include "time/Clock.h"
#include "reports/Logger.h"
#include "reports/ProblemReport.h"
#include "reports/SendProgressDialog.h"

#include "../../common/ProcStatus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

using harness::StatusKb;

// Starts the peak (VmHWM) again from the present size.
void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

qint64 NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Reads each request whole and answers "OK", on a thread of its own.
class Sink : public QObject
{
public:
    Sink()
    {
        moveToThread(&mThread);
        mThread.start();
        QMetaObject::invokeMethod(this, [this] {
            mServer = new QTcpServer(this);
            mServer->listen(QHostAddress::LocalHost, 0);
            mPort = mServer->serverPort();
            connect(mServer, &QTcpServer::newConnection, this, [this] {
                while (QTcpSocket *s = mServer->nextPendingConnection())
                    Serve(s);
            });
        }, Qt::BlockingQueuedConnection);
    }
    ~Sink() override
    {
        QMetaObject::invokeMethod(this, [this] { delete mServer; }, Qt::BlockingQueuedConnection);
        mThread.quit();
        mThread.wait();
    }
    int Port() const { return mPort; }
    qint64 Received() const { return mReceived; }

private:
    void Serve(QTcpSocket *s)
    {
        auto head = std::make_shared<QByteArray>();
        auto left = std::make_shared<qint64>(-1);
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, s, [this, s, head, left] {
            while (s->bytesAvailable() > 0) {
                if (*left < 0) {
                    *head += s->read(s->bytesAvailable());
                    const qsizetype end = head->indexOf("\r\n\r\n");
                    if (end < 0)
                        continue;
                    qint64 length = 0;
                    for (const QByteArray &line : head->left(end).split('\n'))
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                    *left = length - (head->size() - end - 4);
                    mReceived += head->size() - end - 4;
                    head->clear();
                } else {
                    const qint64 n = s->skip(s->bytesAvailable());
                    *left -= n;
                    mReceived += n;
                }
                if (*left == 0) {
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK");
                    s->disconnectFromHost();
                    *left = -1;
                }
            }
        });
    }

    QThread mThread;
    QTcpServer *mServer = nullptr;
    int mPort = 0;
    std::atomic<qint64> mReceived{0};
};

// Watches for the progress window: its show and its first paint.
class ProgressWatch : public QObject
{
public:
    ProgressWatch() { qApp->installEventFilter(this); }
    qint64 shownNs = -1;
    qint64 paintedNs = -1;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (auto *w = qobject_cast<SendProgressDialog *>(o)) {
            if (e->type() == QEvent::Show && shownNs < 0)
                shownNs = NowNs();
            if (e->type() == QEvent::Paint && paintedNs < 0)
                paintedNs = NowNs();
            (void)w;
        }
        return false;
    }
};

// A thread that only reads the clock: the longest gap it sees is the machine's own stall.
class Spinner
{
public:
    Spinner()
        : mThread([this] {
              qint64 last = NowNs();
              while (!mStop) {
                  const qint64 now = NowNs();
                  if (mMeasure)
                      mLongest = std::max<qint64>(mLongest, now - last);
                  last = now;
              }
          })
    {
    }
    ~Spinner()
    {
        mStop = true;
        mThread.join();
    }
    void Start()
    {
        mLongest = 0;
        mMeasure = true;
    }
    qint64 Stop()
    {
        mMeasure = false;
        return mLongest;
    }

private:
    std::atomic<bool> mStop{false};
    std::atomic<bool> mMeasure{false};
    std::atomic<qint64> mLongest{0};
    std::thread mThread;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qsizetype rows = 1000000;
    int rounds = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--rounds"))
            rounds = args[i + 1].toInt();
    }

    Sink sink;
    SystemClock clock;
    ReportEndpoint endpoint = DefaultReportSettings();
    endpoint.Url = QStringLiteral("http://127.0.0.1:%1/formmail").arg(sink.Port());
    AppServices services; // no preferences store: the report goes out with an empty address
    ProblemReporter reporter(endpoint, clock, SendProgressWindows(), services);
    Spinner spinner;

    std::printf("rows %lld\n", static_cast<long long>(rows));
    for (int round = 0; round < rounds; ++round) {
        auto logger = std::make_unique<Logger>(reporter);
        logger->show();
        {
            QList<LoggerMsgRec> queue;
            queue.reserve(rows);
            for (qsizetype i = 0; i < rows; ++i)
                queue.append(LoggerMsgRec(TraceTimeText(double(i % 100000)), TraceTimeText(double(i % 7919)),
                                          QStringLiteral("||Traced line number %1 of an ordinary session").arg(i)));
            logger->MsgQueue() = std::move(queue);
        }
        logger->Timer1_Action();
        QCoreApplication::processEvents();
        const long logKb = StatusKb("VmRSS");

        ProgressWatch watch;
        std::vector<qint64> ticks;
        QTimer ticker;
        ticker.setInterval(1);
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] { ticks.push_back(NowNs()); });
        const qint64 received = sink.Received();
        qint64 pressNs = 0;
        qint64 endNs = 0;
        ResetPeak();
        QTimer::singleShot(0, [&] {
            spinner.Start();
            ticker.start();
            pressNs = NowNs();
            ticks.push_back(pressNs);
            logger->PBSend()->click(); // returns when the post has ended
            endNs = NowNs();
            ticks.push_back(endNs);
            ticker.stop();
            app.quit();
        });
        app.exec();
        const qint64 machine = spinner.Stop();
        const long peakKb = StatusKb("VmHWM");
        qint64 longest = 0;
        for (size_t i = 1; i < ticks.size(); ++i)
            longest = std::max(longest, ticks[i] - ticks[i - 1]);
        const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
        std::printf("round %d: press to shown %.1f ms, to painted %.1f ms; longest GUI gap %.1f ms "
                    "(bare thread %.1f ms); send took %.0f ms, %.1f MB posted; memory with the log %ld MB, "
                    "peak while sending %ld MB (%.2fx)\n",
                    round + 1, watch.shownNs < 0 ? -1.0 : ms(watch.shownNs - pressNs),
                    watch.paintedNs < 0 ? -1.0 : ms(watch.paintedNs - pressNs), ms(longest), ms(machine),
                    ms(endNs - pressNs), double(sink.Received() - received) / 1e6, logKb / 1024, peakKb / 1024,
                    double(peakKb) / double(logKb));
        std::fflush(stdout);
        logger->close();
        logger.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return 0;
}
