#include "log/LineEnding.h"
#include "window/ConsoleView.h"

#include <QScrollBar>
#include <QtTest>

class TestWindowConsole : public QObject
{
    Q_OBJECT
private slots:
    void statusMessageAddsTheLineEnding();
    void clearThenOneLetter();
    void receivedLinesGoInAsOneInsertion();
    void receivedAndStatusTextKeepTheirOrder();
    void receivedTextAppearsWithinATick();
    void lineAfterAQuietSpellShowsAtOnce();
    void muchWaitingTextShowsAtOnce();
    void clearDropsTextStillWaiting();
    void crLfShowsAsOneLineEnd();
    void noLengthLimit();
    void followsTheEndOnlyWhenAtTheEnd();
    void pieceLength_data();
    void pieceLength();
    void aHugeReadGoesInOverSeveralTurns();
    void nothingLostAcrossManyTurns();
    void carriedTextEndsInViewUnlessScrolledBack();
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
    // Status messages are shown at once, not with the next tick.
    QCOMPARE(console.toPlainText(), console.Text());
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

void TestWindowConsole::receivedLinesGoInAsOneInsertion()
{
    ConsoleView console;
    console.Flush();
    const qint64 before = console.InsertionCount();
    QString expected;
    for (int i = 0; i < 1000; ++i) {
        const QString line = QStringLiteral("line %1").arg(i);
        console.AppendReceivedLine(line);
        expected += line + QLatin1Char('\n');
    }
    QCOMPARE(console.Text(), expected);
    // One insertion, or two should the loop above have outlasted a tick: never one per line.
    QVERIFY(console.InsertionCount() - before <= 2);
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
    console.Flush();
    console.AppendReceivedLine(QStringLiteral("early"));
    console.AppendReceivedLine(QStringLiteral("late"));
    QTRY_COMPARE(console.toPlainText(), QStringLiteral("early\nlate\n"));
}

void TestWindowConsole::lineAfterAQuietSpellShowsAtOnce()
{
    ConsoleView console;
    QTest::qWait(2 * ConsoleView::kFlushIntervalMs);
    console.AppendReceivedLine(QStringLiteral("prompt"));
    QCOMPARE(console.toPlainText(), QStringLiteral("prompt\n"));
}

// A fast device must not pile up more text than one short insertion takes.
void TestWindowConsole::muchWaitingTextShowsAtOnce()
{
    ConsoleView console;
    console.Flush();
    const QString line(99, QLatin1Char('y'));
    const int lines = ConsoleView::kFlushChars / 100 + 1;
    for (int i = 0; i < lines; ++i)
        console.AppendReceivedLine(line);
    QVERIFY(console.document()->blockCount() > lines / 2);
}

void TestWindowConsole::clearDropsTextStillWaiting()
{
    ConsoleView console;
    console.AppendReceivedLine(QStringLiteral("waiting"));
    console.Clear();
    QTest::qWait(2 * ConsoleView::kFlushIntervalMs);
    QCOMPARE(console.toPlainText(), QString());
}

void TestWindowConsole::crLfShowsAsOneLineEnd()
{
    ConsoleView console;
    console.AppendReceivedLine(QStringLiteral("from device\r"));
    console.AppendReceivedLine(QString());
    console.AppendReceivedLine(QStringLiteral("next"));
    QCOMPARE(console.Text(), QStringLiteral("from device\n\nnext\n"));
    QCOMPARE(console.document()->blockCount(), 4);
}

void TestWindowConsole::noLengthLimit()
{
    ConsoleView console;
    const QString line(200, QLatin1Char('z'));
    for (int i = 0; i < 20000; ++i)
        console.AppendReceivedLine(line);
    console.Flush();
    QCOMPARE(console.document()->blockCount(), 20001);
    QCOMPARE(console.toPlainText().size(), 20000 * 201);
}

// A user who scrolled back to read keeps the place; one at the end sees the newest line.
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

    bar->setValue(10);
    for (int i = 0; i < 50; ++i)
        console.AppendReceivedLine(QStringLiteral("more %1").arg(i));
    console.Flush();
    QCOMPARE(bar->value(), 10);
}

