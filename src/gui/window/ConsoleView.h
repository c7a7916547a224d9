#pragma once

#include "menu/CopyableText.h"
#include "view/WindowInterfaces.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <vector>

class QPainter;

// The console: a read-only text that only ever grows at its end or is emptied, shown in a
// monospaced font and wrapped at the widget's width. A text area that lays out its lines
// costs more than linear time in the length of a line, and a device may send a line of
// millions of characters; here every character takes one cell, so where a row starts is
// arithmetic, and only the rows on screen are ever drawn. Appending costs the characters
// appended; the screen and the scroll bar catch up at most once per flush interval while
// text keeps coming, and at once after a quiet spell.
//
// Cells are UTF-16 code units: a character outside the Basic Multilingual Plane takes two
// cells and is drawn in the first (a pair that would straddle a row end is drawn at the start
// of the next row), and a combining mark takes a cell of its own while it is drawn on its
// base. Tabs and carriage returns inside a line show as blank cells, other control characters
// as their pictures; a carriage return before a line feed is kept in the text but not shown.
class ConsoleView : public QAbstractScrollArea, public ConsoleSink, public CopyableText
{
    Q_OBJECT
public:
    // The longest the screen lags behind text that keeps coming.
    static constexpr int kFlushIntervalMs = 30;

    explicit ConsoleView(QWidget *parent = nullptr);
    // With the font it is to show its text in from the start, so that no other is loaded
    // and measured first; it must be monospaced.
    explicit ConsoleView(const QFont &font, QWidget *parent = nullptr);

    // The text and the platform's line ending.
    void StatusMessage(const QString &text) override;
    // A received line and one line feed.
    void AppendReceivedLine(const QString &line) override;
    // Text exactly as given.
    void AppendText(const QString &text);
    // Empties the console.
    void Clear();

    // The whole console text.
    QString Text() const { return mText; }
    // Brings the scroll bar and the screen up to date now.
    void Flush();
    // Lines of the text: its line feeds and one.
    qsizetype LineCount() const { return qsizetype(mLineStart.size()); }
    // Nothing here is ever typed into.
    bool isReadOnly() const { return true; }

    QString SelectedText() const;
    bool HasSelectedText() const override { return mAnchor != mCursor; }
    bool IsEmpty() const override { return mText.isEmpty(); }
    void CopySelection() override;
    void SelectAllText() override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Line i runs from mLineStart[i] up to its line feed (or the end of the text).
    qsizetype LineEnd(qsizetype line) const;
    // The cells a line shows: its length less a carriage return before its end.
    qsizetype ShownLength(qsizetype line) const;
    qint64 RowsOf(qsizetype line) const;
    qint64 TotalRows() const;
    // The line that row `row` belongs to.
    qsizetype LineOfRow(qint64 row) const;
    // The first character of a row.
    qsizetype RowStart(qint64 row) const;
    qint64 RowOfPosition(qsizetype pos) const;
    int PageRows() const;
    qint64 TopRow() const;

    void Appended(qsizetype from);
    void Changed();
    void Sync();
    void Measure();
    void DrawRow(QPainter &painter, qsizetype begin, qsizetype count, int baseline, const QColor &colour) const;
    void Rewrap();
    void ScrollToRow(qint64 row);

    qsizetype PositionAt(QPointF point) const;
    // Never between the halves of a surrogate pair.
    qsizetype Snap(qsizetype pos, bool forward) const;
    void MoveCursor(qsizetype pos, bool extend);
    void EnsureCursorVisible();
    void SelectWordAt(qsizetype pos);
    void SetPrimarySelection();
    void AutoScroll();

    QString mText;
    std::vector<qint64> mLineStart{0};
    // The first row of each line at the present number of columns.
    std::vector<qint64> mRowStart{0};
    int mColumns = 1;
    qreal mCellWidth = 8;
    int mLineHeight = 16;
    int mAscent = 12;

    qsizetype mAnchor = 0;
    qsizetype mCursor = 0;
    bool mSelecting = false;
    QPoint mLastMouse;
    QTimer mAutoScroll;

    // Whether the view keeps the last row in view: until the user scrolls away from it.
    bool mFollow = true;
    bool mAdjusting = false;
    QTimer mSyncTimer;
    QElapsedTimer mSinceSync;
};
