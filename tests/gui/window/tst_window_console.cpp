#include "log/LineEnding.h"
#include "window/ConsoleView.h"

#include "menu/MenuHandlers.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Counts the paints of a console's text.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(ConsoleView &console) { console.viewport()->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Rows the console's text takes: the scroll bar counts rows, a page at a time.
int Rows(const ConsoleView &console)
{
    return console.verticalScrollBar()->maximum() + console.verticalScrollBar()->pageStep();
}

// Characters a row of the console holds, found from the rows of a long line.
int Columns(int width)
{
    ConsoleView probe;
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

} // namespace

class TestWindowConsole : public QObject
{
    Q_OBJECT
private slots:
    void statusMessageAddsTheLineEnding();
    void clearThenOneLetter();
    void receivedLinesAreRepaintedTogether();
    void receivedAndStatusTextKeepTheirOrder();
    void receivedTextAppearsWithinATick();
    void lineAfterAQuietSpellShowsAtOnce();
    void muchTextAtOnceIsAllThere();
    void clearDropsEverything();
    void crLfShowsAsOneLineEnd();
    void noLengthLimit();
    void followsTheEndOnlyWhenAtTheEnd();
    void rowsOfALine_data();
    void rowsOfALine();
    void rewrapsWhenResized();
    void aHugeReadGoesInWhole();
    void nothingLostAcrossManyTurns();
    void carriedTextEndsInViewUnlessScrolledBack();
    void aMillionCharacterLineShows();
    void mouseSelects_data();
    void mouseSelects();
    void keyboardSelects_data();
    void keyboardSelects();
    void editMenuCopiesAndSelectsAll();
    void selectionShowsOnlyWithTheFocus();
};

void TestWindowConsole::statusMessageAddsTheLineEnding()
{
    ConsoleView console;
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
    ConsoleView console;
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
    ConsoleView console;
    console.resize(300, 200);
    console.show();
    QVERIFY(QTest::qWaitForWindowExposed(&console));
    console.Flush();
    QCoreApplication::processEvents();
    PaintCounter counter(console);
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
    QVERIFY2(counter.paints <= elapsed / ConsoleView::kFlushIntervalMs + 2,
             qPrintable(QStringLiteral("%1 paints in %2 ms").arg(counter.paints).arg(elapsed)));
}

void TestWindowConsole::receivedAndStatusTextKeepTheirOrder()
{
    ConsoleView console;
    console.AppendReceivedLine(QStringLiteral("a"));
    console.AppendText(QStringLiteral("b"));
    console.StatusMessage(QStringLiteral("status"));
    console.AppendReceivedLine(QStringLiteral("c"));
    QCOMPARE(console.Text(), QStringLiteral("a\nbstatus\nc\n"));
}

void TestWindowConsole::receivedTextAppearsWithinATick()
{
    ConsoleView console;
    console.resize(300, 200);
    console.show();
    QVERIFY(QTest::qWaitForWindowExposed(&console));
    console.Flush();
    QCoreApplication::processEvents();
    PaintCounter counter(console);
    console.AppendReceivedLine(QStringLiteral("early"));
    console.AppendReceivedLine(QStringLiteral("late"));
    QCOMPARE(console.Text(), QStringLiteral("early\nlate\n"));
    QTRY_VERIFY(counter.paints > 0);
}

// After a quiet spell a line goes on screen with the next paint, with no timer to wait for:
// the scroll bar knows its rows at once.
void TestWindowConsole::lineAfterAQuietSpellShowsAtOnce()
{
    ConsoleView console;
    console.resize(300, 100);
    console.show();
    QVERIFY(QTest::qWaitForWindowExposed(&console));
    for (int i = 0; i < 50; ++i)
        console.AppendReceivedLine(QStringLiteral("line %1").arg(i));
    console.Flush();
    const int before = console.verticalScrollBar()->maximum();
    QElapsedTimer quiet;
    quiet.start();
    QVERIFY(QTest::qWaitFor([&] { return quiet.hasExpired(2 * ConsoleView::kFlushIntervalMs); }));
    console.AppendReceivedLine(QStringLiteral("prompt"));
    QCOMPARE(console.verticalScrollBar()->maximum(), before + 1);
    QCOMPARE(console.verticalScrollBar()->value(), before + 1);
}

