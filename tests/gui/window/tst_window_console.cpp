#include "common/ConsoleOnScreen.h"
#include "common/ConsolePalette.h"
#include "common/ManualClock.h"
#include "text/LineEnding.h"
#include "window/ConsoleView.h"

#include "menu/MenuHandlers.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QPainter>
#include <QWheelEvent>
#include <QtTest>

namespace {

using std::chrono::milliseconds;

// Wall time, for the tests whose subject is not when the screen catches up.
SystemClock gClock;

// The console leaves this much room left of its first cell.
constexpr int kMargin = 4;

// Rows the console's text takes: the scroll bar counts rows, a page at a time.
int Rows(const ConsoleView &console)
{
    return console.verticalScrollBar()->maximum() + console.verticalScrollBar()->pageStep();
}

// Characters a row of the console holds, found from the rows of a long line.
int Columns(int width)
{
    ConsoleView probe(gClock);
    probe.resize(width, 100);
    probe.show();
    const qsizetype length = 100000;
    probe.AppendText(QString(length, QLatin1Char('x')));
    probe.Flush();
    const int rows = Rows(probe);
    return int((length + rows - 1) / rows);
}

void ShowAndFocus(QWidget &w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    w.setFocus();
    QTRY_VERIFY(w.hasFocus());
}

// Pixels of a picture within a rectangle that differ from the background (the colour at the
// picture's bottom right corner).
int Ink(const QImage &image, QRect rect)
{
    const QColor background = image.pixelColor(image.width() - 1, image.height() - 1);
    int n = 0;
    rect = rect.intersected(image.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += image.pixelColor(x, y) != background;
    return n;
}

// Cells first .. last (inclusive) of screen row `row`, less a fifth of a cell at each side.
QRect Cells(const ConsoleView &console, int row, int first, int last)
{
    const qreal cell = QFontMetricsF(console.font()).horizontalAdvance(QString(64, QLatin1Char('M'))) / 64;
    const int height = QFontMetrics(console.font()).lineSpacing();
    const int left = int(std::ceil(kMargin + (first + 0.2) * cell));
    const int right = int(std::floor(kMargin + (last + 0.8) * cell));
    return QRect(QPoint(left, row * height), QPoint(right, (row + 1) * height - 1));
}

} // namespace

class TestWindowConsole : public QObject
{
    Q_OBJECT
private slots:
    void statusMessageAddsTheLineEnding();
    void clearThenOneLetter();
    void receivedLinesAreRepaintedTogether();
    void appendsKeepEverythingInOrder_data();
    void appendsKeepEverythingInOrder();
    void receivedTextAppearsWithinATick();
    void lineAfterAQuietSpellShowsAtOnce();
    void clearDropsEverything();
    void crLfShowsAsOneLineEnd();
    void noLengthLimit();
    void followsTheEndOnlyWhenAtTheEnd();
    void rowsOfALine_data();
    void rowsOfALine();
    void rewrapsWhenResized();
    void nothingLostAcrossManyTurns();
    void carriedTextEndsInViewUnlessScrolledBack();
    void aMillionCharacterLineShows();
    void mouseSelects_data();
    void mouseSelects();
    void keyboardSelects_data();
    void keyboardSelects();
    void marksGoWithTheirLetter();
    void editMenuCopiesAndSelectsAll();
    void selectionShowsOnlyWithTheFocus();
    void charactersKeepTheirCells_data();
    void charactersKeepTheirCells();
    void controlCharactersDiffer();
    void rightToLeftRowsAreShaped();
    void rightToLeftRowsKeepTheirCells_data();
    void rightToLeftRowsKeepTheirCells();
    void controlCharactersDifferInRightToLeftRows();
    void doubleClickInRightToLeftRows();
    void hiddenSelectionLooksUnselected();
    void rowsFollowTheWidthOverManyLines();
};

void TestWindowConsole::statusMessageAddsTheLineEnding()
{
    ConsoleView console(gClock);
    const QString eol = PlatformLineEnding();
#ifdef Q_OS_WIN
    QCOMPARE(eol, QStringLiteral("\r\n"));
#else
    QCOMPARE(eol, QStringLiteral("\n"));
#endif
    console.StatusMessage(QString());
    QCOMPARE(console.Text(), QStringLiteral("\n"));
    console.StatusMessage(QStringLiteral("The serial connection is open."));
    QCOMPARE(console.Text(), QStringLiteral("\nThe serial connection is open.\n"));
    QCOMPARE(console.LineCount(), 3);
}

void TestWindowConsole::clearThenOneLetter()
{
    ConsoleView console(gClock);
    console.StatusMessage(QStringLiteral("first"));
    console.AppendReceivedLine(QStringLiteral("device line"));
    console.Clear();
    QCOMPARE(console.Text(), QString());
    console.StatusMessage(QStringLiteral("x"));
    QCOMPARE(console.Text(), QStringLiteral("x\n"));
}

// A stream of reads, the event loop turning between them: the console repaints at most once
// per flush interval, not once per read.
void TestWindowConsole::receivedLinesAreRepaintedTogether()
{
    ConsoleOnScreen screen(gClock, QSize(300, 200));
    QVERIFY(screen.Ready());
    ConsoleView &console = screen.console;
    QElapsedTimer clock;
    clock.start();
    QString expected = console.Text();
    for (int i = 0; i < 1000; ++i) {
        const QString line = QStringLiteral("line %1").arg(i);
        console.AppendReceivedLine(line);
        expected += line + QLatin1Char('\n');
        QCoreApplication::processEvents();
    }
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(console.Text(), expected);
    QVERIFY2(screen.paints <= elapsed / ConsoleView::kFlushIntervalMs + 2,
             qPrintable(QStringLiteral("%1 paints in %2 ms").arg(screen.paints).arg(elapsed)));
}

// Received lines, text and status messages, a few or very many at once: all there, in order,
// every line counted in the scroll bar's rows.
void TestWindowConsole::appendsKeepEverythingInOrder_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("length");
    QTest::newRow("one of each") << 1 << 1;
    QTest::newRow("64 KiB of lines") << 64 * 1024 / 100 + 1 << 99;
    QTest::newRow("a read far larger than a screen") << 40000 << 99;
}

