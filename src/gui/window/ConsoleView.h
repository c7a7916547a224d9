#pragma once

#include "menu/CopyableText.h"
#include "view/WindowInterfaces.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class Alarm;
class Clock;
class QPainter;
class QTextLayout;

// The console: a read-only text that only ever grows at its end or is emptied, shown in a
// monospaced font and wrapped at the widget's width. A text area that lays out its lines
// costs more than linear time in the length of a line, and a device may send a line of
// millions of characters; here every character takes a whole number of cells of a grid, from
// a table, worked out once as it is appended, so where a row starts is arithmetic, and only
// the rows on screen are ever drawn. Appending costs the characters appended; the screen and
// the scroll bar catch up at most once per flush interval while text keeps coming, and at
// once after a quiet spell.
//
// Wide characters (East Asian, emoji) take two cells and are never split over two rows;
// combining marks and other zero-width characters take none and are drawn with the character
// before them. Tabs and carriage returns inside a line show as blank cells, other control
// characters as their code in a box of two cells; a carriage return before a line feed is kept
// in the text but not shown. A row holding right-to-left text is drawn by the text engine, in
// reading order, within its row.
//
// Rows are counted per block of lines, with each block's longest line: when that fits a row,
// the block's rows are its lines, so a resize costs the blocks, not the lines, unless the
// lines are long enough to wrap.
class ConsoleView : public QAbstractScrollArea, public ConsoleSink, public CopyableText
{
    Q_OBJECT
public:
    // The longest the screen lags behind text that keeps coming.
    static constexpr int kFlushIntervalMs = 30;

    // The flush interval is timed on the clock.
    explicit ConsoleView(Clock &clock, QWidget *parent = nullptr);
    ~ConsoleView() override;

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

    // Whether the console looks focused: it has the focus, or a menu borrowed the keyboard
    // from it.
    bool ShowsFocus() const;

    // For assistive technology (ConsoleAccessible): the caret and the selection's other end,
    // selecting, where a character shows (viewport coordinates, one row high) and which is at
    // a point, and scrolling text into view.
    qsizetype CursorPosition() const { return mCursor; }
    qsizetype AnchorPosition() const { return mAnchor; }
    void SetSelection(qsizetype anchor, qsizetype cursor);
    QRect CharacterRect(qsizetype pos) const;
    // The character at a point of the viewport, or -1 when none is shown there.
    qsizetype CharacterAt(QPoint point) const;
    void ScrollToText(qsizetype start, qsizetype end);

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
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Where a line's text is and the cells it takes. A uniform line has a cell for each of its
    // characters up to `end`, so its rows are arithmetic; the others are walked.
    struct Shape
    {
        qsizetype start;
        qsizetype end; // shown end: before a carriage return that precedes the line feed
        qint64 cells;
        bool uniform;
    };
    // One row: its line, its place among that line's rows, its characters and whether it is
    // that line's last.
    struct Row
    {
        qsizetype line;
        qint64 index;
        qsizetype begin;
        qsizetype end;
        bool last;
    };
    // Lines that are not plain: a cell count that is not their length, or a carriage return
    // before their line feed. In line order.
    struct OddLine
    {
        qint64 line;
        qint64 cells : 63;
        quint64 uniform : 1;
    };
    // kBlockLines finished lines: their first row and rows at the present number of columns,
    // and the cells of the longest.
    struct Block
    {
        qint64 firstRow = 0;
        qint64 rows = 0;
        qint64 maxCells = 0;
    };
    // The row starts of a line that is not uniform, at some number of columns.
    struct WalkedRows
    {
        qsizetype line;
        qsizetype end;
        int columns;
        std::vector<qsizetype> starts;
    };

    // Line i runs from mLineStart[i] up to its line feed (or the end of the text).
    qsizetype LineEnd(qsizetype line) const;
    Shape ShapeOf(qsizetype line) const;
    qint64 RowsOf(qsizetype line) const;
    qint64 RowsOf(qsizetype line, const Shape &shape) const;
    const std::vector<qsizetype> &RowStarts(qsizetype line, const Shape &shape) const;
    qint64 FinishedRows() const;
    qint64 TotalRows() const;
    qint64 LineFirstRow(qsizetype line) const;
    // The line that row `row` belongs to.
    qsizetype LineOfRow(qint64 row) const;
    Row RowAt(qint64 row) const;
    Row RowOfLine(qsizetype line, qint64 index) const;
    // The first character of a row.
    qsizetype RowStart(qint64 row) const;
    qint64 RowOfPosition(qsizetype pos) const;
    int PageRows() const;
    qint64 TopRow() const;
    qint64 BlockRows(qsizetype block) const;

    void Appended(qsizetype from);
    void EndLine(qsizetype lineFeed);
    void Changed();
    void Sync();
    void IntervalOver();
    void Measure();
    // Cells from a row's start to a position in it.
    qint64 CellsTo(const Row &row, qsizetype pos) const;
    // The boundary in a row nearest to a cell column (fractional).
    qsizetype PositionInRow(const Row &row, qreal column) const;
    bool Shaped(const Row &row) const;
    void LayOut(QTextLayout &layout, const Row &row) const;
    void DrawCells(QPainter &painter, const Row &row, int top, qsizetype selStart, qsizetype selEnd,
                   const QColor &text, const QColor &selected, const QColor &highlight) const;
    qreal Advance(const QString &cluster) const;
    void Rewrap(bool always = false);

    qsizetype PositionAt(QPointF point) const;
    // Never between the halves of a surrogate pair.
    qsizetype Snap(qsizetype pos, bool forward) const;
    void MoveCursor(qsizetype pos, bool extend);
    void EnsureCursorVisible();
    void SelectWordAt(qsizetype pos);
    void SetPrimarySelection();
    void AutoScroll();
    // Tells assistive technology of the text that came (or went) since it was last told, as
    // the screen catches up, and of a moved caret or selection, as the screen shows it.
    void AnnounceText();
    void AnnounceSelection();
    // The focused look: the frame and a ring inside it in the highlight colour.
    void PaintFocusRing();

    QString mText;
    std::vector<qint64> mLineStart{0};
    std::vector<OddLine> mOddLines;
    std::vector<Block> mBlocks;
    // The last line, scanned up to mScanned: its cells so far and whether it is uniform.
    qsizetype mScanned = 0;
    qint64 mOpenCells = 0;
    bool mOpenUniform = true;
    mutable std::vector<WalkedRows> mWalked;
    // What the font advances by for single characters other than ASCII.
    mutable QHash<char32_t, qreal> mAdvances;
    int mColumns = 1;
    qreal mCellWidth = 8;
    int mLineHeight = 16;
    int mAscent = 12;

    qsizetype mAnchor = 0;
    qsizetype mCursor = 0;
    bool mSelecting = false;
    QPoint mLastMouse;
    QTimer mAutoScroll;
    // What assistive technology was last told: the text's length, the selection.
    qsizetype mAnnounced = 0;
    qsizetype mAnnouncedAnchor = 0;
    qsizetype mAnnouncedCursor = 0;

    // Whether the view keeps the last row in view: until the user scrolls away from it.
    bool mFollow = true;
    bool mAdjusting = false;
    // Rings a flush interval after each catch-up; until then the text that comes waits.
    std::unique_ptr<Alarm> mInterval;
    bool mQuiet = true;
    bool mPending = false;
};
