#include "window/ConsoleView.h"

#include "log/LineEnding.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringView>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Left and right of the text, as a text editor leaves them.
constexpr int kMargin = 4;

bool OneCellGlyph(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() < 0x7F;
}

bool WordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark();
}

} // namespace

ConsoleView::ConsoleView(QWidget *parent) : ConsoleView(QFontDatabase::systemFont(QFontDatabase::FixedFont), parent)
{
}

ConsoleView::ConsoleView(const QFont &font, QWidget *parent) : QAbstractScrollArea(parent)
{
    // A scroll bar that came and went with the text would change the width, and so every
    // line's rows, as the text grows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // The rows are arithmetic only in a font whose characters are all equally wide.
    setFont(font);
    viewport()->setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!mAdjusting)
            mFollow = value >= verticalScrollBar()->maximum();
    });
    mSyncTimer.setSingleShot(true);
    connect(&mSyncTimer, &QTimer::timeout, this, &ConsoleView::Sync);
    mAutoScroll.setInterval(40);
    connect(&mAutoScroll, &QTimer::timeout, this, &ConsoleView::AutoScroll);
    Measure();
    Rewrap();
    mSinceSync.start();
}

// ---- The text ----

void ConsoleView::StatusMessage(const QString &text)
{
    const qsizetype from = mText.size();
    mText += text;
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
    const QStringView text(mText);
    for (qsizetype lf = text.indexOf(QLatin1Char('\n'), from); lf >= 0;
         lf = text.indexOf(QLatin1Char('\n'), lf + 1)) {
        // The last line ends here: its rows are final.
        const qsizetype last = qsizetype(mLineStart.size()) - 1;
        qsizetype shown = lf - mLineStart[last];
        if (shown > 0 && mText[lf - 1] == QLatin1Char('\r'))
            --shown;
        const qint64 rows = std::max<qint64>(1, (shown + mColumns - 1) / mColumns);
        mLineStart.push_back(lf + 1);
        mRowStart.push_back(mRowStart[last] + rows);
    }
    // A caret that nobody placed stays at the end.
    if (mAnchor == from && mCursor == from) {
        mAnchor = mText.size();
        mCursor = mAnchor;
    }
    Changed();
}

void ConsoleView::Clear()
{
    mText = QString();
    std::vector<qint64>{0}.swap(mLineStart);
    std::vector<qint64>{0}.swap(mRowStart);
    mAnchor = mCursor = 0;
    mSelecting = false;
    mAutoScroll.stop();
    mFollow = true;
    Sync();
}

void ConsoleView::Flush()
{
    Sync();
}

// ---- Rows ----

qsizetype ConsoleView::LineEnd(qsizetype line) const
{
    return line + 1 < LineCount() ? qsizetype(mLineStart[line + 1]) - 1 : mText.size();
}

qsizetype ConsoleView::ShownLength(qsizetype line) const
{
    const qsizetype start = mLineStart[line];
    const qsizetype end = LineEnd(line);
    return end > start && mText[end - 1] == QLatin1Char('\r') ? end - start - 1 : end - start;
}

qint64 ConsoleView::RowsOf(qsizetype line) const
{
    return std::max<qint64>(1, (ShownLength(line) + mColumns - 1) / mColumns);
}

qint64 ConsoleView::TotalRows() const
{
    return mRowStart.back() + RowsOf(LineCount() - 1);
}

qsizetype ConsoleView::LineOfRow(qint64 row) const
{
    return qsizetype(std::upper_bound(mRowStart.begin(), mRowStart.end(), row) - mRowStart.begin()) - 1;
}

qsizetype ConsoleView::RowStart(qint64 row) const
{
    const qsizetype line = LineOfRow(row);
    return qsizetype(mLineStart[line] + (row - mRowStart[line]) * mColumns);
}

qint64 ConsoleView::RowOfPosition(qsizetype pos) const
{
    const qsizetype line =
        qsizetype(std::upper_bound(mLineStart.begin(), mLineStart.end(), qint64(pos)) - mLineStart.begin()) - 1;
    const qsizetype shown = ShownLength(line);
    const qsizetype offset = std::min(pos - qsizetype(mLineStart[line]), shown);
    qint64 row = offset / mColumns;
    // The end of a full row is that row's, not the start of one more.
    if (row > 0 && offset == shown && offset % mColumns == 0)
        --row;
    return mRowStart[line] + std::min(row, RowsOf(line) - 1);
}

int ConsoleView::PageRows() const
{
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
}

void ConsoleView::Rewrap()
{
    const int columns = std::max(1, int((viewport()->width() - 2 * kMargin) / mCellWidth));
    if (columns != mColumns) {
        // A reader who scrolled back keeps the text at the top of the page in view.
        const qsizetype top = mFollow ? -1 : RowStart(TopRow());
        mColumns = columns;
        qint64 row = 0;
        for (qsizetype line = 0; line < LineCount(); ++line) {
            mRowStart[line] = row;
            row += RowsOf(line);
        }
        Sync();
        if (top >= 0) {
            mAdjusting = true;
            verticalScrollBar()->setValue(int(std::min<qint64>(RowOfPosition(top), INT_MAX)));
            mAdjusting = false;
        }
        return;
    }
    Sync();
}