void TestWindowConsole::appendsKeepEverythingInOrder()
{
    QFETCH(int, lines);
    QFETCH(int, length);
    ConsoleView console(gClock);
    console.resize(1600, 200);
    console.show();
    QString expected;
    for (int i = 0; i < lines; ++i) {
        const QString line = length < 8 ? QString(length, QLatin1Char('a'))
                                        : QStringLiteral("%1 ").arg(i, 6, 10, QLatin1Char('0'))
                                              + QString(length - 7, QChar(char16_t(u'a' + i % 26)));
        console.AppendReceivedLine(line);
        expected += line + QLatin1Char('\n');
    }
    console.AppendText(QStringLiteral("b"));
    console.StatusMessage(QStringLiteral("status"));
    console.AppendReceivedLine(QStringLiteral("c"));
    expected += QStringLiteral("bstatus") + PlatformLineEnding() + QStringLiteral("c\n");
    if (lines == 1)
        QCOMPARE(expected, QStringLiteral("a\nbstatus") + PlatformLineEnding() + QStringLiteral("c\n"));
    QCOMPARE(console.Text(), expected);
    QCOMPARE(console.LineCount(), lines + 3);
    // Every line is one row at this width.
    QVERIFY(QFontMetricsF(console.font()).horizontalAdvance(QString(length, QLatin1Char('M')))
            < console.viewport()->width() - 2 * kMargin);
    console.Flush();
    QCOMPARE(Rows(console), std::max(lines + 3, console.verticalScrollBar()->pageStep()));
}

// Text that comes within a flush interval of the last catch-up waits for the interval's end,
// and then is painted: the new line's row has ink.
void TestWindowConsole::receivedTextAppearsWithinATick()
{
    ManualClock clock;
    ConsoleOnScreen screen(clock, QSize(300, 200));
    QVERIFY(screen.Ready());
    ConsoleView &console = screen.console;
    clock.Advance(milliseconds(ConsoleView::kFlushIntervalMs));
    console.AppendReceivedLine(QStringLiteral("early"));
    QTRY_VERIFY(screen.paints > 0);
    console.AppendReceivedLine(QStringLiteral("late"));
    const int painted = screen.paints;
    QCoreApplication::processEvents();
    clock.Advance(milliseconds(ConsoleView::kFlushIntervalMs - 1));
    QCoreApplication::processEvents();
    QCOMPARE(screen.paints, painted);
    clock.Advance(milliseconds(1));
    QTRY_VERIFY(screen.paints > painted);
    QCOMPARE(console.Text(), QStringLiteral("early\nlate\n"));
    const QImage shot = console.viewport()->grab().toImage();
    QVERIFY(Ink(shot, Cells(console, 0, 0, 4)) > 0);
    QVERIFY(Ink(shot, Cells(console, 1, 0, 3)) > 0);
    QCOMPARE(Ink(shot, Cells(console, 1, 4, 30)), 0);
    QCOMPARE(Ink(shot, Cells(console, 2, 0, 30)), 0);
}

// After a quiet spell a line goes on screen with the next paint, with no timer to wait for:
// the scroll bar knows its rows at once. The next line, within the interval, waits for it.
void TestWindowConsole::lineAfterAQuietSpellShowsAtOnce()
{
    ManualClock clock;
    ConsoleOnScreen screen(clock, QSize(300, 100));
    QVERIFY(screen.Ready());
    ConsoleView &console = screen.console;
    for (int i = 0; i < 50; ++i)
        console.AppendReceivedLine(QStringLiteral("line %1").arg(i));
    console.Flush();
    const int before = console.verticalScrollBar()->maximum();
    clock.Advance(milliseconds(2 * ConsoleView::kFlushIntervalMs));
    console.AppendReceivedLine(QStringLiteral("prompt"));
    QCOMPARE(console.verticalScrollBar()->maximum(), before + 1);
    QCOMPARE(console.verticalScrollBar()->value(), before + 1);
    console.AppendReceivedLine(QStringLiteral("busy"));
    QCOMPARE(console.verticalScrollBar()->maximum(), before + 1);
    clock.Advance(milliseconds(ConsoleView::kFlushIntervalMs));
    QCOMPARE(console.verticalScrollBar()->maximum(), before + 2);
    QCOMPARE(console.verticalScrollBar()->value(), before + 2);
}

void TestWindowConsole::clearDropsEverything()
{
    ConsoleOnScreen screen(gClock, QSize(300, 100));
    QVERIFY(screen.Ready());
    ConsoleView &console = screen.console;
    for (int i = 0; i < 50; ++i)
        console.AppendReceivedLine(QStringLiteral("waiting %1").arg(i));
    console.verticalScrollBar()->setValue(3);
    screen.paints = 0;
    console.Clear();
    QTRY_VERIFY(screen.paints > 0);
    QCOMPARE(console.Text(), QString());
    QCOMPARE(console.LineCount(), 1);
    QCOMPARE(console.verticalScrollBar()->maximum(), 0);
    // And follows the end again.
    for (int i = 0; i < 50; ++i)
        console.AppendReceivedLine(QStringLiteral("again %1").arg(i));
    console.Flush();
    QVERIFY(console.verticalScrollBar()->maximum() > 0);
    QCOMPARE(console.verticalScrollBar()->value(), console.verticalScrollBar()->maximum());
}

