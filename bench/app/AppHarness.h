#pragma once

// The whole program for harnesses: the application object as main() builds it, its first
// window offered one port, a fake device behind that port on a thread of its own (so that
// the device's writing does not share the GUI thread), and the measures the harnesses print.

#include "device/SerialPorts.h"
#include "fakedevice/FakeDevice.h"
#include "app/App.h"
#include "window/MainWindow.h"

#include "../common/ProcStatus.h"

#include <QComboBox>
#include <QEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <atomic>
#include <memory>
#include <sys/resource.h>
#include <time.h>
#include <utility>
#include <variant>
#include <vector>

namespace harness {

inline double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline long PeakRssMb()
{
    const long kb = StatusKb("VmHWM");
    return kb < 0 ? -1 : kb / 1024;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The largest value; 0 when there is none (a stream too short for a timer tick).
inline double Longest(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

class OnePort final : public SerialPortEnumerator
{
public:
    QList<SerialDeviceInfo> Devices() const override { return devices; }
    QList<SerialDeviceInfo> devices;
};

// The fake device, living on its own thread. Send() hands bytes over; the device writes
// them as fast as the pseudo-terminal takes them and notes when the last byte went in.
class DeviceThread
{
public:
    DeviceThread()
    {
        mThread.start();
        mContext.moveToThread(&mThread);
        QMetaObject::invokeMethod(&mContext, [this] {
            mDevice = new FakeDevice;
            mDrained = new QTimer;
            mDrained->setInterval(1);
            QObject::connect(mDrained, &QTimer::timeout, mDevice, [this] {
                if (mDevice->PendingOutput() == 0) {
                    mDrained->stop();
                    mLastByteNs = mClock->nsecsElapsed();
                }
            });
        }, Qt::BlockingQueuedConnection);
        mPath = mDevice->DevicePath();
    }
    ~DeviceThread()
    {
        QMetaObject::invokeMethod(&mContext, [this] {
            delete mDrained;
            delete mDevice;
        }, Qt::BlockingQueuedConnection);
        mThread.quit();
        mThread.wait();
    }
    QString Path() const { return mPath; }

    // clock: the harness's clock, read by the device thread for the last byte's time.
    void Send(QByteArray bytes, const QElapsedTimer *clock)
    {
        mLastByteNs = -1;
        mClock = clock;
        QMetaObject::invokeMethod(&mContext, [this, bytes = std::move(bytes)] {
            mDevice->Send(bytes);
            mDrained->start();
        });
    }
    // When the last byte of the latest Send was written, on the harness clock; -1 before.
    qint64 LastByteNs() const { return mLastByteNs; }

private:
    QThread mThread;
    QObject mContext;
    FakeDevice *mDevice = nullptr;
    QTimer *mDrained = nullptr;
    QString mPath;
    const QElapsedTimer *mClock = nullptr;
    std::atomic<qint64> mLastByteNs{-1};
};

// The gaps between ticks of a 10 ms timer of the GUI thread: a tick that comes late shows how
// long the thread was busy with something else.
class StallMeter
{
public:
    StallMeter()
    {
        mTimer.setInterval(10);
        mTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            mTicks.push_back(MonotonicNs());
            mCpu.push_back(ThreadCpuNs());
        });
    }
    void Start()
    {
        mTicks.clear();
        mTicks.reserve(1 << 16);
        mCpu.clear();
        mCpu.reserve(1 << 16);
        mTimer.start();
    }
    void Stop() { mTimer.stop(); }
    double LongestGapMs() const
    {
        return Longest(GapsMs());
    }
    // Every gap since Start(), in milliseconds, in the order they came.
    std::vector<double> GapsMs() const
    {
        std::vector<double> ms;
        for (std::size_t i = 1; i < mTicks.size(); ++i)
            ms.push_back(double(mTicks[i] - mTicks[i - 1]) / 1e6);
        return ms;
    }
    // The ticks, on MonotonicNs().
    const std::vector<qint64> &Ticks() const { return mTicks; }
    // The GUI thread's CPU time at each tick: a long gap with little of it was spent waiting
    // (for the X server, or for a processor), not working.
    const std::vector<qint64> &TickCpu() const { return mCpu; }
    // The monotonic clock that the ticks are taken on, as perf's `-k mono` records it.
    static qint64 MonotonicNs()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    static qint64 ThreadCpuNs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }

private:
    QTimer mTimer;
    std::vector<qint64> mTicks;
    std::vector<qint64> mCpu;
};

