// fakedevice: a device to try the console against by hand.
// Prints the path to choose in the console, shows every command line the
// console sends and answers it with a console line. Commands on stdin:
//   line TEXT   send TEXT as one line        capture   send a capture dataset
//   burst N     send N numbered lines        raw TEXT  send TEXT without a line feed
//   vanish      unplug                       return    plug in again
//   quit
#include "fakedevice/FakeDevice.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool quiet = app.arguments().contains(QStringLiteral("--quiet"));
    FakeDevice device;
    QTextStream out(stdout);
    out << "Device: " << device.DevicePath() << "\nTerminal: " << device.SlavePath() << Qt::endl;

    qsizetype shown = 0;
    QObject::connect(&device, &FakeDevice::BytesReceived, [&] {
        const QList<QByteArray> lines = device.CommandLines();
        for (; shown < lines.size(); ++shown) {
            out << "<- " << QString::fromUtf8(lines[shown]) << Qt::endl;
            if (!quiet)
                device.SendLine(QStringLiteral("Received ") + QString::fromUtf8(lines[shown]));
        }
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        const QStringList commands = QString::fromLocal8Bit(buffer, n).split(u'\n', Qt::SkipEmptyParts);
        for (const QString &command : commands) {
            const QString word = command.section(u' ', 0, 0);
            const QString rest = command.section(u' ', 1);
            if (word == u"line") {
                device.SendLine(rest);
            } else if (word == u"raw") {
                device.Send(rest.toUtf8());
            } else if (word == u"capture") {
                device.Send(FakeDevice::SampleCaptureLine());
            } else if (word == u"burst") {
                const int count = rest.toInt();
                QByteArray lines;
                for (int i = 0; i < count; ++i)
                    lines += "Line " + QByteArray::number(i) + '\n';
                device.Send(lines);
            } else if (word == u"vanish") {
                device.Vanish();
                out << "Gone" << Qt::endl;
            } else if (word == u"return") {
                device.Return();
                out << "Back at " << device.DevicePath() << " (" << device.SlavePath() << ")" << Qt::endl;
            } else if (word == u"quit") {
                app.quit();
            } else {
                out << "Commands: line TEXT, raw TEXT, capture, burst N, vanish, return, quit" << Qt::endl;
            }
        }
    });
    return app.exec();
}