// A carriage return before a line feed is kept in the text and takes no row of its own.
void TestWindowConsole::crLfShowsAsOneLineEnd()
{
    ConsoleView console(gClock);
    console.resize(300, 50);
    console.show();
    console.AppendReceivedLine(QStringLiteral("from device\r"));
    console.AppendReceivedLine(QString());
    console.AppendReceivedLine(QStringLiteral("next"));
    console.Flush();
    QCOMPARE(console.Text(), QStringLiteral("from device\r\n\nnext\n"));
    QCOMPARE(console.LineCount(), 4);
    QCOMPARE(Rows(console), 4);
}

void TestWindowConsole::noLengthLimit()
{
    ConsoleView console(gClock);
    const QString line(200, QLatin1Char('z'));
    for (int i = 0; i < 20000; ++i)
        console.AppendReceivedLine(line);
    console.Flush();
    QCOMPARE(console.LineCount(), 20001);
    QCOMPARE(console.Text().size(), 20000 * 201);
}

// A user who scrolled back to read keeps the place; one at the end sees the newest line, and
// one who scrolls back down to the end follows it again.
void TestWindowConsole::followsTheEndOnlyWhenAtTheEnd()
{
    ConsoleView console(gClock);
    console.resize(300, 200);
    console.show();
    for (int i = 0; i < 200; ++i)
        console.AppendReceivedLine(QStringLiteral("line %1").arg(i));
    console.Flush();
    QScrollBar *bar = console.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

    // The wheel scrolls back a few rows; the place stays while lines come in.
    const int end = bar->value();
    const QPoint middle = console.viewport()->rect().center();
    QWheelEvent wheel(middle, console.viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(console.viewport(), &wheel);
    QVERIFY(bar->value() < end);
    const int back = bar->value();
    console.AppendReceivedLine(QStringLiteral("while scrolled back"));
    console.Flush();
    QCOMPARE(bar->value(), back);
    QCOMPARE(bar->maximum(), end + 1);

    bar->setValue(10);
    for (int i = 0; i < 49; ++i)
        console.AppendReceivedLine(QStringLiteral("more %1").arg(i));
    console.Flush();
    QCOMPARE(bar->value(), 10);

    // The wheel and the keys scroll too; at the end the console follows again.
    QTest::keyClick(&console, Qt::Key_PageDown);
    QCOMPARE(bar->value(), 10 + bar->pageStep());
    bar->setValue(bar->maximum());
    console.AppendReceivedLine(QStringLiteral("newest"));
    console.Flush();
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(Rows(console), 252);
}

// Rows of one line at a console's width, with `columns` characters to a row: the line is
// `multiple` × columns + `extra` characters of "x", then `tail`.
void TestWindowConsole::rowsOfALine_data()
{
    QTest::addColumn<int>("multiple");
    QTest::addColumn<int>("extra");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<int>("rows");
    QTest::newRow("empty console") << 0 << 0 << QString() << 1;
    QTest::newRow("short line") << 0 << 5 << QString() << 1;
    QTest::newRow("exactly a row") << 1 << 0 << QString() << 1;
    QTest::newRow("one over a row") << 1 << 1 << QString() << 2;
    QTest::newRow("exactly three rows") << 3 << 0 << QString() << 3;
    QTest::newRow("a row and a line end") << 1 << 0 << QStringLiteral("\n") << 2;
    QTest::newRow("CR before the line end takes no cell") << 1 << 0 << QStringLiteral("\r\n") << 2;
    QTest::newRow("CR inside a line takes a cell") << 1 << 0 << QStringLiteral("\rx") << 2;
    QTest::newRow("tab takes a cell") << 1 << -1 << QStringLiteral("\t") << 1;
    QTest::newRow("empty lines") << 0 << 0 << QStringLiteral("\n\n\n") << 4;
    QTest::newRow("pair at the row end") << 1 << -1 << QStringLiteral("\U0001F600") << 2;
    QTest::newRow("wide character that fits") << 1 << -2 << QStringLiteral("\u4E2D") << 1;
    QTest::newRow("wide character a cell short") << 1 << -1 << QStringLiteral("\u4E2D") << 2;
    QTest::newRow("wide symbol a cell short") << 1 << -1 << QStringLiteral("\u2705") << 2;
    QTest::newRow("fullwidth letter a cell short") << 1 << -1 << QStringLiteral("\uFF21") << 2;
    QTest::newRow("combining accent takes no cell") << 1 << -1 << QStringLiteral("e\u0301") << 1;
    QTest::newRow("zero-width space takes no cell") << 1 << 0 << QStringLiteral("\u200B") << 1;
    QTest::newRow("control character takes two cells") << 1 << -1 << QStringLiteral("\x01") << 2;
    QTest::newRow("delete takes two cells") << 1 << -2 << QStringLiteral("\x7F") << 1;
    QTest::newRow("wide characters after a full row") << 1 << 0 << QStringLiteral("\u4E2D").repeated(3) << 2;
}

void TestWindowConsole::rowsOfALine()
{
    QFETCH(int, multiple);
    QFETCH(int, extra);
    QFETCH(QString, tail);
    QFETCH(int, rows);
    const int columns = Columns(400);
    QVERIFY(columns > 10);
    ConsoleView console(gClock);
    console.resize(400, 100);
    console.show();
    const QString text = QString(multiple * columns + extra, QLatin1Char('x')) + tail;
    console.AppendText(text);
    console.Flush();
    QCOMPARE(console.Text(), text);
    QCOMPARE(Rows(console), std::max(rows, console.verticalScrollBar()->pageStep()));
    // Taller than a page: the scroll range is the rows less a page.
    for (int i = 0; i < 100; ++i)
        console.AppendReceivedLine(QStringLiteral("\nfiller"));
    console.Flush();
    QCOMPARE(Rows(console), rows + 200);
}

// The rows follow the width: a line of 1000 characters takes ceil(1000 / columns) rows, and a
// reader who scrolled back keeps the text at the top of the page.
void TestWindowConsole::rewrapsWhenResized()
{
    ConsoleView console(gClock);
    console.resize(300, 100);
    console.show();
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QString(1000, QChar(char16_t(u'a' + i % 26))) + QLatin1Char('\n');
    console.AppendText(text);
    console.Flush();
    int previous = 0;
    for (const int width : {300, 500, 800, 200}) {
        console.resize(width, 100);
        const int columns = Columns(width);
        const qreal advance = QFontMetricsF(console.font()).horizontalAdvance(QLatin1Char('m'));
        QVERIFY(columns <= console.viewport()->width() / advance);
        QCOMPARE(Rows(console), 40 * ((1000 + columns - 1) / columns) + 1);
        QVERIFY(Rows(console) != previous);
        previous = Rows(console);
    }
    // Scrolled back to the 20th line's start; narrower: still the 20th line at the top.
    const int columns = Columns(200);
    QScrollBar *bar = console.verticalScrollBar();
    bar->setValue(19 * ((1000 + columns - 1) / columns));
    console.resize(450, 100);
    const int wider = Columns(450);
    QCOMPARE(bar->value(), 19 * ((1000 + wider - 1) / wider));
}

// Bursts of every kind of line, with the event loop turning between them: lines ending in
// CR LF, empty lines, lines far longer than a screen, surrogate pairs, status messages.
void TestWindowConsole::nothingLostAcrossManyTurns()
{
    ConsoleView console(gClock);
    console.resize(300, 200);
    console.show();
    QString expected;
    int line = 0;
    for (int burst = 0; burst < 40; ++burst) {
        const int count = 500 + (burst * 7919) % 9000;
        for (int i = 0; i < count; ++i, ++line) {
            QString text = QStringLiteral("%1:").arg(line);
            switch (line % 7) {
            case 0: text += QString(line % 83, QLatin1Char('x')) + QLatin1Char('\r'); break;
            case 1: text.clear(); break;
            case 2: text += QString::fromUtf8("\xF0\x9F\x98\x80").repeated(1 + line % 50); break;
            case 3:
                if (line % 7000 == 3)
                    text += QString(70000 + line % 997, QLatin1Char('L')) + QLatin1Char('\r');
                break;
            default: text += QString(20 + line % 40, QChar(char16_t(u'a' + line % 26))); break;
            }
            console.AppendReceivedLine(text);
            expected += text + QLatin1Char('\n');
        }
        if (burst % 9 == 4) {
            console.StatusMessage(QStringLiteral("status %1").arg(burst));
            expected += QStringLiteral("status %1\n").arg(burst);
        }
        QCoreApplication::processEvents();
    }
    const int lines = int(expected.count(QLatin1Char('\n'))) + 1;
    QCOMPARE(console.LineCount(), lines);
    QCOMPARE(console.Text(), expected);
    console.Flush();
    QCOMPARE(console.verticalScrollBar()->value(), console.verticalScrollBar()->maximum());
}

void TestWindowConsole::carriedTextEndsInViewUnlessScrolledBack()
{
    for (const bool scrollBack : {false, true}) {
        ConsoleView console(gClock);
        console.resize(300, 200);
        console.show();
        QVERIFY(QTest::qWaitForWindowExposed(&console));
        const int lines = 30000;
        for (int i = 0; i < lines; ++i) {
            console.AppendReceivedLine(QStringLiteral("line %1 of a fast device").arg(i));
            if (i == lines / 2) {
                console.Flush();
                if (scrollBack)
                    console.verticalScrollBar()->setValue(5);
            }
        }
        QScrollBar *bar = console.verticalScrollBar();
        // Every line is one row at this width; the scroll bar catches up within a tick.
        QTRY_COMPARE(Rows(console), lines + 1);
        if (scrollBack) {
            QCOMPARE(bar->value(), 5);
        } else {
            // A full page ending with the last line, not the last line alone at the top.
            QCOMPARE(bar->value(), bar->maximum());
            QCOMPARE(bar->value(), lines + 1 - bar->pageStep());
        }
    }
}

// A device line of a million characters without a line end until its last, as a capture
// whose marker arrived garbled: kept exactly, wrapped into rows, its end in view, and the
// console paints and selects with it present.
void TestWindowConsole::aMillionCharacterLineShows()
{
    ConsoleView console(gClock);
    console.resize(400, 300);
    console.show();
    QVERIFY(QTest::qWaitForWindowExposed(&console));
    QString huge(1000000, Qt::Uninitialized);
    for (qsizetype i = 0; i < huge.size(); ++i)
        huge[i] = QChar(char16_t(u'a' + i % 26));
    // In pieces, as the link reads it.
    for (qsizetype at = 0; at < huge.size(); at += 4095)
        console.AppendText(huge.mid(at, 4095));
    console.AppendText(QStringLiteral("\nEND\n"));
    console.Flush();
    QCOMPARE(console.Text(), huge + QStringLiteral("\nEND\n"));

    // The scroll bar counts rows: the long line's, "END" and the empty line after it.
    QScrollBar *bar = console.verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    const int rows = bar->maximum() + bar->pageStep();
    const int lineRows = rows - 2;
    const int columns = int((huge.size() + lineRows - 1) / lineRows);
    QCOMPARE((huge.size() + columns - 1) / columns, qsizetype(lineRows));
    const qreal advance = QFontMetricsF(console.font()).horizontalAdvance(QLatin1Char('m'));
    const double fits = console.viewport()->width() / advance;
    QVERIFY2(columns <= fits && columns > fits - 3,
             qPrintable(QStringLiteral("%1 columns in %2 cells").arg(columns).arg(fits)));

    // A paint with the line on screen draws it: full rows from edge to edge, then "END" in
    // its three cells and nothing after it, then the empty last line.
    const QImage shot = console.viewport()->grab().toImage();
    const int page = bar->pageStep();
    for (int row = 0; row < page - 3; ++row) {
        QVERIFY2(Ink(shot, Cells(console, row, 0, 0)) > 0, qPrintable(QString::number(row)));
        QVERIFY2(Ink(shot, Cells(console, row, columns - 1, columns - 1)) > 0, qPrintable(QString::number(row)));
    }
    QVERIFY(Ink(shot, Cells(console, page - 2, 0, 2)) > 0);
    QCOMPARE(Ink(shot, Cells(console, page - 2, 3, columns - 1)), 0);
    QCOMPARE(Ink(shot, Cells(console, page - 1, 0, columns - 1)), 0);

    // "END" is on the last row but one: a double click there selects it.
    const int lineHeight = QFontMetrics(console.font()).lineSpacing();
    const QPoint end(int(advance), (bar->pageStep() - 2) * lineHeight + lineHeight / 2);
    QTest::mouseDClick(console.viewport(), Qt::LeftButton, {}, end);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&console, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("END"));

    // The whole line goes to the clipboard.
    QTest::keyClick(&console, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&console, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), huge + QStringLiteral("\nEND\n"));

    // Paging up through the line and back down shows each page.
    for (int page = 0; page < 20 && bar->value() > 0; ++page) {
        QTest::keyClick(&console, Qt::Key_PageUp);
        console.viewport()->repaint();
    }
    QVERIFY(bar->value() < bar->maximum());
}