// The p-th percentile (0 to 100) of the values, nearest rank.
inline double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto rank = std::size_t(std::ceil(p / 100.0 * double(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

// Notes when a widget has finished painting: the paint runs inside the filter (through the
// other filters, a scroll area's own included) so that the time taken is the time after it.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget, const QElapsedTimer &clock) : mWidget(widget), mClock(clock)
    {
        widget->installEventFilter(this);
    }
    void Arm() { mPaintedNs = -1; mArmed = true; }
    // End of the first paint since Arm(), on the clock; -1 while none.
    qint64 PaintedNs() const { return mPaintedNs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != mWidget || event->type() != QEvent::Paint || !mArmed || mInside)
            return false;
        mInside = true;
        QCoreApplication::sendEvent(mWidget, event);
        mInside = false;
        mArmed = false;
        mPaintedNs = mClock.nsecsElapsed();
        return true;
    }

private:
    QWidget *mWidget;
    const QElapsedTimer &mClock;
    qint64 mPaintedNs = -1;
    bool mArmed = false;
    bool mInside = false;
};

// Runs `check` every millisecond until it returns true.
inline void Poll(QObject *context, std::function<bool()> check)
{
    auto *timer = new QTimer(context);
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, context, [timer, check] {
        if (check()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Reads "--name value" pairs of the command line into the options given by name; other
// words are passed over.
using OptionField = std::variant<int *, qsizetype *, double *, QString *>;
inline void ReadOptions(const QStringList &args,
                        std::initializer_list<std::pair<const char *, OptionField>> fields)
{
    for (int i = 1; i + 1 < args.size(); ++i) {
        for (const auto &[name, field] : fields) {
            if (args[i] != QLatin1String(name))
                continue;
            const QString &value = args[++i];
            std::visit([&value](auto *target) {
                using T = std::remove_pointer_t<decltype(target)>;
                if constexpr (std::is_same_v<T, int>)
                    *target = value.toInt();
                else if constexpr (std::is_same_v<T, qsizetype>)
                    *target = value.toLongLong();
                else if constexpr (std::is_same_v<T, double>)
                    *target = value.toDouble();
                else
                    *target = value;
            }, field);
            break;
        }
    }
}

// The application as main() builds it, with its windows offered only the fake device's port.
struct Program
{
    Program(int &argc, char **argv)
    {
        platform.programFolder = folder.path();
        platform.userPrefsFolder = folder.path();
        platform.makeMainWindow = [this](const MainWindowServices &given) {
            MainWindowServices services = given;
            services.ports = &ports;
            return new MainWindow(services);
        };
        app = std::make_unique<App>(argc, argv, platform);
        device = std::make_unique<DeviceThread>();
        ports.devices = {{QStringLiteral("FakePort"), device->Path()}};
    }
    ~Program()
    {
        device.reset();
        std::fflush(stdout);
        // Main windows go before the application object; their pop-ups go with them.
        QList<QPointer<MainWindow>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<MainWindow *>(w))
                windows << m;
        for (const QPointer<MainWindow> &m : windows)
            delete m.data();
    }

    // Runs `body` once the first window is open and connected to the device.
    void WhenConnected(std::function<void(MainWindow &)> body)
    {
        QTimer::singleShot(0, app.get(), [this, body] {
            MainWindow *w = app->FirstWindow();
            if (!w) {
                std::fprintf(stderr, "no main window\n");
                app->exit(1);
                return;
            }
            w->DevicesPopup()->setCurrentIndex(1);
            emit w->DevicesPopup()->activated(1);
            // Let the window appear and paint before anything is measured.
            QTimer::singleShot(500, app.get(), [w, body] { body(*w); });
        });
    }

    // Runs the application with a `Bench` on the first window's console once it is
    // connected; the bench ends the run with app->exit(). The exit code.
    template <class Bench, class Options>
    int RunOnConsole(const Options &options)
    {
        std::unique_ptr<Bench> bench;
        WhenConnected([&](MainWindow &w) {
            bench = std::make_unique<Bench>(*this, w.MessageArea(), options);
            bench->Start();
        });
        const int rc = app->exec();
        bench.reset();
        return rc;
    }

    QTemporaryDir folder;
    OnePort ports;
    AppPlatform platform;
    std::unique_ptr<App> app;
    std::unique_ptr<DeviceThread> device;
};

} // namespace harness
