/*
 * Shows a growing text read-only, wrapped into rows of equal-width cells, with scrolling, mouse
 * and keyboard selection, copying and accessibility events. Appended scans only the new text. At
 * each line feed it records where the next line starts in mLineStart and stores any line with a
 * CR, or with cells other than one per code unit, in mOddLines with its cell count. Every 1024
 * lines form a block that holds its first row, its row count and its widest line. Rows are found
 * from the blocks by arithmetic where no line wraps and by walking the lines otherwise. The row
 * starts of wrapped irregular lines are cached in mWalked. The scroll bar counts rows; Sync, run
 * at once or throttled through Changed and IntervalOver, sets its range and repaints.
 */
#include "window/ConsoleView.h"

#include "log/LineEnding.h"
#include "menu/MainMenuBar.h"
#include "menu/MenuHandlers.h"
#include "reports/Clock.h"
#include "window/ConsoleAccessible.h"
#include "window/ConsoleCells.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringView>
#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Left and right of the text, as a text editor leaves them.
constexpr int kMargin = 4;
// Lines counted together: a resize costs a look at each block.
constexpr qsizetype kBlockLines = 1024;

bool WordChar(QChar c)
{
    // Letters, digits, marks and the underscore count as word characters for double-click
    // selection.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark();
}

// The character at i of a text: a whole pair, or one unit. `next` is where the one after starts.
char32_t CharAt(const QChar *d, qsizetype n, qsizetype i, qsizetype &next)
{
    // A high surrogate with no low surrogate after it, like any other unit, is returned as it is
    // and is one unit long.
    const char16_t u = d[i].unicode();
    next = i + 1;
    if (QChar::isHighSurrogate(u) && i + 1 < n && d[i + 1].isLowSurrogate()) {
        next = i + 2;
        return QChar::surrogateToUcs4(u, d[i + 1].unicode());
    }
    return u;
}

int WidthAt(const QChar *d, qsizetype n, qsizetype i, qsizetype &next)
{
    const char16_t u = d[i].unicode();
    // Printable ASCII is one cell, found without calling CellWidth.
    if (u >= 0x20 && u < 0x7F) {
        next = i + 1;
        return 1;
    }
    return CellWidth(CharAt(d, n, i, next));
}

} // namespace

ConsoleView::ConsoleView(Clock &clock, QWidget *parent)
    : QAbstractScrollArea(parent), mInterval(clock.NewAlarm([this] { IntervalOver(); }))
{
    // A scroll bar that came and went with the text would change the width, and so every
    // line's rows, as the text grows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // The rows are arithmetic only in a font whose characters are all equally wide.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    viewport()->setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Room inside the frame for the focus ring, beside the text (the scroll bar keeps its place).
    setViewportMargins(1, 1, 0, 1);
    ConsoleAccessible::Install();
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Scroll moves made while mAdjusting is clear decide following: at the bottom the view
        // follows new text, anywhere else it stays where it is.
        if (!mAdjusting)
            mFollow = value >= verticalScrollBar()->maximum();
    });
    mAutoScroll.setInterval(40);
    connect(&mAutoScroll, &QTimer::timeout, this, &ConsoleView::AutoScroll);
    // Measure must run first, because the column count that Rewrap computes depends on the cell
    // width.
    Measure();
    Rewrap(true);
}

ConsoleView::~ConsoleView() = default;

// ---- The text ----

void ConsoleView::StatusMessage(const QString &text)
{
    const qsizetype from = mText.size();
    mText += text;
    // On a platform whose line ending is CR LF, the CR stays in the text but is left out of the
    // line's shown cells.
    mText += PlatformLineEnding();
    Appended(from);
}

void ConsoleView::AppendReceivedLine(const QString &line)
{
    const qsizetype from = mText.size();
    mText += line;
    mText += QLatin1Char('\n');
    Appended(from);
}

void ConsoleView::AppendText(const QString &text)
{
    if (text.isEmpty())
        return;
    const qsizetype from = mText.size();
    mText += text;
    Appended(from);
}

void ConsoleView::Appended(qsizetype from)
{
    const QChar *d = mText.constData();
    const qsizetype n = mText.size();
    // Scanning resumes at mScanned rather than at from, so a high surrogate that ended the
    // previous text is scanned again now that its pair may be complete.
    qsizetype i = mScanned;
    while (i < n) {
        const char16_t u = d[i].unicode();
        if (u >= 0x20 && u < 0x7F) {
            qsizetype j = i + 1;
            // One unsigned comparison tests for 0x20 to 0x7E: a unit below 0x20 wraps to a large
            // number, so 0x1F never passes.
            while (j < n && char16_t(d[j].unicode() - 0x20) < 0x5F)
                ++j;
            mOpenCells += j - i;
            i = j;
            continue;
        }
        if (u == u'\n') {
            // A line feed closes the line: EndLine records the next line's start and counts the
            // closed line's rows.
            EndLine(i);
            ++i;
            continue;
        }
        // Its other half may come with the next text.
        if (QChar::isHighSurrogate(u) && i + 1 == n)
            break;
        qsizetype next;
        const int width = WidthAt(d, n, i, next);
        mOpenCells += width;
        // A line stays uniform only while every character is one cell and one code unit, so that
        // unit offsets and cells agree; a wide character or a surrogate pair ends that.
        mOpenUniform &= width == 1 && next == i + 1;
        i = next;
    }
    mScanned = i;
    // The last line's rows may have changed.
    if (!mWalked.empty() && mWalked.back().line == LineCount() - 1)
        mWalked.pop_back();
    // A caret that nobody placed stays at the end.
    if (mAnchor == from && mCursor == from) {
        mAnchor = mText.size();
        mCursor = mAnchor;
    }
    Changed();
}