namespace {

const QString kThreeLines = QStringLiteral("alpha line\nbravo line\ncharlie line\n");

// The middle of the boundary before character `column` of screen row `row`.
QPoint At(const ConsoleView &console, int row, double column)
{
    const qreal advance = QFontMetricsF(console.font()).horizontalAdvance(QLatin1Char('m'));
    const int height = QFontMetrics(console.font()).lineSpacing();
    return QPoint(int(column * advance), row * height + height / 2);
}

QString Copied(ConsoleView &console)
{
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&console, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
}

} // namespace

// Columns are given as cells from the left edge; a click goes to the nearest boundary.
void TestWindowConsole::mouseSelects_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<double>("fromColumn");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<double>("toColumn");
    QTest::addColumn<QString>("selected");
    QTest::newRow("drag within a line") << "drag" << 0 << 0.0 << 0 << 5.6 << "alpha";
    QTest::newRow("drag over lines") << "drag" << 0 << 6.6 << 2 << 7.6 << "line\nbravo line\ncharlie";
    QTest::newRow("drag upwards") << "drag" << 1 << 5.6 << 0 << 6.6 << "line\nbravo";
    QTest::newRow("past the line end") << "drag" << 1 << 6.6 << 1 << 40.0 << "line";
    QTest::newRow("below the text") << "drag" << 2 << 0.0 << 9 << 3.0 << "charlie line\n";
    QTest::newRow("shift click extends") << "shift" << 0 << 0.0 << 1 << 5.6 << "alpha line\nbravo";
    QTest::newRow("double click a word") << "double" << 0 << 0.0 << 2 << 3.6 << "charlie";
    QTest::newRow("double click a word's last letter") << "double" << 0 << 0.0 << 0 << 5.2 << "alpha";
    QTest::newRow("double click a space") << "double" << 0 << 0.0 << 0 << 6.2 << " ";
}

