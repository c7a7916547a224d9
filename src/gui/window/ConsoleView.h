#pragma once

#include "view/WindowInterfaces.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QString>
#include <QStringView>
#include <QTimer>

// The length of the next piece of waiting console text, at most about `want` characters: up to
// its last line end where it has one, and never between a CR and its LF (the text area would
// show two line ends) nor between the halves of a surrogate pair.
qsizetype ConsolePieceLength(QStringView waiting, qsizetype want);

// The console: a read-only text area that only ever grows at its end or is emptied.
// Received device text is gathered and inserted in few, large insertions, since the text
// area's cost is per insertion, not per line. No turn of the event loop spends more than a
// few milliseconds inserting: what does not fit is carried over to the next turn, so a device
// that sends faster than the text area takes it cannot stall the window. While text keeps
// coming, the console is repainted at most once per flush interval. Text that follows a quiet
// spell goes in at once; status messages go in at once too when nothing is waiting before
// them, and always after whatever text is still waiting.
class ConsoleView : public QPlainTextEdit, public ConsoleSink
{
    Q_OBJECT
public:
    // The longest time received text waits before it is shown, while the console keeps up.
    static constexpr int kFlushIntervalMs = 50;
    // Waiting text goes in at once when it reaches this many characters: one short insertion.
    static constexpr int kFlushChars = 64 * 1024;
    // The longest one turn of the event loop spends inserting.
    static constexpr int kSliceMs = 5;

    explicit ConsoleView(QWidget *parent = nullptr);

    // The text and the platform's line ending.
    void StatusMessage(const QString &text) override;
    // A received line and one line feed.
    void AppendReceivedLine(const QString &line) override;
    // Text exactly as given, shown with the next tick.
    void AppendText(const QString &text);
    // Empties the console, text still waiting included.
    void Clear();

    // The whole console text, including text not yet shown.
    QString Text();
    // Shows every waiting text now, however long that takes.
    void Flush();
    // Number of insertions into the text area so far (each costs a relayout).
    qint64 InsertionCount() const { return mInsertions; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qsizetype Waiting() const { return mPending.size() - mPendingPos; }
    void Schedule();
    void Resume();
    void InsertSlice();
    void InsertPiece(qsizetype chars);
    void Inserted();
    void Show();

    // Waiting text from mPendingPos on; what is before it is already in the text area.
    QString mPending;
    qsizetype mPendingPos = 0;
    // Waiting text that must go in with the next turn: a status message, or what did not fit.
    bool mDue = false;
    QElapsedTimer mSinceFlush;
    QElapsedTimer mSinceShown;
    // Waiting text has waited long enough.
    QTimer mFlushTimer;
    // Fires once the event loop has turned after an insertion; no insertion runs before it.
    QTimer mSliceTimer;
    // Shows what went in while repaints were held back.
    QTimer mShowTimer;
    // Measured cost of inserting one character, which sizes the pieces of a slice.
    double mNsPerChar = 100;
    // Whether the console keeps the newest line in view, and the scroll position it was
    // last shown at (a different one means the user has scrolled since).
    bool mFollow = true;
    int mShownValue = 0;
    bool mPaintedSinceShown = false;
    // The scroll range is estimated until the next show.
    bool mRangeDeferred = false;
    qint64 mInsertions = 0;
};
