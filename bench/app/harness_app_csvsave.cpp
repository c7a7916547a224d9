// "Save to CSV" from the results page, seen from the GUI thread: how long the save takes
// and the longest gap between the ticks of a 10 ms timer of the GUI thread meanwhile.
//
//   harness_app_csvsave [--samples N] [--pipe 1] [--take BYTES] [--every MS] [--runs R]
//   harness_app_csvsave --by-hand 1 [--samples N]
//
// Run under xvfb-run (or QT_QPA_PLATFORM=offscreen) from the release build. Without --pipe
// the capture of N samples (default 1,000,000) goes to a new regular file; with --pipe 1 to
// a named pipe whose reader takes BYTES (default 4096) every MS milliseconds (default 100).
// The save counts as ended when the file is there (it is renamed into place complete) or
// the pipe's reader sees the end. With --by-hand 1 it measures nothing: the window shows
// the capture on its results page and the platform's own save dialog answers the button,
// for trying a save by hand (or with xdotool); it prints where the button is on the screen.

#include "../core/results/CaptureText.h"
#include "AppHarness.h"

#include "results/CaptureResultsController.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace harness;

namespace {

class FixedChooser final : public FileChooser
{
public:
    QString ChooseSaveFile(const QString &, const QString &, const QString &, const QString &) override
    {
        return path;
    }
    QString path;
};

// The far end of the pipe: takes `take` bytes every `every` ms until the writer closes.
class SlowReader
{
public:
    SlowReader(const QString &path, int take, int every)
    {
        mFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        mThread = std::thread([this, take, every] {
            std::vector<char> buffer(size_t(std::max(take, 1)));
            bool sawData = false;
            for (;;) {
                pollfd p{mFd, POLLIN, 0};
                ::poll(&p, 1, 1000);
                const ssize_t n = ::read(mFd, buffer.data(), buffer.size());
                if (n > 0) {
                    sawData = true;
                    mBytes += n;
                    std::this_thread::sleep_for(std::chrono::milliseconds(every));
                } else if (n == 0 && sawData) {
                    break;
                }
            }
            mEnded = true;
        });
    }
    ~SlowReader()
    {
        mThread.join();
        ::close(mFd);
    }
    bool Ended() const { return mEnded; }
    qint64 Bytes() const { return mBytes; }

private:
    int mFd = -1;
    std::thread mThread;
    std::atomic<bool> mEnded{false};
    std::atomic<qint64> mBytes{0};
};

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir folder;
    FixedChooser chooser;
    AppPlatform platform;
    platform.programFolder = folder.path();
    platform.userPrefsFolder = folder.path();
    bool byHand = false;
    for (int i = 1; i + 1 < argc; ++i)
        byHand = byHand || (std::strcmp(argv[i], "--by-hand") == 0 && std::strcmp(argv[i + 1], "1") == 0);
    platform.makeMainWindow = [&](const MainWindowServices &given) {
        MainWindowServices services = given;
        if (!byHand)
            services.files = &chooser;
        return new MainWindow(services);
    };
    App app(argc, argv, platform);
    int samples = 1000000, pipe = 0, take = 4096, every = 100, runs = 1, byHandOption = 0;
    ReadOptions(app.arguments(), {{"--samples", &samples}, {"--pipe", &pipe}, {"--take", &take},
                                  {"--every", &every}, {"--runs", &runs}, {"--by-hand", &byHandOption}});
    if (byHand) {
        QTimer::singleShot(0, &app, [&] {
            MainWindow *w = app.FirstWindow();
            w->Results().HandleJSONText(CaptureJsonUtf8(samples));
            QTimer::singleShot(500, &app, [w] {
                QPushButton *save = w->PBSaveAsCSV();
                const QPoint at = save->mapToGlobal(save->rect().center());
                std::printf("Save to CSV at %d %d\n", at.x(), at.y());
                std::fflush(stdout);
            });
        });
        return app.exec();
    }

    std::vector<double> gaps, durations;
    QTimer::singleShot(0, &app, [&] {
        MainWindow *w = app.FirstWindow();
        w->Results().HandleJSONText(CaptureJsonUtf8(samples));
        auto run = std::make_shared<std::function<void()>>();
        *run = [&, w, run] {
            if (int(gaps.size()) == runs) {
                std::printf("%s, %d samples: save median %.0f ms, longest GUI gap median %.0f ms (runs:", pipe ? "pipe" : "regular file",
                            samples, Median(durations), Median(gaps));
                for (double g : gaps)
                    std::printf(" %.0f", g);
                std::printf(")\n");
                app.exit(0);
                return;
            }
            const QString path = folder.filePath(QStringLiteral("out%1.csv").arg(gaps.size()));
            chooser.path = path;
            std::shared_ptr<SlowReader> reader;
            if (pipe) {
                ::mkfifo(QFile::encodeName(path).constData(), 0600);
                reader = std::make_shared<SlowReader>(path, take, every);
            }
            auto meter = std::make_shared<StallMeter>();
            auto clock = std::make_shared<QElapsedTimer>();
            meter->Start();
            // A few ticks first, so that a save that holds the thread shows as a gap.
            QTimer::singleShot(50, &app, [&, w, path, reader, meter, clock, run] {
                clock->start();
                w->PBSaveAsCSV()->click();
                Poll(&app, [&, path, reader, meter, clock, run] {
                    if (reader ? !reader->Ended() : !QFileInfo::exists(path))
                        return false;
                    durations.push_back(double(clock->nsecsElapsed()) / 1e6);
                    meter->Stop();
                    // Up to now: the last tick may lie long before the end.
                    const double tail = double(StallMeter::MonotonicNs() - meter->Ticks().back()) / 1e6;
                    gaps.push_back(std::max(meter->LongestGapMs(), tail));
                    QTimer::singleShot(100, &app, *run);
                    return true;
                });
            });
        };
        // Let the window appear and paint before anything is measured.
        QTimer::singleShot(500, &app, *run);
    });
    return app.exec();
}