void TestWindowConsole::mouseSelects()
{
    QFETCH(QString, how);
    QFETCH(int, fromRow);
    QFETCH(double, fromColumn);
    QFETCH(int, toRow);
    QFETCH(double, toColumn);
    QFETCH(QString, selected);
    ConsoleView console(gClock);
    console.resize(400, 200);
    console.AppendText(kThreeLines);
    ShowAndFocus(console);
    QWidget *area = console.viewport();
    if (how == QLatin1String("drag")) {
        QTest::mousePress(area, Qt::LeftButton, {}, At(console, fromRow, fromColumn));
        QTest::mouseMove(area, At(console, toRow, toColumn));
        QTest::mouseRelease(area, Qt::LeftButton, {}, At(console, toRow, toColumn));
    } else if (how == QLatin1String("shift")) {
        QTest::mouseClick(area, Qt::LeftButton, {}, At(console, fromRow, fromColumn));
        QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, At(console, toRow, toColumn));
    } else {
        QTest::mouseDClick(area, Qt::LeftButton, {}, At(console, toRow, toColumn));
    }
    QCOMPARE(console.SelectedText(), selected);
    QCOMPARE(Copied(console), selected);
    QCOMPARE(console.Text(), kThreeLines);
}

// From a click before "line" on the second row. Keys: R, L, U, D, E (End), H (Home),
// e and h (with Control), P (Page Down), all with Shift; A: Control+A.
void TestWindowConsole::keyboardSelects_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("selected");
    QTest::newRow("right") << "RRRR" << "line";
    QTest::newRow("left") << "LLLLLL" << "bravo ";
    QTest::newRow("left then right") << "LLRRRR" << "li";
    QTest::newRow("up") << "U" << "line\nbravo ";
    QTest::newRow("down") << "D" << "line\ncharli";
    QTest::newRow("end") << "E" << "line";
    QTest::newRow("home") << "H" << "bravo ";
    QTest::newRow("end of the text") << "e" << "line\ncharlie line\n";
    QTest::newRow("start of the text") << "h" << "alpha line\nbravo ";
    QTest::newRow("page down") << "P" << "line\ncharlie line\n";
    QTest::newRow("all") << "A" << kThreeLines;
}