void ConsoleView::EndLine(qsizetype lineFeed)
{
    // The line being closed is the last one so far, since line feeds are handled in text order.
    const qsizetype line = LineCount() - 1;
    const qsizetype start = qsizetype(mLineStart[line]);
    qint64 cells = mOpenCells;
    // A CR before the line feed is not shown, so one cell is taken off here and ShapeOf ends the
    // line before the CR.
    const bool cr = lineFeed > start && mText[lineFeed - 1] == QLatin1Char('\r');
    if (cr)
        --cells;
    mLineStart.push_back(lineFeed + 1);
    const bool uniform = mOpenUniform;
    // A plain line's cells equal its length, which the line starts already give; only the other
    // lines need their count stored.
    if (cr || !uniform)
        mOddLines.push_back(OddLine{line, cells, uniform});
    mOpenCells = 0;
    mOpenUniform = true;

    const qsizetype block = line / kBlockLines;
    // Every 1024 lines a new block begins, its first row following the previous block's last row.
    if (block == qsizetype(mBlocks.size())) {
        const qint64 first = mBlocks.empty() ? 0 : mBlocks.back().firstRow + mBlocks.back().rows;
        mBlocks.push_back(Block{first, 0, 0});
    }
    Block &b = mBlocks.back();
    // Rows of a plain line are its cells divided by the columns and rounded up, with at least one:
    // 200 cells in 80 columns give 3, and an empty line gives 1.
    b.rows += cr || !uniform ? RowsOf(line) : std::max<qint64>(1, (cells + mColumns - 1) / mColumns);
    // Knowing the widest line lets a block in which no line wraps skip counting line by line.
    b.maxCells = std::max(b.maxCells, cells);
}

void ConsoleView::Clear()
{
    mText = QString();
    std::vector<qint64>{0}.swap(mLineStart);
    std::vector<OddLine>().swap(mOddLines);
    std::vector<Block>().swap(mBlocks);
    mWalked.clear();
    mScanned = 0;
    mOpenCells = 0;
    mOpenUniform = true;
    mAnchor = mCursor = 0;
    mSelecting = false;
    mAutoScroll.stop();
    // An emptied view follows new text again.
    mFollow = true;
    Sync();
}

void ConsoleView::Flush()
{
    // Shows any pending text now rather than at the end of the interval.
    Sync();
}

// ---- Rows ----

qsizetype ConsoleView::LineEnd(qsizetype line) const
{
    // Gives the line feed's position, or the text's end for the last line; a CR before the line
    // feed is not excluded here.
    return line + 1 < LineCount() ? qsizetype(mLineStart[line + 1]) - 1 : mText.size();
}

ConsoleView::Shape ConsoleView::ShapeOf(qsizetype line) const
{
    const qsizetype start = qsizetype(mLineStart[line]);
    if (line + 1 == LineCount()) {
        const qsizetype end = mText.size();
        const bool cr = end > start && mText[end - 1] == QLatin1Char('\r');
        // A first half of a pair still waiting for its second shows as one cell meanwhile.
        const bool waiting = mScanned < end;
        // Example: the line "ab" followed by a waiting high surrogate has 2 scanned cells plus 1,
        // and is not uniform.
        return Shape{start, end - cr, mOpenCells - cr + waiting, mOpenUniform && !waiting};
    }
    // mOddLines is ordered by line because EndLine appends in order, so a binary search finds the
    // entry.
    const auto odd = std::lower_bound(mOddLines.begin(), mOddLines.end(), qint64(line),
                                      [](const OddLine &o, qint64 l) { return o.line < l; });
    const qsizetype lineFeed = qsizetype(mLineStart[line + 1]) - 1;
    // A line with no entry is plain: one cell per unit.
    if (odd == mOddLines.end() || odd->line != line)
        return Shape{start, lineFeed, lineFeed - start, true};
    const bool cr = lineFeed > start && mText[lineFeed - 1] == QLatin1Char('\r');
    return Shape{start, lineFeed - cr, qint64(odd->cells), bool(odd->uniform)};
}

qint64 ConsoleView::RowsOf(qsizetype line) const
{
    return RowsOf(line, ShapeOf(line));
}

qint64 ConsoleView::RowsOf(qsizetype line, const Shape &shape) const
{
    // One row if it fits; uniform lines by division; all others by walking their characters.
    if (shape.cells <= mColumns)
        return 1;
    if (shape.uniform)
        return (shape.cells + mColumns - 1) / mColumns;
    return qint64(RowStarts(line, shape).size());
}

const std::vector<qsizetype> &ConsoleView::RowStarts(qsizetype line, const Shape &shape) const
{
    // Up to 16 walks are cached, keyed by line, end and columns, with the newest last. The
    // returned reference points into that cache, so it must be used before the next call moves or
    // drops it.
    for (auto it = mWalked.begin(); it != mWalked.end(); ++it) {
        if (it->line == line && it->end == shape.end && it->columns == mColumns) {
            // The most recently used last.
            std::rotate(it, it + 1, mWalked.end());
            return mWalked.back().starts;
        }
    }
    if (mWalked.size() >= 16)
        mWalked.erase(mWalked.begin());
    WalkedRows walked{line, shape.end, mColumns, {shape.start}};
    const QChar *d = mText.constData();
    const qsizetype n = mText.size();
    int column = 0;
    for (qsizetype i = shape.start; i < shape.end;) {
        qsizetype next;
        const int width = WidthAt(d, n, i, next);
        // A character that does not fit starts the next row; one that takes no cell stays.
        if (column > 0 && column + width > mColumns) {
            walked.starts.push_back(i);
            column = 0;
        }
        column += width;
        i = next;
    }
    mWalked.push_back(std::move(walked));
    return mWalked.back().starts;
}

qint64 ConsoleView::FinishedRows() const
{
    // These are the rows of the finished lines, that is, every line but the last.
    return mBlocks.empty() ? 0 : mBlocks.back().firstRow + mBlocks.back().rows;
}

qint64 ConsoleView::TotalRows() const
{
    // The open last line's rows are added to the finished ones.
    return FinishedRows() + RowsOf(LineCount() - 1);
}

