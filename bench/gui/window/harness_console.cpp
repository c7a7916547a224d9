// Console throughput: a device that prints lines as fast as a pseudo-terminal takes them.
//
//   harness_console [window|batched|per-read|per-line] [--lines N] [--rate BYTES_PER_S]
//
// Writes N lines of 60 characters (and a line feed) into a pty and shows them in a console.
// "window" (the default) is the program's own path: a main window connected to the pty
// through its port chooser, its serial link, line framing and console. The other modes read
// the pty with a QSerialPort of their own and differ in how the text reaches the text area:
// "batched" as the console does it, "per-read" one insertion per read, "per-line" one
// appendPlainText per line. Prints the time until the last line is on screen, the CPU time
// and the longest stall of the GUI thread (the largest gap between two ticks of a 1 ms
// timer). Run it under xvfb-run for a real window system, or with QT_QPA_PLATFORM=offscreen.

#include "common/WindowTestSupport.h"
#include "window/ConsoleView.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QString mode = QStringLiteral("window");
    int lines = 200000;
    double rate = 0; // bytes per second; 0: as fast as the pty takes them
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--lines") && i + 1 < args.size())
            lines = args[++i].toInt();
        else if (args[i] == QLatin1String("--rate") && i + 1 < args.size())
            rate = args[++i].toDouble();
        else
            mode = args[i];
    }

    int master = -1, slave = -1;
    char slaveName[256] = {};
    if (openpty(&master, &slave, slaveName, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);

    const bool wholeWindow = mode == QLatin1String("window");
    std::unique_ptr<ConsoleView> ownConsole;
    std::unique_ptr<MainWindow> window;
    WindowTestPorts ports;
    QSerialPort port;
    if (wholeWindow) {
        InitWindowTestPrefs();
        ports.devices = {{QStringLiteral("pty"), QString::fromLocal8Bit(slaveName)}};
        window = std::make_unique<MainWindow>(WindowTestServices(&ports));
        window->show();
        window->DevicesPopup()->setCurrentIndex(1);
        emit window->DevicesPopup()->activated(1); // the user picks the port: connects
        window->MessageArea()->Clear();
    } else {
        ownConsole = std::make_unique<ConsoleView>();
        ownConsole->resize(855, 428);
        ownConsole->show();
        port.setPortName(QString::fromLocal8Bit(slaveName));
        if (!port.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "open %s: %s\n", slaveName, qPrintable(port.errorString()));
            return 1;
        }
    }
    ::close(slave); // the link holds its own descriptor
    ConsoleView &console = wholeWindow ? *window->MessageArea() : *ownConsole;

    // The window's framing: complete lines go to the console, the rest waits for the next read.
    QByteArray buffer;
    int received = 0;
    QElapsedTimer clock;
    qint64 longestRead = 0, reads = 0;
    QObject::connect(&port, &QSerialPort::readyRead, [&] {
        QElapsedTimer spent;
        spent.start();
        ++reads;
        buffer += port.readAll();
        const qsizetype end = buffer.lastIndexOf('\n');
        if (end < 0)
            return;
        const QString text = QString::fromUtf8(buffer.constData(), end);
        buffer.remove(0, end + 1);
        const QStringList textLines = text.split(QLatin1Char('\n'));
        received += int(textLines.size());
        if (mode == QLatin1String("per-line")) {
            for (const QString &textLine : textLines)
                console.appendPlainText(textLine);
        } else if (mode == QLatin1String("per-read")) {
            console.AppendText(textLines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
            console.Flush();
        } else {
            for (const QString &textLine : textLines)
                console.AppendReceivedLine(textLine);
        }
        longestRead = std::max(longestRead, spent.nsecsElapsed());
    });

    // The GUI thread's longest stall.
    qint64 lastTick = 0, longestStall = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastTick)
            longestStall = std::max(longestStall, now - lastTick);
        lastTick = now;
    });

    std::atomic<qint64> writerDoneNs{0};
    std::thread writer;
    const double cpuStart = CpuSeconds();
    double seconds = 0;
    QTimer done;
    done.setInterval(5);
    QObject::connect(&done, &QTimer::timeout, [&] {
        // Finished when every line is in the document: a line end opens a new block, while
        // appendPlainText fills the empty first block and adds none after the last line.
        const int blocks = lines + (mode == QLatin1String("per-line") ? 0 : 1);
        if ((wholeWindow || received >= lines) && console.document()->blockCount() >= blocks) {
            seconds = clock.nsecsElapsed() / 1e9;
            app.quit();
        }
    });

    // Starts once the window is on screen and painted, so that the first paint is not counted.
    QTimer::singleShot(300, [&] {
        clock.start();
        ticker.start();
        done.start();
        writer = std::thread([&] {
            char line[62];
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < lines; ++i) {
                std::snprintf(line, sizeof line, "%06d ", i);
                std::memset(line + 7, 'a' + i % 26, 53);
                line[60] = '\n';
                const char *p = line;
                size_t left = 61;
                while (left > 0) {
                    const ssize_t n = ::write(master, p, left);
                    if (n <= 0)
                        return;
                    p += n;
                    left -= size_t(n);
                }
                if (rate > 0) {
                    const auto due = start + std::chrono::duration<double>((i + 1) * 61.0 / rate);
                    std::this_thread::sleep_until(due);
                }
            }
            writerDoneNs = clock.nsecsElapsed();
        });
    });

    app.exec();
    writer.join();
    ::close(master);

    QTextStream out(stdout);
    out << "mode " << mode << ", " << lines << " lines of 60 characters";
    if (rate > 0)
        out << " at " << rate / 1e6 << " MB/s";
    out << "\n  all lines shown after " << QString::number(seconds, 'f', 2) << " s"
        << " (writer finished at " << QString::number(writerDoneNs / 1e9, 'f', 2) << " s, lag "
        << QString::number(seconds - writerDoneNs / 1e9, 'f', 2) << " s)"
        << "\n  CPU " << QString::number(CpuSeconds() - cpuStart, 'f', 2) << " s, peak RSS "
        << PeakRssMb() << " MB"
        << "\n  longest GUI stall " << QString::number(longestStall / 1e6, 'f', 1) << " ms"
        ;
    if (!wholeWindow)
        out << "\n  " << reads << " reads, the longest handled in "
            << QString::number(longestRead / 1e6, 'f', 1) << " ms";
    out
        << "\n  insertions into the text area "
        << (mode == QLatin1String("per-line") ? qint64(lines) : console.InsertionCount()) << "\n";
    return 0;
}