void TestWindowConsole::keyboardSelects()
{
    QFETCH(QString, keys);
    QFETCH(QString, selected);
    ConsoleView console(gClock);
    console.resize(400, 200);
    console.AppendText(kThreeLines);
    ShowAndFocus(console);
    QTest::mouseClick(console.viewport(), Qt::LeftButton, {}, At(console, 1, 6.6));
    QCOMPARE(console.SelectedText(), QString());
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ShiftModifier) {
        QTest::keyClick(&console, key, modifiers);
    };
    for (const QChar k : keys) {
        switch (k.unicode()) {
        case 'R': press(Qt::Key_Right); break;
        case 'L': press(Qt::Key_Left); break;
        case 'U': press(Qt::Key_Up); break;
        case 'D': press(Qt::Key_Down); break;
        case 'E': press(Qt::Key_End); break;
        case 'H': press(Qt::Key_Home); break;
        case 'e': press(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier); break;
        case 'h': press(Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier); break;
        case 'P': press(Qt::Key_PageDown); break;
        case 'A': press(Qt::Key_A, Qt::ControlModifier); break;
        }
    }
    QCOMPARE(console.SelectedText(), selected);
    QCOMPARE(Copied(console), selected);
}

// A character and the marks on it are selected together, by the keys and by the mouse.
void TestWindowConsole::marksGoWithTheirLetter()
{
    const QString text = QStringLiteral("cafe\u0301\u0327 \U0001F600\uFE0F x\n");
    ConsoleView console(gClock);
    console.resize(400, 200);
    console.AppendText(text);
    ShowAndFocus(console);
    QTest::mouseClick(console.viewport(), Qt::LeftButton, {}, At(console, 0, 0));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&console, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(console.SelectedText(), QStringLiteral("cafe\u0301\u0327"));
    QTest::keyClick(&console, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(console.SelectedText(), QStringLiteral("caf"));
    // A drag from the start to the middle of the emoji's two cells takes it and its selector.
    QTest::mousePress(console.viewport(), Qt::LeftButton, {}, At(console, 0, 0));
    QTest::mouseMove(console.viewport(), At(console, 0, 7.2));
    QTest::mouseRelease(console.viewport(), Qt::LeftButton, {}, At(console, 0, 7.2));
    QCOMPARE(console.SelectedText(), QStringLiteral("cafe\u0301\u0327 \U0001F600\uFE0F"));
}

// Edit > Copy and Select All reach the console when it has the focus; it is read-only, so
// Cut, Paste and Delete do not.
void TestWindowConsole::editMenuCopiesAndSelectsAll()
{
    ConsoleView console(gClock);
    console.resize(400, 200);
    const QString text = kThreeLines + QStringLiteral("tab\there\r\n\U0001F600 e\u0301\n");
    console.AppendText(text);
    ShowAndFocus(console);
    QTRY_COMPARE(QApplication::activeWindow(), &console);
    QVERIFY(!MenuHandlers::Reachable(QStringLiteral("EditCopy")));
    QVERIFY(MenuHandlers::Dispatch(QStringLiteral("EditSelectAll")));
    QVERIFY(MenuHandlers::Reachable(QStringLiteral("EditCopy")));
    QVERIFY(!MenuHandlers::Reachable(QStringLiteral("EditCut")));
    QVERIFY(!MenuHandlers::Reachable(QStringLiteral("EditPaste")));
    QVERIFY(!MenuHandlers::Reachable(QStringLiteral("EditClear")));
    QGuiApplication::clipboard()->clear();
    QVERIFY(MenuHandlers::Dispatch(QStringLiteral("EditCopy")));
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    console.Clear();
    QVERIFY(!MenuHandlers::Reachable(QStringLiteral("EditSelectAll")));
}

// Painted in the palette's inactive colours while the console has no focus: the window gives
// those the background's, so that the selection does not show.
void TestWindowConsole::selectionShowsOnlyWithTheFocus()
{
    ConsoleView console(gClock);
    QPalette p = console.palette();
    p.setColor(QPalette::Active, QPalette::Highlight, Qt::blue);
    p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    p.setColor(QPalette::Base, Qt::white);
    console.setPalette(p);
    console.resize(400, 200);
    console.AppendText(kThreeLines);
    ShowAndFocus(console);
    QTest::keyClick(&console, Qt::Key_A, Qt::ControlModifier);
    const auto blue = [&] {
        const QImage shot = console.viewport()->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixelColor(x, y) == QColor(Qt::blue);
        return n;
    };
    QVERIFY(blue() > 100);
    console.clearFocus();
    QTRY_VERIFY(!console.hasFocus());
    QCOMPARE(blue(), 0);
    QCOMPARE(console.SelectedText(), kThreeLines);
}

// Where a line's characters are drawn: `inked` cells have ink, none from `blankFrom` on.
void TestWindowConsole::charactersKeepTheirCells_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("inked");
    QTest::addColumn<int>("blankFrom");
    QTest::newRow("Chinese, two cells each")
        << QStringLiteral("\u4E2D\u6587\u5B57|") << QList<int>{0, 1, 2, 3, 4, 5, 6} << 7;
    QTest::newRow("wide symbol") << QStringLiteral("\u2705|") << QList<int>{0, 1, 2} << 3;
    QTest::newRow("emoji") << QStringLiteral("\U0001F600|") << QList<int>{0, 1, 2} << 3;
    QTest::newRow("accent on its letter") << QStringLiteral("cafe\u0301|") << QList<int>{3, 4} << 5;
    QTest::newRow("zero-width space") << QStringLiteral("a\u200Bb|") << QList<int>{0, 1, 2} << 3;
    QTest::newRow("control character") << QStringLiteral("\x1B|") << QList<int>{0, 1, 2} << 3;
}