// A fast device's text is all there at once, however much of it came in one go.
void TestWindowConsole::muchTextAtOnceIsAllThere()
{
    ConsoleView console;
    console.Flush();
    const QString line(99, QLatin1Char('y'));
    const int lines = 64 * 1024 / 100 + 1;
    for (int i = 0; i < lines; ++i)
        console.AppendReceivedLine(line);
    QCOMPARE(console.LineCount(), lines + 1);
    QCOMPARE(console.Text().size(), qsizetype(lines) * 100);
}

void TestWindowConsole::clearDropsEverything()
{
    ConsoleView console;
    console.resize(300, 100);
    console.show();
    QVERIFY(QTest::qWaitForWindowExposed(&console));
    for (int i = 0; i < 50; ++i)
        console.AppendReceivedLine(QStringLiteral("waiting %1").arg(i));
    console.verticalScrollBar()->setValue(3);
    console.Clear();
    PaintCounter counter(console);
    QTRY_VERIFY(counter.paints > 0);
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
    ConsoleView console;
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
    ConsoleView console;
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
    ConsoleView console;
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
}

void TestWindowConsole::rowsOfALine()
{
    QFETCH(int, multiple);
    QFETCH(int, extra);
    QFETCH(QString, tail);
    QFETCH(int, rows);
    const int columns = Columns(400);
    QVERIFY(columns > 10);
    ConsoleView console;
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
    ConsoleView console;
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

// A read far larger than a screen goes in whole and in order, with a status message after
// the text that came before it.
void TestWindowConsole::aHugeReadGoesInWhole()
{
    ConsoleView console;
    console.Flush();
    const int lines = 40000;
    const QString tail(92, QLatin1Char('h'));
    QString expected;
    for (int i = 0; i < lines; ++i) {
        const QString line = QStringLiteral("%1 ").arg(i, 6, 10, QLatin1Char('0')) + tail;
        console.AppendReceivedLine(line);
        expected += line + QLatin1Char('\n');
    }
    console.StatusMessage(QStringLiteral("The serial connection is closed."));
    console.AppendReceivedLine(QStringLiteral("after the status"));
    expected += QStringLiteral("The serial connection is closed.") + PlatformLineEnding()
                + QStringLiteral("after the status\n");
    QCOMPARE(console.LineCount(), lines + 3);
    QCOMPARE(console.Text(), expected);
}

// Bursts of every kind of line, with the event loop turning between them: lines ending in
// CR LF, empty lines, lines far longer than a screen, surrogate pairs, status messages.
void TestWindowConsole::nothingLostAcrossManyTurns()
{
    ConsoleView console;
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
        ConsoleView console;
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
    ConsoleView console;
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

    // A paint with the line on screen finishes and draws text.
    console.viewport()->repaint();
    const QImage shot = console.viewport()->grab().toImage();
    QVERIFY(!shot.isNull());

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
}

void TestWindowConsole::mouseSelects()
{
    QFETCH(QString, how);
    QFETCH(int, fromRow);
    QFETCH(double, fromColumn);
    QFETCH(int, toRow);
    QFETCH(double, toColumn);
    QFETCH(QString, selected);
    ConsoleView console;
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
    ConsoleView console;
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

// Edit > Copy and Select All reach the console when it has the focus; it is read-only, so
// Cut, Paste and Delete do not.
void TestWindowConsole::editMenuCopiesAndSelectsAll()
{
    ConsoleView console;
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
    ConsoleView console;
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

QTEST_MAIN(TestWindowConsole)
#include "tst_window_console.moc"