qint64 ConsoleView::BlockRows(qsizetype block) const
{
    const qsizetype first = block * kBlockLines;
    // The open last line is in no block's count.
    const qsizetype end = std::min(first + kBlockLines, LineCount() - 1);
    if (mBlocks[block].maxCells <= mColumns)
        return end - first;
    // Plain lines from the line starts alone, in a loop the compiler keeps tight; the others
    // from their cells, walked when need be.
    auto odd = std::lower_bound(mOddLines.begin(), mOddLines.end(), qint64(first),
                                [](const OddLine &o, qint64 l) { return o.line < l; });
    const qint64 *starts = mLineStart.data();
    const qint64 columns = mColumns;
    qint64 rows = 0;
    for (qsizetype line = first; line < end;) {
        const qsizetype stop = odd != mOddLines.end() && odd->line < end ? qsizetype(odd->line) : end;
        for (; line < stop; ++line) {
            const qint64 cells = starts[line + 1] - 1 - starts[line];
            // Plain lines are one unit per cell, so one or two rows need no division, and longer
            // lines are rounded up.
            rows += cells <= columns ? 1 : cells <= 2 * columns ? 2 : (cells + columns - 1) / columns;
        }
        if (line < end) {
            // An odd line is counted from its stored cells or by a walk, and the search moves on
            // to the next odd line.
            rows += RowsOf(line);
            ++line;
            ++odd;
        }
    }
    return rows;
}

qint64 ConsoleView::LineFirstRow(qsizetype line) const
{
    if (line + 1 == LineCount())
        return FinishedRows();
    const qsizetype block = line / kBlockLines;
    const Block &b = mBlocks[block];
    // In a block where no line wraps, each line is one row.
    if (b.maxCells <= mColumns)
        return b.firstRow + (line - block * kBlockLines);
    qint64 row = b.firstRow;
    for (qsizetype l = block * kBlockLines; l < line; ++l)
        row += RowsOf(l);
    return row;
}

qsizetype ConsoleView::LineOfRow(qint64 row) const
{
    if (row >= FinishedRows())
        return LineCount() - 1;
    // Finds the last block whose first row is at or before row.
    const qsizetype block = qsizetype(std::upper_bound(mBlocks.begin(), mBlocks.end(), row,
                                                       [](qint64 r, const Block &b) { return r < b.firstRow; })
                                      - mBlocks.begin())
                            - 1;
    const Block &b = mBlocks[block];
    qsizetype line = block * kBlockLines;
    if (b.maxCells <= mColumns)
        return line + qsizetype(row - b.firstRow);
    // The loop ends inside the block, because the row is below FinishedRows and so before the next
    // block's first row.
    for (qint64 first = b.firstRow;; ++line) {
        first += RowsOf(line);
        if (first > row)
            return line;
    }
}

ConsoleView::Row ConsoleView::RowAt(qint64 row) const
{
    const qsizetype line = LineOfRow(row);
    // The row's index within its line is its distance from the line's first row.
    return RowOfLine(line, row - LineFirstRow(line));
}

ConsoleView::Row ConsoleView::RowOfLine(qsizetype line, qint64 r) const
{
    const Shape shape = ShapeOf(line);
    const qint64 rows = RowsOf(line, shape);
    if (shape.uniform) {
        // In a uniform line, with one unit per cell, row r starts r times the columns in: 200
        // cells in 80 columns put row 2 from 160 to 200, and it is the last.
        const qsizetype begin = std::min(shape.start + qsizetype(r * mColumns), shape.end);
        return Row{line, r, begin, std::min(begin + mColumns, shape.end), r + 1 >= rows};
    }
    if (rows == 1)
        return Row{line, 0, shape.start, shape.end, true};
    const std::vector<qsizetype> &starts = RowStarts(line, shape);
    // A row index past the line's walked rows is taken as its last row.
    const qsizetype i = qsizetype(std::clamp<qint64>(r, 0, qint64(starts.size()) - 1));
    const qsizetype end = i + 1 < qsizetype(starts.size()) ? starts[i + 1] : shape.end;
    return Row{line, i, starts[i], end, i + 1 == qsizetype(starts.size())};
}

qsizetype ConsoleView::RowStart(qint64 row) const
{
    return RowAt(row).begin;
}