void TestWindowConsole::charactersKeepTheirCells()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, inked);
    QFETCH(int, blankFrom);
    ConsoleView console(gClock);
    console.resize(400, 100);
    console.AppendText(text);
    console.show();
    QVERIFY(QTest::qWaitForWindowExposed(&console));
    const QImage shot = console.viewport()->grab().toImage();
    for (const int cell : inked)
        QVERIFY2(Ink(shot, Cells(console, 0, cell, cell)) > 0, qPrintable(QStringLiteral("cell %1").arg(cell)));
    QCOMPARE(Ink(shot, Cells(console, 0, blankFrom, blankFrom + 20)), 0);
    QCOMPARE(console.Text(), text);
}

// Each control character looks different from the others, in the fonts the program installs.
void TestWindowConsole::controlCharactersDiffer()
{
    const QList<char16_t> controls{0x00, 0x01, 0x07, 0x08, 0x1B, 0x1F, 0x7F, 0x85, 0x9B};
    QList<QImage> pictures;
    for (const char16_t c : controls) {
        ConsoleView console(gClock);
        console.resize(200, 60);
        console.AppendText(QString(QChar(c)) + QLatin1Char('|'));
        console.show();
        QVERIFY(QTest::qWaitForWindowExposed(&console));
        const QImage shot = console.viewport()->grab().toImage();
        const QImage cells = shot.copy(Cells(console, 0, 0, 1));
        QVERIFY(Ink(cells, cells.rect()) > 0);
        for (qsizetype i = 0; i < pictures.size(); ++i)
            QVERIFY2(cells != pictures[i], qPrintable(QStringLiteral("%1 looks like %2").arg(c).arg(controls[i])));
        pictures.append(cells);
        // And the character after it in its own cell, after the two of the control.
        QVERIFY(Ink(shot, Cells(console, 0, 2, 2)) > 0);
    }
}

// Right-to-left text is drawn as the text engine draws it: joined, in reading order. Selection
// and copy give the text as it is.
void TestWindowConsole::rightToLeftRowsAreShaped()
{
    for (const QString &text : {QStringLiteral("\u0645\u0631\u062D\u0628\u0627"),
                                QStringLiteral("\u05E9\u05DC\u05D5\u05DD"),
                                QStringLiteral("SSID \u05E9\u05DC\u05D5\u05DD")}) {
        ConsoleView console(gClock);
        console.resize(400, 100);
        console.AppendText(text);
        ShowAndFocus(console);
        const QImage shot = console.viewport()->grab().toImage();
        QImage expected(shot.size(), shot.format());
        expected.setDevicePixelRatio(shot.devicePixelRatio());
        expected.fill(shot.pixelColor(shot.width() - 1, shot.height() - 1));
        {
            QPainter painter(&expected);
            painter.setFont(console.font());
            painter.setPen(console.palette().color(QPalette::Active, QPalette::Text));
            painter.drawText(QPointF(kMargin, QFontMetrics(console.font()).ascent()), text);
        }
        QVERIFY2(shot == expected, qPrintable(text));
        QTest::keyClick(&console, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(Copied(console), text);
    }
}

// Characters that take two cells keep them in a right-to-left row as elsewhere: the row is as
// wide as its cells, no wider and no narrower.
void TestWindowConsole::rightToLeftRowsKeepTheirCells_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cells");
    QTest::newRow("Chinese after Arabic") << QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u4E2D\u6587\u5B57") << 12;
    QTest::newRow("emoji after Arabic") << QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \U0001F389\u2705") << 10;
    QTest::newRow("control character in Arabic")
        << QStringLiteral("\u0645\u0631\u062D\u0628\u0627\u0007\u0628\u0627") << 9;
    QTest::newRow("Latin line with Arabic and Chinese")
        << QStringLiteral("OK \u0645\u0631\u062D\u0628\u0627 \u4E2D\u6587") << 13;
}

