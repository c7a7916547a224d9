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

QTEST_MAIN(TestWindowConsole)
#include "tst_window_console.moc"