qint64 ConsoleView::RowOfPosition(qsizetype pos) const
{
    // Picks the line with the last start at or before pos, so a line feed's position belongs to
    // the line it ends.
    const qsizetype line =
        qsizetype(std::upper_bound(mLineStart.begin(), mLineStart.end(), qint64(pos)) - mLineStart.begin()) - 1;
    const Shape shape = ShapeOf(line);
    const qint64 first = LineFirstRow(line);
    const qint64 rows = RowsOf(line, shape);
    if (rows == 1)
        return first;
    // Positions on a hidden CR or on the line feed count as the shown end of the line.
    pos = std::min(pos, shape.end);
    qint64 row;
    if (shape.uniform) {
        const qsizetype offset = pos - shape.start;
        // Example: 160 cells in 80 columns with pos at the end gives offset 160 and row 2, which
        // is taken back to row 1 below.
        row = offset / mColumns;
        // The end of a full row is that row's, not the start of one more.
        if (row > 0 && pos == shape.end && offset % mColumns == 0)
            --row;
    } else {
        const std::vector<qsizetype> &starts = RowStarts(line, shape);
        // Finds the last row that starts at or before pos.
        row = qint64(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
    }
    return first + std::min(row, rows - 1);
}

int ConsoleView::PageRows() const
{
    // At least one, even in a viewport shorter than a line.
    return std::max(1, viewport()->height() / mLineHeight);
}

qint64 ConsoleView::TopRow() const
{
    return verticalScrollBar()->value();
}

void ConsoleView::Measure()
{
    const QFontMetricsF metrics(font());
    // Measured over many cells: what the painter advances by may be rounded per glyph.
    mCellWidth = std::max<qreal>(1, metrics.horizontalAdvance(QString(64, QLatin1Char('M'))) / 64);
    const QFontMetrics whole(font());
    mLineHeight = std::max(1, whole.lineSpacing());
    mAscent = whole.ascent();
    // Cached glyph advances belong to the old font.
    mAdvances.clear();
}

void ConsoleView::Rewrap(bool always)
{
    // The column count is the viewport's width without both margins, divided by the cell width,
    // with at least one: 648 pixels with 8-pixel cells give 80.
    const int columns = std::max(1, int((viewport()->width() - 2 * kMargin) / mCellWidth));
    if (columns != mColumns || always) {
        // A reader who scrolled back keeps the text at the top of the page in view.
        const qsizetype top = mFollow ? -1 : RowStart(TopRow());
        mColumns = columns;
        mWalked.clear();
        qint64 row = 0;
        for (qsizetype block = 0; block < qsizetype(mBlocks.size()); ++block) {
            mBlocks[block].firstRow = row;
            // Every block's rows are counted again for the new width, and each first row follows
            // on from the blocks before it.
            mBlocks[block].rows = BlockRows(block);
            row += mBlocks[block].rows;
        }
        Sync();
        // The first character of the old top row, taken before the columns changed, is found again
        // in the new rows once Sync has set the range.
        if (top >= 0) {
            mAdjusting = true;
            verticalScrollBar()->setValue(int(std::min<qint64>(RowOfPosition(top), INT_MAX)));
            mAdjusting = false;
        }
        return;
    }
    // With the same columns Sync still runs, since the page's height may have changed.
    Sync();
}

// ---- Showing ----

void ConsoleView::Changed()
{
    // After a quiet spell at once; while text keeps coming, once per interval.
    if (mQuiet)
        Sync();
    else
        mPending = true;
}

void ConsoleView::IntervalOver()
{
    // At an interval's end any pending text is shown; an interval with nothing pending marks the
    // view quiet, so the next change shows at once.
    if (mPending)
        Sync();
    else
        mQuiet = true;
}

void ConsoleView::Sync()
{
    mPending = false;
    mQuiet = false;
    // Each sync starts a new interval, so text arriving in quick succession is shown at most once
    // per interval.
    mInterval->Start(std::chrono::milliseconds(kFlushIntervalMs));
    const int page = PageRows();
    // Example: 500 rows and a 30-row page give a maximum of 470; fewer rows than a page give 0.
    const int maximum = int(std::clamp<qint64>(TotalRows() - page, 0, INT_MAX));
    QScrollBar *bar = verticalScrollBar();
    mAdjusting = true;
    bar->setSingleStep(1);
    bar->setPageStep(page);
    bar->setRange(0, maximum);
    if (mFollow)
        bar->setValue(maximum);
    mAdjusting = false;
    viewport()->update();
    AnnounceText();
}

void ConsoleView::scrollContentsBy(int, int)
{
    // Painting reads TopRow itself, so any scroll simply repaints the whole viewport.
    viewport()->update();
}

void ConsoleView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A resize rewraps only if the column count changes.
    Rewrap();
}

void ConsoleView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // A new font changes the cell size, so everything is measured and rewrapped.
    if (event->type() == QEvent::FontChange) {
        Measure();
        Rewrap(true);
    }
}

bool ConsoleView::Shaped(const Row &row) const
{
    const QChar *d = mText.constData();
    for (qsizetype i = row.begin; i < row.end; ++i)
        if (d[i].unicode() >= 0x590) {
            qsizetype next;
            if (RightToLeft(CharAt(d, mText.size(), i, next)))
                return true;
        }
    return false;
}

void ConsoleView::LayOut(QTextLayout &layout, const Row &row) const
{
    // Control characters would steer the engine; here they are one mark each.
    QString text = mText.mid(row.begin, row.end - row.begin);
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool strong = false;
    // Each replacement swaps one unit for one, so offsets in the layout stay offsets from
    // row.begin.
    for (QChar &c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
        else if (ShownAsCode(c.unicode()))
            c = QChar(QChar::ReplacementCharacter);
        const QChar::Direction d = c.direction();
        // The first strong character sets the paragraph's direction; if there is none, it stays
        // left to right.
        if (!strong && (d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL)) {
            strong = true;
            direction = d == QChar::DirL ? Qt::LeftToRight : Qt::RightToLeft;
        }
    }
    layout.setText(text);
    layout.setFont(font());
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A single line far wider than any row, so the engine never breaks it.
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

qreal ConsoleView::Advance(const QString &cluster) const
{
    // Clusters longer than two units are measured every time; shorter ones are cached in mAdvances
    // by their first code point until Measure clears the cache.
    if (cluster.size() > 2)
        return QFontMetricsF(font()).horizontalAdvance(cluster);
    const char32_t c = cluster.toUcs4().value(0);
    const auto known = mAdvances.constFind(c);
    if (known != mAdvances.constEnd())
        return *known;
    const qreal advance = QFontMetricsF(font()).horizontalAdvance(cluster);
    mAdvances.insert(c, advance);
    return advance;
}

void ConsoleView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QPalette::ColorGroup group = ShowsFocus() ? QPalette::Active : QPalette::Inactive;
    const QColor base = palette().color(group, QPalette::Base);
    const QColor text = palette().color(group, QPalette::Text);
    const QColor selectedText = palette().color(group, QPalette::HighlightedText);
    const QColor highlight = palette().color(group, QPalette::Highlight);
    painter.fillRect(event->rect(), base);
    painter.setFont(font());

    const qint64 top = TopRow();
    const qint64 total = TotalRows();
    // Only the rows the exposed area touches are drawn, found from its top and bottom pixels
    // divided by the line height and offset by TopRow.
    const qint64 first = top + std::max(0, event->rect().top()) / mLineHeight;
    const qint64 last = std::min(total - 1, top + event->rect().bottom() / mLineHeight);
    if (first > last)
        return;
    // A selection in the background's colours is hidden: drawn as no selection at all.
    const bool showSelection = highlight != base || selectedText != text;
    const qsizetype selStart = showSelection ? std::min(mAnchor, mCursor) : 0;
    const qsizetype selEnd = showSelection ? std::max(mAnchor, mCursor) : 0;
    const int width = viewport()->width();

    // Row by row from the first: the next is in the same line or starts the next one.
    Row row = RowAt(first);
    for (qint64 r = first; r <= last; ++r) {
        if (r > first)
            row = row.last ? RowOfLine(row.line + 1, 0) : RowOfLine(row.line, row.index + 1);
        const int y = int((r - top) * mLineHeight);
        const bool shaped = Shaped(row);
        QTextLayout layout;
        if (shaped)
            LayOut(layout, row);
        // The selection goes on past the line's end: to the edge, as the line end is in it.
        if (row.last && selStart <= row.end && selEnd > row.end && LineEnd(row.line) < mText.size()) {
            const qreal end = shaped ? layout.lineAt(0).naturalTextWidth() : qreal(CellsTo(row, row.end)) * mCellWidth;
            painter.fillRect(QRectF(kMargin + end, y, width - kMargin - end, mLineHeight), highlight);
        }
        // Rows with right-to-left text go through the layout; the others are drawn cell by cell.
        if (!shaped) {
            DrawCells(painter, row, y, selStart, selEnd, text, selectedText, highlight);
            continue;
        }
        QList<QTextLayout::FormatRange> selections;
        // The selection is clipped to the row and made relative to row.begin, since the layout's
        // text is exactly the row.
        const qsizetype a = std::max(selStart, row.begin);
        const qsizetype b = std::min(selEnd, row.end);
        if (a < b) {
            QTextLayout::FormatRange range;
            range.start = int(a - row.begin);
            range.length = int(b - a);
            range.format.setBackground(highlight);
            range.format.setForeground(selectedText);
            selections.append(range);
        }
        painter.setPen(text);
        const QTextLine line = layout.lineAt(0);
        // The layout's line may have its own ascent, so shifting by the difference keeps its
        // baseline on that of the cell rows.
        layout.draw(&painter, QPointF(kMargin, y + mAscent - line.ascent()), selections,
                    QRectF(0, y, width, mLineHeight));
    }
}