// ---- Showing ----

void ConsoleView::Changed()
{
    if (mSyncTimer.isActive())
        return;
    // After a quiet spell at once; while text keeps coming, once per interval. The clock is
    // read here too: a link that always has data keeps the event loop busy, and timers fire late.
    if (mSinceSync.hasExpired(kFlushIntervalMs))
        Sync();
    else
        mSyncTimer.start(std::max(0, kFlushIntervalMs - int(mSinceSync.elapsed())));
}

void ConsoleView::Sync()
{
    mSyncTimer.stop();
    const int page = PageRows();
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
    mSinceSync.restart();
}

void ConsoleView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void ConsoleView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    Rewrap();
}

void ConsoleView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        Measure();
        mColumns = 0; // every line's rows again
        Rewrap();
    }
}

void ConsoleView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QColor text = palette().color(group, QPalette::Text);
    const QColor selectedText = palette().color(group, QPalette::HighlightedText);
    const QColor highlight = palette().color(group, QPalette::Highlight);
    painter.fillRect(event->rect(), palette().brush(group, QPalette::Base));
    painter.setFont(font());

    const qint64 top = TopRow();
    const qint64 total = TotalRows();
    const qint64 first = top + std::max(0, event->rect().top()) / mLineHeight;
    const qint64 last = std::min(total - 1, top + event->rect().bottom() / mLineHeight);
    if (first > last)
        return;
    const qsizetype selStart = std::min(mAnchor, mCursor);
    const qsizetype selEnd = std::max(mAnchor, mCursor);
    const int width = viewport()->width();

    qsizetype line = LineOfRow(first);
    for (qint64 row = first; row <= last; ++row) {
        while (line + 1 < LineCount() && mRowStart[line + 1] <= row)
            ++line;
        const qint64 r = row - mRowStart[line];
        const qsizetype lineStart = qsizetype(mLineStart[line]);
        const qsizetype shown = ShownLength(line);
        const qsizetype begin = lineStart + qsizetype(r * mColumns);
        const qsizetype count = std::clamp<qsizetype>(shown - qsizetype(r * mColumns), 0, mColumns);
        const int y = int((row - top) * mLineHeight);

        QRectF selected;
        if (selStart < selEnd) {
            const qsizetype a = std::max(selStart, begin);
            const qsizetype b = std::min(selEnd, begin + count);
            // The selection goes on past the line's end: to the edge, as the line end is in it.
            const bool pastEnd = r == RowsOf(line) - 1 && selStart <= lineStart + shown
                                 && selEnd > lineStart + shown && LineEnd(line) < mText.size();
            if (a < b || (pastEnd && a <= b)) {
                const qreal x0 = kMargin + qreal(std::max<qsizetype>(a - begin, 0)) * mCellWidth;
                const qreal x1 = pastEnd ? width : kMargin + qreal(b - begin) * mCellWidth;
                selected = QRectF(x0, y, x1 - x0, mLineHeight);
                painter.fillRect(selected, highlight);
            }
        }
        DrawRow(painter, begin, count, y + mAscent, text);
        if (!selected.isEmpty()) {
            painter.save();
            painter.setClipRect(selected);
            DrawRow(painter, begin, count, y + mAscent, selectedText);
            painter.restore();
        }
    }
}

void ConsoleView::DrawRow(QPainter &painter, qsizetype begin, qsizetype count, int baseline, const QColor &colour) const
{
    painter.setPen(colour);
    const qsizetype end = begin + count;
    QString run;
    qsizetype runStart = begin;
    const auto flush = [&] {
        if (!run.isEmpty())
            painter.drawText(QPointF(kMargin + qreal(runStart - begin) * mCellWidth, baseline), run);
        run.clear();
    };
    const auto at = [&](qsizetype i) { return QPointF(kMargin + qreal(i - begin) * mCellWidth, baseline); };
    for (qsizetype i = begin; i < end;) {
        const QChar c = mText[i];
        // A letter with combining marks after it is drawn with them, below.
        if (OneCellGlyph(c) && !(i + 1 < end && mText[i + 1].isMark())) {
            if (run.isEmpty())
                runStart = i;
            run += c;
            ++i;
            continue;
        }
        flush();
        qsizetype next = i + 1;
        QString cluster;
        if (c.isLowSurrogate() && i > 0 && mText[i - 1].isHighSurrogate()) {
            // The second half of a pair whose first half ended the row before: drawn here.
            if (i == begin)
                cluster = QString(mText[i - 1]) + c;
        } else if (c.isHighSurrogate() && i + 1 < mText.size() && mText[i + 1].isLowSurrogate()) {
            if (i + 1 < end) { // else drawn at the start of the next row
                cluster = QString(c) + mText[i + 1];
                next = i + 2;
            }
        } else if (c.isSurrogate()) {
            cluster = QChar(QChar::ReplacementCharacter);
        } else if (c == QLatin1Char('\t') || c == QLatin1Char('\r')) {
            // blank
        } else if (c.unicode() < 0x20) {
            cluster = QChar(0x2400 + c.unicode());
        } else if (c.unicode() == 0x7F) {
            cluster = QChar(0x2421);
        } else {
            cluster = c;
        }
        // Combining marks are drawn on their base; each keeps its cell.
        if (!cluster.isEmpty()) {
            while (next < end && mText[next].isMark())
                cluster += mText[next++];
            painter.drawText(at(i), cluster);
        }
        i = next;
    }
    flush();
}

