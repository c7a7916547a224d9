#include "window/ConsoleView.h"

#include "log/LineEnding.h"

#include <QScrollBar>
#include <QTextCursor>

ConsoleView::ConsoleView(QWidget *parent) : QPlainTextEdit(parent)
{
    // An undo history would keep a second copy of everything the device ever printed.
    setUndoRedoEnabled(false);
    setMaximumBlockCount(0);
    mFlushTimer.setSingleShot(true);
    mFlushTimer.setInterval(kFlushIntervalMs);
    connect(&mFlushTimer, &QTimer::timeout, this, &ConsoleView::Flush);
    mSinceFlush.start();
}

void ConsoleView::StatusMessage(const QString &text)
{
    mPending += text;
    mPending += PlatformLineEnding();
    Flush();
}

void ConsoleView::AppendReceivedLine(const QString &line)
{
    mPending += line;
    mPending += QLatin1Char('\n');
    Schedule();
}

void ConsoleView::AppendText(const QString &text)
{
    if (text.isEmpty())
        return;
    mPending += text;
    Schedule();
}

void ConsoleView::Schedule()
{
    // Checked here as well as by the timer: a link that always has data ready keeps the event
    // loop busy with reads, and timers then fire late.
    if (mPending.size() >= kFlushChars || mSinceFlush.hasExpired(kFlushIntervalMs))
        Flush();
    else if (!mFlushTimer.isActive())
        mFlushTimer.start(kFlushIntervalMs - int(mSinceFlush.elapsed()));
}

void ConsoleView::Clear()
{
    mPending.clear();
    mFlushTimer.stop();
    clear();
}

QString ConsoleView::Text()
{
    Flush();
    return toPlainText();
}

void ConsoleView::Flush()
{
    mFlushTimer.stop();
    mSinceFlush.restart();
    if (mPending.isEmpty())
        return;
    // The text area shows a CR LF pair as one line end and a lone CR as a line end of its own.
    QScrollBar *bar = verticalScrollBar();
    const bool follow = bar->value() >= bar->maximum();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(mPending);
    mPending.clear();
    ++mInsertions;
    if (follow)
        bar->setValue(bar->maximum());
}
