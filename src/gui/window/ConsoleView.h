#pragma once

#include "view/WindowInterfaces.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

// The console: a read-only text area that only ever grows at its end or is emptied.
// Received device text is gathered and inserted at most once per short interval, since the
// text area's cost is per insertion, not per line: a device streaming at full speed would
// otherwise stall the window. Text that follows a quiet spell goes in at once; status messages
// always do, after whatever text is still waiting.
class ConsoleView : public QPlainTextEdit, public ConsoleSink
{
    Q_OBJECT
public:
    // The longest time received text waits before it is shown.
    static constexpr int kFlushIntervalMs = 50;
    // Waiting text is shown at once when it reaches this many characters, so that a single
    // insertion stays short however fast the device sends.
    static constexpr int kFlushChars = 128 * 1024;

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
    // Shows every waiting text now.
    void Flush();
    // Number of insertions into the text area so far (each costs a relayout).
    qint64 InsertionCount() const { return mInsertions; }

private:
    void Schedule();

    QString mPending;
    QElapsedTimer mSinceFlush;
    QTimer mFlushTimer;
    qint64 mInsertions = 0;
};