// ---- Selection ----

qsizetype ConsoleView::Snap(qsizetype pos, bool forward) const
{
    pos = std::clamp<qsizetype>(pos, 0, mText.size());
    if (pos > 0 && pos < mText.size() && mText[pos].isLowSurrogate() && mText[pos - 1].isHighSurrogate())
        return forward ? pos + 1 : pos - 1;
    return pos;
}

qsizetype ConsoleView::PositionAt(QPointF point) const
{
    const qint64 total = TotalRows();
    qint64 row = TopRow() + qint64(std::floor(point.y() / mLineHeight));
    row = std::clamp<qint64>(row, 0, total - 1);
    const qsizetype line = LineOfRow(row);
    const qint64 r = row - mRowStart[line];
    const qsizetype lineStart = qsizetype(mLineStart[line]);
    const qsizetype begin = lineStart + qsizetype(r * mColumns);
    const qsizetype rowEnd = lineStart + std::min<qsizetype>(ShownLength(line), qsizetype((r + 1) * mColumns));
    const qsizetype column = std::clamp<qsizetype>(qRound((point.x() - kMargin) / mCellWidth), 0, mColumns);
    return Snap(std::min(begin + column, rowEnd), false);
}

QString ConsoleView::SelectedText() const
{
    const qsizetype start = std::min(mAnchor, mCursor);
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
    if (HasSelectedText() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void ConsoleView::MoveCursor(qsizetype pos, bool extend)
{
    mCursor = pos;
    if (!extend)
        mAnchor = pos;
    EnsureCursorVisible();
    viewport()->update();
}

void ConsoleView::EnsureCursorVisible()
{
    if (mSyncTimer.isActive())
        Sync();
    const qint64 row = RowOfPosition(mCursor);
    const qint64 top = TopRow();
    const int page = PageRows();
    if (row < top)
        verticalScrollBar()->setValue(int(std::min<qint64>(row, INT_MAX)));
    else if (row >= top + page)
        verticalScrollBar()->setValue(int(std::min<qint64>(row - page + 1, INT_MAX)));
}

void ConsoleView::SelectWordAt(qsizetype pos)
{
    qsizetype start = pos;
    qsizetype end = pos;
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
    // Copy and Select All are the console's own while it has the focus, as in a text editor.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key == QKeySequence::Copy || key == QKeySequence::SelectAll) {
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
        if (!shift) {
            bar->setValue(int(std::clamp<qint64>(TopRow() + rows, 0, bar->maximum())));
            return;
        }
        const qint64 row = RowOfPosition(mCursor);
        const qint64 target = std::clamp<qint64>(row + rows, 0, TotalRows() - 1);
        const qsizetype column = mCursor - RowStart(row);
        const qsizetype targetStart = RowStart(target);
        const qsizetype line = LineOfRow(target);
        const qsizetype lineShownEnd = qsizetype(mLineStart[line]) + ShownLength(line);
        MoveCursor(Snap(std::min(targetStart + column, std::min(targetStart + mColumns, lineShownEnd)), rows > 0),
                   true);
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
        if (!shift)
            break;
        MoveCursor(Snap(mCursor + (event->key() == Qt::Key_Left ? -1 : 1), event->key() == Qt::Key_Right), true);
        return;
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = event->key() == Qt::Key_Home;
        qsizetype pos;
        if (control) {
            pos = home ? 0 : mText.size();
        } else {
            const qint64 row = RowOfPosition(mCursor);
            const qsizetype start = RowStart(row);
            const qsizetype line = LineOfRow(row);
            pos = home ? start
                       : std::min(start + mColumns, qsizetype(mLineStart[line]) + ShownLength(line));
            pos = Snap(pos, !home);
        }
        if (shift) {
            MoveCursor(pos, true);
        } else if (control) {
            MoveCursor(pos, false);
        } else {
            break;
        }
        return;
    }
    default:
        break;
    }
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
    const int beyond = y < 0 ? y : y >= height ? y - height + 1 : 0;
    if (!mSelecting || beyond == 0) {
        mAutoScroll.stop();
        return;
    }
    // Faster the further the pointer is beyond the edge.
    const int rows = (beyond < 0 ? -1 : 1) * (1 + std::abs(beyond) / mLineHeight);
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(std::clamp(bar->value() + rows, 0, bar->maximum()));
    mCursor = PositionAt(QPointF(mLastMouse.x(), std::clamp(y, 0, height - 1)));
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
    SetPrimarySelection();
}

void ConsoleView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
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
