// Resizing a console that holds many lines.
//
//   harness_console_resize [--lines N[,N...]] [--chars C] [--resizes R]
//
// Run from the release build (offscreen unless QT_QPA_PLATFORM says otherwise).
//
// For each N (default 1,000,000, 5,000,000, 10,000,000): a console of N lines of C characters
// (default 41), filled in large appends, shown at 800x600. Then R times (default 10) a resize
// to another width, each followed by the events it posts and a repaint: the time each took
// (while it runs the GUI thread does nothing else, so it is a GUI gap), at widths where every
// line is one row and where every line wraps. Also: the append time per line of the first and
// the second half of the fill (equal when appending is linear), resident memory per line, and
// whether a reader scrolled back to a line still has it at the top after the resizes.

#include "../../app/AppHarness.h"

#include "time/Clock.h"
#include "window/ConsoleView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QScrollBar>

#include <cstdio>
#include <malloc.h>
#include <type_traits>

using namespace harness;

namespace {

long RssKb()
{
    return StatusKb("VmRSS");
}

QString Chunk(int lines, int chars)
{
    QString chunk;
    chunk.reserve(qsizetype(lines) * (chars + 1));
    for (int i = 0; i < lines; ++i) {
        QString line = QStringLiteral("%1 ").arg(i, 7, 10, QLatin1Char('0'));
        line += QString(chars - line.size(), QChar(char16_t(u'a' + i % 26)));
        chunk += line;
        chunk += QLatin1Char('\n');
    }
    return chunk;
}

void Run(qint64 lines, int chars, int resizes)
{
    malloc_trim(0);
    const long before = RssKb();
    static SystemClock clock;
    std::unique_ptr<ConsoleView> console;
    // Builds against consoles before and after they took a clock, to measure them side by side.
    if constexpr (std::is_constructible_v<ConsoleView, Clock &>)
        console = std::make_unique<ConsoleView>(clock);
    else
        console = std::make_unique<ConsoleView>();
    console->resize(800, 600);
    console->show();
    QCoreApplication::processEvents();
    const int per = 10000;
    const QString chunk = Chunk(per, chars);
    QElapsedTimer fill;
    fill.start();
    double firstHalfNs = 0;
    for (qint64 done = 0; done < lines; done += per) {
        console->AppendText(chunk);
        if (done + per == lines / 2 / per * per)
            firstHalfNs = double(fill.nsecsElapsed());
    }
    const double fillNs = double(fill.nsecsElapsed());
    console->Flush();
    QCoreApplication::processEvents();
    const long after = RssKb();

    // A reader scrolled back to the line in the middle.
    const qreal cell = QFontMetricsF(console->font()).horizontalAdvance(QString(64, QLatin1Char('M'))) / 64;
    const int wide = int(cell * (chars + 4)) + 40;  // every line one row
    const int narrow = int(cell * (chars * 2 / 3)) + 40; // every line two rows
    QScrollBar *bar = console->verticalScrollBar();
    const qint64 middle = lines / 2;
    std::vector<double> oneRow, twoRows;
    bool placeKept = true;
    for (int i = 0; i < resizes; ++i) {
        const bool wrap = i % 2 == 1;
        const int width = (wrap ? narrow : wide) + (i / 2) % 3;
        QElapsedTimer t;
        t.start();
        console->resize(width, 600);
        QCoreApplication::processEvents();
        console->viewport()->repaint();
        (wrap ? twoRows : oneRow).push_back(double(t.nsecsElapsed()) / 1e6);
        const qint64 rowsPerLine = wrap ? 2 : 1;
        if (i == 0)
            bar->setValue(int(middle * rowsPerLine));
        else
            placeKept &= bar->value() == middle * rowsPerLine;
    }
    std::printf("%lld lines of %d: resize+repaint median/longest %.1f/%.1f ms (one row a line), "
                "%.1f/%.1f ms (two rows a line); place %s\n",
                static_cast<long long>(lines), chars, Median(oneRow), Longest(oneRow), Median(twoRows),
                Longest(twoRows), placeKept ? "kept" : "LOST");
    std::printf("  fill %.2f s, append ns a line first/second half %.0f/%.0f, %.0f B a line (RSS)\n",
                fillNs / 1e9, firstHalfNs / double(lines / 2),
                (fillNs - firstHalfNs) / double(lines - lines / 2), double(after - before) * 1024 / double(lines));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<qint64> counts{1000000, 5000000, 10000000};
    int chars = 41;
    int resizes = 10;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--lines")) {
            counts.clear();
            for (const QString &n : args[i + 1].split(QLatin1Char(',')))
                counts.append(n.toLongLong());
        } else if (args[i] == QLatin1String("--chars")) {
            chars = args[i + 1].toInt();
        } else if (args[i] == QLatin1String("--resizes")) {
            resizes = args[i + 1].toInt();
        }
    }
    for (const qint64 n : counts)
        Run(n, chars, resizes);
    return 0;
}
