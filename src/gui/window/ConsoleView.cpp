#include "window/ConsoleView.h"

#include "log/LineEnding.h"

#include <QScrollBar>
#include <QStringView>
#include <QTextCursor>

#include <algorithm>

namespace {

// A piece smaller than this says more about the fixed cost of an insertion than about the
// cost of its characters.
constexpr qsizetype kMeasuredPiece = 4096;
constexpr qsizetype kSmallestPiece = 1024;
// Inserted text is dropped from the front of the waiting text only once it is this long,
// so that carrying text over does not move the rest on every slice.
constexpr qsizetype kCompactAt = 64 * 1024;

} // namespace

qsizetype ConsolePieceLength(QStringView waiting, qsizetype want)
{
    want = std::max<qsizetype>(want, 1);
    if (waiting.size() <= want)
        return waiting.size();
    const QStringView piece = waiting.first(want);
    const qsizetype lf = piece.lastIndexOf(QLatin1Char('\n'));
    if (lf >= 0)
        return lf + 1;
    const QChar last = piece.back();
    return last == QLatin1Char('\r') || last.isHighSurrogate() ? want + 1 : want;
}

ConsoleView::ConsoleView(QWidget *parent) : QPlainTextEdit(parent)
{
    // An undo history would keep a second copy of everything the device ever printed.
    setUndoRedoEnabled(false);
    setMaximumBlockCount(0);
    mFlushTimer.setSingleShot(true);
    connect(&mFlushTimer, &QTimer::timeout, this, &ConsoleView::Resume);
    mSliceTimer.setSingleShot(true);
    mSliceTimer.setInterval(0);
    connect(&mSliceTimer, &QTimer::timeout, this, &ConsoleView::Resume);
    mShowTimer.setSingleShot(true);
    connect(&mShowTimer, &QTimer::timeout, this, &ConsoleView::Show);
    mSinceFlush.start();
    mSinceShown.start();
}

void ConsoleView::StatusMessage(const QString &text)
{
    mPending += text;
    mPending += PlatformLineEnding();
    mDue = true;
    Schedule();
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
    // Once something went in, nothing more does until the event loop has turned: a single
    // read may hold far more lines than one slice takes.
    if (mSliceTimer.isActive())
        return;
    // The elapsed time is checked here as well as by the timer: a link that always has data
    // ready keeps the event loop busy with reads, and timers then fire late.
    if (mDue || Waiting() >= kFlushChars || mSinceFlush.hasExpired(kFlushIntervalMs))
        InsertSlice();
    else if (!mFlushTimer.isActive())
        mFlushTimer.start(std::max(0, kFlushIntervalMs - int(mSinceFlush.elapsed())));
}

void ConsoleView::Resume()
{
    if (Waiting() == 0 || mSliceTimer.isActive())
        return;
    Schedule();
}

void ConsoleView::InsertSlice()
{
    mFlushTimer.stop();
    QElapsedTimer slice;
    slice.start();
    const qint64 budgetNs = qint64(kSliceMs) * 1000000;
    // Mostly one piece; a second only when the first came in well under its estimate.
    do {
        const double left = double(budgetNs - slice.nsecsElapsed());
        InsertPiece(std::max(kSmallestPiece, qsizetype(left / mNsPerChar)));
    } while (Waiting() > 0 && slice.nsecsElapsed() < budgetNs / 2);
    mDue = Waiting() > 0;
    Inserted();
}

void ConsoleView::Flush()
{
    mFlushTimer.stop();
    if (Waiting() > 0) {
        InsertPiece(Waiting());
        mDue = false;
        Inserted();
    }
    mSinceFlush.restart();
    Show();
}

void ConsoleView::InsertPiece(qsizetype chars)
{
    const qsizetype length = ConsolePieceLength(QStringView(mPending).mid(mPendingPos), chars);
    if (length == 0)
        return;
    QScrollBar *bar = verticalScrollBar();
    if (bar->value() >= bar->maximum())
        mFollow = true;
    else if (bar->value() != mShownValue)
        mFollow = false;

    // Scroll range from line counts until the next show: the exact range lays out the last
    // page of lines after every insertion, and each block keeps its layout for good.
    if (!centerOnScroll()) {
        setCenterOnScroll(true);
        mRangeDeferred = true;
    }

    QElapsedTimer cost;
    cost.start();
    // Inside an edit block the cursor does not lay out the line it is in to find its position:
    // a piece that ends inside a long line would otherwise lay out all of it again.
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    if (mPendingPos == 0 && length == mPending.size())
        cursor.insertText(mPending);
    else // the document copies it; no copy of our own
        cursor.insertText(QString::fromRawData(mPending.constData() + mPendingPos, length));
    cursor.endEditBlock();
    ++mInsertions;
    if (length >= kMeasuredPiece) {
        // Smoothed, and a single slow insertion (the thread lost its processor) moves the
        // estimate at most twofold.
        const double sample = std::clamp(double(cost.nsecsElapsed()) / double(length), mNsPerChar / 2,
                                         mNsPerChar * 2);
        mNsPerChar += (sample - mNsPerChar) / 4;
    }

    mPendingPos += length;
    if (mPendingPos == mPending.size()) {
        mPending.clear();
        mPendingPos = 0;
    } else if (mPendingPos >= kCompactAt && mPendingPos * 2 >= mPending.size()) {
        mPending.remove(0, mPendingPos);
        mPendingPos = 0;
    }
}

void ConsoleView::Inserted()
{
    mSinceFlush.restart();
    mSliceTimer.start();
    if (mSinceShown.hasExpired(kFlushIntervalMs)) {
        Show();
        return;
    }
    // Repainting after every slice would cost more than the slices while a device streams:
    // hold repaints back until the flush interval is over. Only once a paint has shown the
    // last state, so that the console never stays unpainted for longer.
    if (mPaintedSinceShown && updatesEnabled())
        setUpdatesEnabled(false);
    if (!mShowTimer.isActive())
        mShowTimer.start(std::max(0, kFlushIntervalMs - int(mSinceShown.elapsed())));
}

void ConsoleView::Show()
{
    mShowTimer.stop();
    if (mRangeDeferred) {
        mRangeDeferred = false;
        setCenterOnScroll(false);
    }
    if (mFollow) {
        QScrollBar *bar = verticalScrollBar();
        bar->setValue(bar->maximum());
    }
    mShownValue = verticalScrollBar()->value();
    if (!updatesEnabled())
        setUpdatesEnabled(true);
    mSinceShown.restart();
    mPaintedSinceShown = false;
}

void ConsoleView::Clear()
{
    mPending.clear();
    mPendingPos = 0;
    mDue = false;
    mFlushTimer.stop();
    mSliceTimer.stop();
    clear();
    mFollow = true;
    Show();
}

QString ConsoleView::Text()
{
    Flush();
    return toPlainText();
}

void ConsoleView::paintEvent(QPaintEvent *event)
{
    mPaintedSinceShown = true;
    QPlainTextEdit::paintEvent(event);
}