void TestWindowConsole::rightToLeftRowsKeepTheirCells()
{
    QFETCH(QString, text);
    QFETCH(int, cells);
    ConsoleView console(gClock);
    console.resize(400, 100);
    console.AppendText(text);
    ShowAndFocus(console);
    const QImage shot = console.viewport()->grab().toImage();
    QVERIFY2(Ink(shot, Cells(console, 0, cells - 1, cells - 1)) > 0, "nothing in the last cell");
    QCOMPARE(Ink(shot, Cells(console, 0, cells, cells + 20)), 0);
    QTest::keyClick(&console, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(Copied(console), text);
}

// A control character in a right-to-left row shows as its code, as in any other row.
void TestWindowConsole::controlCharactersDifferInRightToLeftRows()
{
    const QList<char16_t> controls{0x01, 0x07, 0x1B, 0x7F, 0x85};
    QList<QImage> pictures;
    for (const char16_t c : controls) {
        ConsoleView console(gClock);
        console.resize(200, 60);
        const QString text = QStringLiteral("\u05E9") + QChar(c) + QStringLiteral("\u05DC");
        console.AppendText(text);
        console.show();
        QVERIFY(QTest::qWaitForWindowExposed(&console));
        const QImage shot = console.viewport()->grab().toImage();
        // Right to left: the second letter, then the code's two cells, then the first letter.
        const QImage cells = shot.copy(Cells(console, 0, 1, 2));
        QVERIFY(Ink(cells, cells.rect()) > 0);
        for (qsizetype i = 0; i < pictures.size(); ++i)
            QVERIFY2(cells != pictures[i], qPrintable(QStringLiteral("%1 looks like %2").arg(c).arg(controls[i])));
        pictures.append(cells);
        QVERIFY(Ink(shot, Cells(console, 0, 0, 0)) > 0);
        QVERIFY(Ink(shot, Cells(console, 0, 3, 3)) > 0);
        QCOMPARE(Ink(shot, Cells(console, 0, 4, 20)), 0);
        QCOMPARE(console.Text(), text);
    }
}

// A double click selects the word under the pointer in a right-to-left row too, wherever in
// its letters the pointer is.
void TestWindowConsole::doubleClickInRightToLeftRows()
{
    const QString first = QStringLiteral("\u0645\u0631\u062D\u0628\u0627");
    const QString second = QStringLiteral("\u0639\u0627\u0644\u0645");
    // Drawn right to left: the second word in cells 0-3, the space in cell 4, the first in 5-9;
    // after a Latin word, all of it three cells further right.
    const struct
    {
        double cell;
        QString word;
    } clicks[] = {{0.2, second}, {0.8, second}, {3.5, second}, {4.5, QStringLiteral(" ")},
                  {5.2, first},  {5.8, first},  {9.5, first}};
    for (const QString &before : {QString(), QStringLiteral("OK ")}) {
        ConsoleView console(gClock);
        console.resize(400, 100);
        console.AppendText(before + first + QLatin1Char(' ') + second);
        ShowAndFocus(console);
        const qreal cell = QFontMetricsF(console.font()).horizontalAdvance(QString(64, QLatin1Char('M'))) / 64;
        const int height = QFontMetrics(console.font()).lineSpacing();
        for (const auto &click : clicks) {
            const qreal at = click.cell + before.size();
            QTest::mouseDClick(console.viewport(), Qt::LeftButton, {}, QPoint(int(kMargin + at * cell), height / 2));
            QVERIFY2(console.SelectedText() == click.word,
                     qPrintable(QStringLiteral("cell %1: %2").arg(at).arg(console.SelectedText())));
        }
    }
}

// A selection the palette hides (as the window's does while the console has no focus) leaves
// the text exactly as it looks without one.
void TestWindowConsole::hiddenSelectionLooksUnselected()
{
    const QString text =
        kThreeLines + QStringLiteral("\u4E2D\u6587 caf\u00E9 e\u0301 \u2705\n\u05E9\u05DC\u05D5\u05DD\n");
    QList<QImage> shots;
    for (const bool select : {false, true}) {
        ConsoleView console(gClock);
        UseWindowConsolePalette(console);
        console.resize(400, 200);
        console.AppendText(text);
        ShowAndFocus(console);
        if (select)
            QTest::keyClick(&console, Qt::Key_A, Qt::ControlModifier);
        console.clearFocus();
        QTRY_VERIFY(!console.hasFocus());
        QCOMPARE(console.HasSelectedText(), select);
        shots.append(console.viewport()->grab().toImage());
    }
    QVERIFY(Ink(shots[0], shots[0].rect()) > 0);
    QVERIFY(shots[1] == shots[0]);
}

// Thousands of lines, a few long or wide among them: the rows follow every width, and a reader
// scrolled back keeps the line at the top of the page.
void TestWindowConsole::rowsFollowTheWidthOverManyLines()
{
    ConsoleView console(gClock);
    console.resize(600, 200);
    console.show();
    const int lines = 5000;
    const auto long_ = [](int i) { return i % 701 == 5; };
    const auto wide = [](int i) { return i % 997 == 7; };
    QString text;
    for (int i = 0; i < lines; ++i) {
        if (long_(i))
            text += QString(300, QLatin1Char('L'));
        else if (wide(i))
            text += QString(40, QChar(0x4E2D)); // 80 cells
        else
            text += QStringLiteral("line %1").arg(i);
        text += i % 3 ? QStringLiteral("\n") : QStringLiteral("\r\n");
    }
    console.AppendText(text);
    console.Flush();
    const auto expectedRows = [&](int upTo, int columns) {
        qint64 rows = 0;
        for (int i = 0; i < upTo; ++i)
            rows += long_(i) ? (300 + columns - 1) / columns : wide(i) ? (40 + columns / 2 - 1) / (columns / 2) : 1;
        return rows;
    };
    QScrollBar *bar = console.verticalScrollBar();
    for (const int width : {600, 300, 1000, 200, 450}) {
        console.resize(width, 200);
        const int columns = Columns(width);
        QCOMPARE(Rows(console), expectedRows(lines, columns) + 1);
        if (width == 600)
            bar->setValue(int(expectedRows(3001, columns)));
        else
            QCOMPARE(bar->value(), int(expectedRows(3001, columns)));
    }
    QCOMPARE(console.Text(), text);
}

QTEST_MAIN(TestWindowConsole)
#include "tst_window_console.moc"