qint64 ConsoleView::CellsTo(const Row &row, qsizetype pos) const
{
    const QChar *d = mText.constData();
    const qsizetype n = mText.size();
    qint64 cells = 0;
    // Counts cells from the row's start to pos, or to the row's end if pos lies beyond it.
    for (qsizetype i = row.begin; i < std::min(pos, row.end);) {
        qsizetype next;
        cells += WidthAt(d, n, i, next);
        i = next;
    }
    return cells;
}

void ConsoleView::DrawCells(QPainter &painter, const Row &row, int top, qsizetype selStart, qsizetype selEnd,
                            const QColor &text, const QColor &selected, const QColor &highlight) const
{
    const QChar *d = mText.constData();
    const qsizetype n = mText.size();
    const int baseline = top + mAscent;
    const auto inSelection = [&](qsizetype i) { return i >= selStart && i < selEnd; };
    // The highlight under the selected cells first; each glyph is then drawn once, in the
    // colour of its place.
    if (selStart < row.end && selEnd > row.begin) {
        const qsizetype a = std::max(selStart, row.begin);
        const qsizetype b = std::min(selEnd, row.end);
        const qreal x0 = kMargin + qreal(CellsTo(row, a)) * mCellWidth;
        const qreal x1 = kMargin + qreal(CellsTo(row, b)) * mCellWidth;
        painter.fillRect(QRectF(x0, top, x1 - x0, mLineHeight), highlight);
    }
    QString run;
    qint64 runCell = 0;
    bool runSelected = false;
    // A pending run of plain characters is drawn in one call at its first cell, in the colour for
    // its selection state.
    const auto flush = [&] {
        if (!run.isEmpty()) {
            painter.setPen(runSelected ? selected : text);
            painter.drawText(QPointF(kMargin + qreal(runCell) * mCellWidth, baseline), run);
        }
        run.clear();
    };
    qint64 cell = 0;
    for (qsizetype i = row.begin; i < row.end;) {
        const char16_t u = d[i].unicode();
        const bool sel = inSelection(i);
        // Plain characters in runs, unless a combining mark follows: that is drawn with them.
        const bool markAfter = i + 1 < row.end && d[i + 1].unicode() >= 0x300 && CellWidth(d[i + 1].unicode()) == 0;
        if (u >= 0x20 && u < 0x7F && !markAfter) {
            // A run breaks where the selection begins or ends, because its colour changes there.
            if (!run.isEmpty() && sel != runSelected)
                flush();
            if (run.isEmpty()) {
                runCell = cell;
                runSelected = sel;
            }
            run += QChar(u);
            ++cell;
            ++i;
            continue;
        }
        flush();
        qsizetype next;
        const char32_t c = CharAt(d, n, i, next);
        const int width = CellWidth(c);
        const qreal x = kMargin + qreal(cell) * mCellWidth;
        painter.setPen(sel ? selected : text);
        if (ShownAsCode(c)) {
            // A box with the code in it: each control character looks different, in any font.
            QFont small = font();
            // A font sized in pixels stays in pixels, at least 6; otherwise the point size shrinks
            // to four fifths.
            if (font().pixelSize() > 0)
                small.setPixelSize(std::max(6, font().pixelSize() * 4 / 5));
            else
                small.setPointSizeF(font().pointSizeF() * 0.8);
            const QRectF box(x + 0.5, top + 1.5, 2 * mCellWidth - 1, mLineHeight - 3);
            QColor frame = sel ? selected : text;
            frame.setAlphaF(0.5);
            painter.save();
            painter.setPen(frame);
            painter.drawRect(box);
            painter.setPen(sel ? selected : text);
            painter.setFont(small);
            painter.drawText(box, Qt::AlignCenter, CodeLabel(c));
            painter.restore();
        } else if (width > 0 && c != U'\t' && c != U'\r') {
            // A lone surrogate is drawn as the replacement character.
            QString cluster = (c >= 0xD800 && c < 0xE000) ? QString(QChar(QChar::ReplacementCharacter))
                                                          : QString::fromUcs4(&c, 1);
            // Zero-width characters after it are drawn with it.
            while (next < row.end) {
                qsizetype after;
                const char32_t m = CharAt(d, n, next, after);
                if (CellWidth(m) != 0)
                    break;
                cluster += QStringView(d + next, after - next);
                next = after;
            }
            // Within its cells: centred, or made smaller when a font's glyph is wider.
            const qreal room = width * mCellWidth;
            const qreal advance = Advance(cluster);
            // Example: room 16 and advance 12 draw at x + 2; an advance of 20 scales by 0.8 and
            // lifts the baseline by 0.07 of the ascent.
            if (advance > room + 0.5) {
                const qreal scale = room / advance;
                painter.save();
                painter.translate(x, baseline - (1 - scale) * mAscent * 0.35);
                painter.scale(scale, scale);
                painter.drawText(QPointF(0, 0), cluster);
                painter.restore();
            } else {
                painter.drawText(QPointF(x + (room - advance) / 2, baseline), cluster);
            }
        }
        // A zero-width character at the start of a row or after a blank has nothing to go on.
        cell += width;
        i = next;
    }
    flush();
}