void TestWindowConsole::pieceLength_data()
{
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<int>("want");
    QTest::addColumn<int>("length");
    QTest::newRow("all of it") << QStringLiteral("ab\ncd") << 10 << 5;
    QTest::newRow("exactly all") << QStringLiteral("ab\ncd") << 5 << 5;
    QTest::newRow("up to the last line end") << QStringLiteral("a\nb\ncdef") << 6 << 4;
    QTest::newRow("line end just inside") << QStringLiteral("abc\ndef") << 4 << 4;
    QTest::newRow("a line longer than a piece") << QStringLiteral("abcdefgh\n") << 4 << 4;
    QTest::newRow("CR kept with its LF") << QStringLiteral("abc\r\ndef") << 4 << 5;
    QTest::newRow("CR before other text") << QStringLiteral("abc\rdef") << 4 << 5;
    QTest::newRow("CR LF inside, line end wins") << QStringLiteral("a\r\nbcdef") << 5 << 3;
    QTest::newRow("surrogate pair kept whole") << QStringLiteral("ab\U0001F600cd") << 3 << 4;
    QTest::newRow("surrogate pair just inside") << QStringLiteral("ab\U0001F600cd") << 4 << 4;
    QTest::newRow("nothing waiting") << QString() << 4 << 0;
    QTest::newRow("at least one character") << QStringLiteral("abc") << 0 << 1;
}

void TestWindowConsole::pieceLength()
{
    QFETCH(QString, waiting);
    QFETCH(int, want);
    QFETCH(int, length);
    QCOMPARE(ConsolePieceLength(waiting, want), qsizetype(length));
}

// A read far larger than one turn's share (the window was busy, or the device is fast) goes
// in over several turns of the event loop, whole and in order, with a status message after
// the text that was waiting before it.
void TestWindowConsole::aHugeReadGoesInOverSeveralTurns()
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
    // The event loop has not turned: most of the text is still waiting.
    QVERIFY2(console.document()->blockCount() < lines / 2, qPrintable(QString::number(console.document()->blockCount())));
    console.StatusMessage(QStringLiteral("The serial connection is closed."));
    console.AppendReceivedLine(QStringLiteral("after the status"));
    expected += QStringLiteral("The serial connection is closed.") + PlatformLineEnding()
                + QStringLiteral("after the status\n");
    QVERIFY(!console.toPlainText().contains(QStringLiteral("The serial connection")));

    QTRY_COMPARE_WITH_TIMEOUT(console.document()->blockCount(), lines + 3, 60000);
    QVERIFY(console.InsertionCount() > 2);
    QCOMPARE(console.toPlainText(), expected);
}

// Bursts of every kind of line, with the event loop turning between them: lines ending in
// CR LF, empty lines, lines far longer than a piece, surrogate pairs, status messages.
void TestWindowConsole::nothingLostAcrossManyTurns()
{
    ConsoleView console;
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
            default: text += QString(20 + line % 40, QChar(u'a' + line % 26)); break;
            }
            console.AppendReceivedLine(text);
            if (text.endsWith(QLatin1Char('\r')))
                text.chop(1);
            expected += text + QLatin1Char('\n');
        }
        if (burst % 9 == 4) {
            console.StatusMessage(QStringLiteral("status %1").arg(burst));
            expected += QStringLiteral("status %1\n").arg(burst);
        }
        QCoreApplication::processEvents();
    }
    const int blocks = int(expected.count(QLatin1Char('\n'))) + 1;
    QTRY_COMPARE_WITH_TIMEOUT(console.document()->blockCount(), blocks, 60000);
    QCOMPARE(console.toPlainText(), expected);
}

void TestWindowConsole::carriedTextEndsInViewUnlessScrolledBack()
{
    for (const bool scrollBack : {false, true}) {
        ConsoleView console;
        console.resize(300, 200);
        console.show();
        QVERIFY(QTest::qWaitForWindowExposed(&console));
        const int lines = 30000;
        for (int i = 0; i < lines; ++i)
            console.AppendReceivedLine(QStringLiteral("line %1 of a fast device").arg(i));
        QScrollBar *bar = console.verticalScrollBar();
        QVERIFY(console.document()->blockCount() < lines);
        QVERIFY(bar->maximum() > 0);
        if (scrollBack)
            bar->setValue(5);
        QTRY_COMPARE_WITH_TIMEOUT(console.document()->blockCount(), lines + 1, 60000);
        // Repaints held back while the text came in are let through again.
        QTRY_VERIFY(console.updatesEnabled());
        QTRY_VERIFY(console.viewport()->updatesEnabled());
        if (scrollBack) {
            QCOMPARE(bar->value(), 5);
        } else {
            QTRY_COMPARE(bar->value(), bar->maximum());
            // A full page ending with the last line, not the last line alone at the top.
            const int top = console.cursorForPosition(QPoint(5, 5)).blockNumber();
            QVERIFY2(top < lines - 5, qPrintable(QString::number(top)));
        }
    }
}

QTEST_MAIN(TestWindowConsole)
#include "tst_window_console.moc"