bool ConsoleView::ShowsFocus() const
{
    // The view also counts as focused while MenuHandlers reports it as the focused control.
    return hasFocus() || MenuHandlers::FocusedControl() == this;
}

// ---- Selection ----

qsizetype ConsoleView::Snap(qsizetype pos, bool forward) const
{
    const QChar *d = mText.constData();
    const qsizetype n = mText.size();
    pos = std::clamp<qsizetype>(pos, 0, n);
    const auto inPair = [&](qsizetype p) {
        return p > 0 && p < n && d[p].isLowSurrogate() && d[p - 1].isHighSurrogate();
    };
    // Never between the halves of a pair: forward moves past the pair, backward moves before it.
    if (inPair(pos))
        pos = forward ? pos + 1 : pos - 1;
    // Nor before a character that takes no cell within a line: it goes with the one before.
    for (;;) {
        if (pos == 0 || pos == n || d[pos - 1] == QLatin1Char('\n'))
            return pos;
        qsizetype next;
        if (CellWidth(CharAt(d, n, pos, next)) != 0)
            return pos;
        // Example in "e" + U+0301 + "x": position 1 snaps forward to 2 and back to 0.
        pos = forward ? next : pos - 1;
        if (!forward && inPair(pos))
            --pos;
    }
}

qsizetype ConsoleView::PositionInRow(const Row &row, qreal column) const
{
    if (Shaped(row)) {
        QTextLayout layout;
        LayOut(layout, row);
        // The column in cells becomes pixels for the engine, and the cursor position it returns is
        // snapped back off a pair's middle and off marks.
        const int at = layout.lineAt(0).xToCursor(column * mCellWidth, QTextLine::CursorBetweenCharacters);
        return Snap(row.begin + std::clamp<qsizetype>(at, 0, row.end - row.begin), false);
    }
    const QChar *d = mText.constData();
    const qsizetype n = mText.size();
    qint64 cell = 0;
    for (qsizetype i = row.begin; i < row.end;) {
        qsizetype next;
        const int width = WidthAt(d, n, i, next);
        // Characters that take no cell go with the one before.
        while (next < row.end) {
            qsizetype after;
            if (CellWidth(CharAt(d, n, next, after)) != 0)
                break;
            next = after;
        }
        // A click in a character's left half gives the position before it and a click in the right
        // half the position after; for a two-cell character at cell 4, columns below 5 give the
        // position before it.
        if (column < qreal(cell) + qreal(width) / 2)
            return i;
        cell += width;
        i = next;
    }
    return row.end;
}

qsizetype ConsoleView::PositionAt(QPointF point) const
{
    const qint64 total = TotalRows();
    qint64 row = TopRow() + qint64(std::floor(point.y() / mLineHeight));
    // Points above or below the text land on its first or last row.
    row = std::clamp<qint64>(row, 0, total - 1);
    return PositionInRow(RowAt(row), (point.x() - kMargin) / mCellWidth);
}

QString ConsoleView::SelectedText() const
{
    const qsizetype start = std::min(mAnchor, mCursor);
    // The anchor and cursor may be in either order.
    return mText.mid(start, std::max(mAnchor, mCursor) - start);
}

void ConsoleView::CopySelection()
{
    if (HasSelectedText())
        QGuiApplication::clipboard()->setText(SelectedText());
}

void ConsoleView::SelectAllText()
{
    mAnchor = 0;
    mCursor = mText.size();
    SetPrimarySelection();
    viewport()->update();
}

void ConsoleView::SetPrimarySelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The primary selection is set only where the clipboard supports one, as on X11.
    if (HasSelectedText() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void ConsoleView::MoveCursor(qsizetype pos, bool extend)
{
    mCursor = pos;
    // Without extend, the selection collapses onto the new position.
    if (!extend)
        mAnchor = pos;
    EnsureCursorVisible();
    viewport()->update();
}

void ConsoleView::EnsureCursorVisible()
{
    // Throttled text is synced first, so the row count includes it.
    if (mPending)
        Sync();
    const qint64 row = RowOfPosition(mCursor);
    const qint64 top = TopRow();
    const int page = PageRows();
    // A caret above the page becomes the top row; one below it becomes the bottom row.
    if (row < top)
        verticalScrollBar()->setValue(int(std::min<qint64>(row, INT_MAX)));
    else if (row >= top + page)
        verticalScrollBar()->setValue(int(std::min<qint64>(row - page + 1, INT_MAX)));
}

void ConsoleView::SelectWordAt(qsizetype pos)
{
    qsizetype start = pos;
    qsizetype end = pos;
    // On a word character the selection spreads over the whole word. On another character it takes
    // that character with its pair half and marks. On a line feed or at the end of the text it
    // stays empty.
    if (end < mText.size() && WordChar(mText[end])) {
        while (start > 0 && WordChar(mText[start - 1]))
            --start;
        while (end < mText.size() && WordChar(mText[end]))
            ++end;
    } else if (end < mText.size() && mText[end] != QLatin1Char('\n')) {
        end = Snap(end + 1, true);
    }
    mAnchor = start;
    mCursor = end;
    SetPrimarySelection();
    viewport()->update();
}

// ---- Input ----

bool ConsoleView::event(QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        const bool done = QAbstractScrollArea::event(event); // the frame
        // The ring is drawn over what the base class painted.
        PaintFocusRing();
        return done;
    }
    // Copy and Select All are the console's own while it has the focus, as in a text editor.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key == QKeySequence::Copy || key == QKeySequence::SelectAll) {
            // Accepting the override sends the key press to the view instead of to a shortcut.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void ConsoleView::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        CopySelection();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        SelectAllText();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    QScrollBar *bar = verticalScrollBar();
    // Without Shift the keys scroll; with it they move the selection's end.
    const auto byRows = [&](qint64 rows) {
        // Example: five rows down with Shift from a caret at cell 12 moves it to the position
        // nearest cell 12 in the row five below, clamped to the first and last rows.
        if (!shift) {
            bar->setValue(int(std::clamp<qint64>(TopRow() + rows, 0, bar->maximum())));
            return;
        }
        const qint64 row = RowOfPosition(mCursor);
        const qint64 target = std::clamp<qint64>(row + rows, 0, TotalRows() - 1);
        const qint64 column = CellsTo(RowAt(row), mCursor);
        MoveCursor(PositionInRow(RowAt(target), qreal(column)), true);
    };
    switch (event->key()) {
    case Qt::Key_Up:
        byRows(-1);
        return;
    case Qt::Key_Down:
        byRows(1);
        return;
    case Qt::Key_PageUp:
        byRows(-PageRows());
        return;
    case Qt::Key_PageDown:
        byRows(PageRows());
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Without Shift these keys are left to the parent.
        if (!shift)
            break;
        // Snapping in the direction of travel passes over a pair or a mark whole.
        MoveCursor(Snap(mCursor + (event->key() == Qt::Key_Left ? -1 : 1), event->key() == Qt::Key_Right), true);
        return;
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = event->key() == Qt::Key_Home;
        qsizetype pos;
        // With Control the target is the text's start or end; otherwise it is the caret row's
        // start or end, snapped off marks. Shift extends the selection to it, and Control alone
        // moves the caret there.
        if (control) {
            pos = home ? 0 : mText.size();
        } else {
            const Row row = RowAt(RowOfPosition(mCursor));
            pos = home ? row.begin : row.end;
            pos = Snap(pos, !home);
        }
        if (shift) {
            MoveCursor(pos, true);
        } else if (control) {
            MoveCursor(pos, false);
        } else {
            // Home and End with no modifier are left to the parent.
            break;
        }
        return;
    }
    default:
        break;
    }
    // Unhandled keys go on to the parent.
    event->ignore();
}

void ConsoleView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const qsizetype pos = PositionAt(event->position());
    mCursor = pos;
    // Shift keeps the anchor, so the selection extends to the click.
    if (!(event->modifiers() & Qt::ShiftModifier))
        mAnchor = pos;
    mSelecting = true;
    mLastMouse = event->position().toPoint();
    viewport()->update();
}

void ConsoleView::mouseMoveEvent(QMouseEvent *event)
{
    if (!mSelecting)
        return;
    mLastMouse = event->position().toPoint();
    const int y = mLastMouse.y();
    // When the pointer leaves the viewport vertically, the timer scrolls instead, every 40
    // milliseconds, until the drag ends or the pointer returns.
    if (y < 0 || y >= viewport()->height()) {
        if (!mAutoScroll.isActive())
            mAutoScroll.start();
        return;
    }
    mAutoScroll.stop();
    mCursor = PositionAt(event->position());
    viewport()->update();
}

void ConsoleView::AutoScroll()
{
    const int y = mLastMouse.y();
    const int height = viewport()->height();
    // How far the pointer is past an edge: -5 when five pixels above, and y - height + 1 below.
    const int beyond = y < 0 ? y : y >= height ? y - height + 1 : 0;
    if (!mSelecting || beyond == 0) {
        mAutoScroll.stop();
        return;
    }
    // Faster the further the pointer is beyond the edge.
    const int rows = (beyond < 0 ? -1 : 1) * (1 + std::abs(beyond) / mLineHeight);
    // Example with 16-pixel lines: 11 pixels below scrolls 1 row per tick, and 41 pixels below
    // scrolls 3.
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(std::clamp(bar->value() + rows, 0, bar->maximum()));
    mCursor = PositionAt(QPointF(mLastMouse.x(), std::clamp(y, 0, height - 1)));
    // At the bottom, the selection runs to the end of the last visible row.
    if (beyond > 0 && bar->value() == bar->maximum())
        mCursor = PositionAt(QPointF(viewport()->width(), height - 1));
    viewport()->update();
}

void ConsoleView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !mSelecting) {
        event->ignore();
        return;
    }
    mSelecting = false;
    mAutoScroll.stop();
    // The finished selection goes to the primary selection.
    SetPrimarySelection();
}

void ConsoleView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A double click ends any drag and selects the word or character under the pointer.
    mSelecting = false;
    SelectWordAt(PositionAt(event->position()));
}

void ConsoleView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update(); // the selection shows only with the focus
}

void ConsoleView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ConsoleView::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu bar builds the context menu with the items named EditCopy and EditSelectAll.
    QMenu *menu = MainMenuBarInstance().ContextMenu(
        this, {QStringLiteral("EditCopy"), QStringLiteral("EditSelectAll")});
    menu->popup(event->globalPos());
}

// ---- Focus look and assistive technology ----

void ConsoleView::PaintFocusRing()
{
    QPainter painter(this);
    // contentsRect includes the one-pixel viewport margins; the viewport paints over the rest, so
    // only the margins show this fill.
    const QRect inside = contentsRect();
    if (!ShowsFocus()) {
        // The ring's room takes the text's background.
        painter.fillRect(inside, palette().brush(QPalette::Active, QPalette::Base));
        return;
    }
    const QColor ring = palette().color(QPalette::Active, QPalette::Highlight);
    painter.fillRect(inside, ring);
    painter.setPen(QPen(ring, 0));
    // A one-pixel line along the widget's outer edge, offset by half a pixel so it covers whole
    // pixels.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

bool ConsoleView::viewportEvent(QEvent *event)
{
    // Selection changes are announced once per viewport paint, however many happened in between.
    if (event->type() == QEvent::Paint)
        AnnounceSelection();
    return QAbstractScrollArea::viewportEvent(event);
}

void ConsoleView::AnnounceText()
{
    const qsizetype size = mText.size();
    // Only a change in the text's size is announced.
    if (size == mAnnounced)
        return;
    // Qt hands them on only while a reader listens; the text is not copied for nobody.
    if (!QAccessible::isActive()) {
        mAnnounced = size;
        return;
    }
    // A smaller size is reported as removing all the announced text; the rest is then inserted
    // from 0.
    if (size < mAnnounced) {
        // Emptied: how much went is what a reader needs; the text itself is gone.
        QAccessibleTextRemoveEvent removed(this, 0, QString(mAnnounced, QLatin1Char(' ')));
        QAccessible::updateAccessibility(&removed);
        mAnnounced = 0;
    }
    if (size > mAnnounced) {
        // Everything past what was already announced goes out as one insertion at that offset.
        QAccessibleTextInsertEvent inserted(this, int(std::min<qsizetype>(mAnnounced, INT_MAX)), mText.mid(mAnnounced));
        QAccessible::updateAccessibility(&inserted);
    }
    mAnnounced = size;
}

void ConsoleView::AnnounceSelection()
{
    if (mAnchor == mAnnouncedAnchor && mCursor == mAnnouncedCursor)
        return;
    // The values are recorded even with no listener, so a listener that starts later hears only
    // new changes.
    mAnnouncedAnchor = mAnchor;
    mAnnouncedCursor = mCursor;
    if (!QAccessible::isActive())
        return;
    if (mAnchor != mCursor) {
        // With a selection, both ends and the caret are sent; without one, only the caret.
        QAccessibleTextSelectionEvent selected(this, int(std::min(mAnchor, mCursor)), int(std::max(mAnchor, mCursor)));
        selected.setCursorPosition(int(mCursor));
        QAccessible::updateAccessibility(&selected);
    } else {
        QAccessibleTextCursorEvent moved(this, int(mCursor));
        QAccessible::updateAccessibility(&moved);
    }
}

void ConsoleView::SetSelection(qsizetype anchor, qsizetype cursor)
{
    mAnchor = Snap(anchor, false);
    // The anchor snaps back, and the cursor snaps forward when it is at or after the anchor, so a
    // range never ends inside a pair or before a mark.
    MoveCursor(Snap(cursor, cursor >= anchor), true);
    SetPrimarySelection();
}

QRect ConsoleView::CharacterRect(qsizetype pos) const
{
    if (pos < 0 || pos >= mText.size())
        return QRect();
    const qint64 rowNumber = RowOfPosition(pos);
    const Row row = RowAt(rowNumber);
    // The character with the marks drawn on it: what its cells show.
    const qsizetype next = std::min(Snap(pos + 1, true), row.end);
    qreal x0, x1;
    if (Shaped(row)) {
        QTextLayout layout;
        LayOut(layout, row);
        // Where the engine put its glyphs; a caret position is ambiguous where directions meet.
        QRectF box;
        for (const QGlyphRun &run : layout.glyphRuns(int(pos - row.begin), int(std::max<qsizetype>(next - pos, 1))))
            box |= run.boundingRect();
        const QTextLine line = layout.lineAt(0);
        x0 = kMargin + (box.isEmpty() ? line.cursorToX(int(pos - row.begin)) : box.left());
        x1 = kMargin + (box.isEmpty() ? line.cursorToX(int(next - row.begin)) : box.right());
        // Right-to-left glyphs can give an x1 below x0.
        if (x1 < x0)
            std::swap(x0, x1);
    } else {
        x0 = kMargin + qreal(CellsTo(row, pos)) * mCellWidth;
        x1 = kMargin + qreal(CellsTo(row, next)) * mCellWidth;
    }
    if (next <= pos) // a line's end: the cell after its last character
        x1 = x0 + mCellWidth;
    // Clamped far from the int limits, so rows far from the top cannot overflow y + mLineHeight.
    const int y = int(std::clamp<qint64>((rowNumber - TopRow()) * mLineHeight, INT_MIN / 2, INT_MAX / 2));
    // Neighbours share their boundary's rounding: every pixel is one character's.
    return QRect(QPoint(qRound(x0), y), QPoint(qRound(x1) - 1, y + mLineHeight - 1));
}

qsizetype ConsoleView::CharacterAt(QPoint point) const
{
    // Returns -1 outside the viewport or when the text is empty.
    if (!viewport()->rect().contains(point) || mText.isEmpty())
        return -1;
    const qsizetype pos = PositionAt(point);
    // The boundary nearest the point lies beside the character under it, before or after.
    for (qsizetype candidate : {pos - 1, pos})
        if (candidate >= 0 && CharacterRect(candidate).contains(point))
            return candidate;
    // Where directions meet the nearest boundary may lie elsewhere in the row: look at it all.
    const Row row = RowAt(RowOfPosition(std::min(pos, mText.size() - 1)));
    // In a shaped row, every character's rectangle is tried in turn.
    if (Shaped(row))
        for (qsizetype i = row.begin; i < row.end; i = Snap(i + 1, true))
            if (CharacterRect(i).contains(point))
                return i;
    // Past a row's last character: that row's end.
    return std::min(pos, mText.size() - 1);
}

void ConsoleView::ScrollToText(qsizetype start, qsizetype end)
{
    // Both ends are clamped into the text first.
    const qint64 first = RowOfPosition(std::clamp<qsizetype>(start, 0, mText.size()));
    const qint64 last = RowOfPosition(std::clamp<qsizetype>(end, 0, mText.size()));
    const qint64 top = TopRow();
    const int page = PageRows();
    // A range taller than the page, or starting above it, is shown from its first row; one ending
    // below the page is brought up to end on the bottom row.
    if (first < top || last - first >= page)
        verticalScrollBar()->setValue(int(std::min<qint64>(first, INT_MAX)));
    else if (last >= top + page)
        verticalScrollBar()->setValue(int(std::min<qint64>(last - page + 1, INT_MAX)));
}
