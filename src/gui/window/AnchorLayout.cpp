/*
 * Keeps controls at set distances from the anchored edges of one area widget. Each entry stores a
 * rectangle in area coordinates, the area size at which that rectangle holds, and its anchors.
 * Place derives the rectangle for the current size through AnchoredRect and shifts it into the
 * control's parent coordinates. The event filter turns the area's resize events into Resize, which
 * places every entry again in the order added, and it shows or hides controls that stand over a
 * page along with that page. SetBounds rebases an entry at the current size, so later resizes
 * measure from there.
 */
#include "window/AnchorLayout.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

namespace {

// One axis: start and length for an area that changed by `delta`.
void AnchorAxis(int &start, int &length, bool nearEdge, bool farEdge, int delta)
{
    // Example: left 10, width 100, and the area grows 50 wider. With both edges anchored the width
    // becomes 150; with the far edge only, the left becomes 60; otherwise nothing changes.
    if (nearEdge && farEdge)
        length += delta;
    else if (farEdge)
        start += delta;
}

QPoint OriginInArea(const QWidget *widget, const QWidget *area)
{
    QPoint origin;
    // Adds each widget's position going up the parent chain until it reaches area. If area is not
    // an ancestor, the sum runs to the top-level widget. If widget is area itself, the result is
    // (0, 0).
    for (const QWidget *w = widget; w && w != area; w = w->parentWidget())
        origin += w->pos();
    return origin;
}

} // namespace

QRect AnchoredRect(const QRect &rect, Anchors anchors, QSize from, QSize to)
{
    int left = rect.left(), width = rect.width();
    int top = rect.top(), height = rect.height();
    AnchorAxis(left, width, anchors.testFlag(Anchor::Left), anchors.testFlag(Anchor::Right),
               to.width() - from.width());
    AnchorAxis(top, height, anchors.testFlag(Anchor::Top), anchors.testFlag(Anchor::Bottom),
               to.height() - from.height());
    return QRect(left, top, width, height);
}

QRect RectInArea(const QWidget *control, const QWidget *area)
{
    const QWidget *parent = control->parentWidget();
    // The control's own position is in its parent's coordinates, so the parent's offset within the
    // area is added to it.
    return QRect(OriginInArea(parent, area) + control->pos(), control->size());
}

AnchorLayout::AnchorLayout(QWidget *area, QSize designSize)
    : QObject(area), mArea(area), mSize(designSize)
{
    // As a child of the area, the layout is deleted with it; the filter feeds the area's resize
    // events to Resize.
    area->installEventFilter(this);
}

void AnchorLayout::Add(QWidget *control, const QRect &areaRect, Anchors anchors)
{
    // The rectangle is stored with the current area size, so later placements apply only the
    // change from this size.
    Entry entry{control, areaRect, mSize, anchors, {}};
    mEntries.append(entry);
    Place(entry);
}

void AnchorLayout::AddOnPage(QWidget *control, QWidget *page, const QRect &areaRect, Anchors anchors)
{
    // Reparented to the area so that the page panel does not clip it; Place then measures from the
    // area's own origin.
    control->setParent(mArea);
    Entry entry{control, areaRect, mSize, anchors, page};
    mEntries.append(entry);
    Place(entry);
    control->raise();
    page->installEventFilter(this);
    // isHidden is used rather than isVisible, so the control follows the page even before the
    // window is on screen.
    control->setVisible(!page->isHidden());
}

void AnchorLayout::SetBounds(QWidget *control, const QRect &areaRect)
{
    Entry *entry = Find(control);
    if (!entry) {
        // Not anchored: a plain move within its container.
        control->setGeometry(QRect(areaRect.topLeft() - OriginInArea(control->parentWidget(), mArea),
                                   areaRect.size()));
        return;
    }
    entry->rect = areaRect;
    entry->size = mSize;
    Place(*entry);
}

void AnchorLayout::SetLeft(QWidget *control, int left)
{
    QRect r = Bounds(control);
    r.moveLeft(left);
    SetBounds(control, r);
}

void AnchorLayout::SetWidth(QWidget *control, int width)
{
    QRect r = Bounds(control);
    r.setWidth(width);
    SetBounds(control, r);
}

QRect AnchorLayout::Bounds(const QWidget *control) const
{
    // For an entry, the result is derived from the stored rectangle, so a negative width that
    // Place showed as 0 comes back as its true figure.
    if (const Entry *entry = Find(control))
        return AnchoredRect(entry->rect, entry->anchors, entry->size, mSize);
    return RectInArea(control, mArea);
}

void AnchorLayout::Resize(QSize size)
{
    // The same size again: nothing moves and Resized is not emitted.
    if (size == mSize)
        return;
    mSize = size;
    for (const Entry &entry : std::as_const(mEntries))
        Place(entry);
    emit Resized();
}

bool AnchorLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mArea && event->type() == QEvent::Resize)
        Resize(static_cast<QResizeEvent *>(event)->size());
    // A page panel shows and hides its pages by hand: these come whether the window is
    // on screen or not.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        for (const Entry &entry : std::as_const(mEntries))
            if (entry.page == watched && entry.control)
                entry.control->setVisible(event->type() == QEvent::ShowToParent);
    }
    return QObject::eventFilter(watched, event);
}

AnchorLayout::Entry *AnchorLayout::Find(const QWidget *control)
{
    for (Entry &entry : mEntries)
        if (entry.control == control)
            return &entry;
    return nullptr;
}

const AnchorLayout::Entry *AnchorLayout::Find(const QWidget *control) const
{
    for (const Entry &entry : mEntries)
        if (entry.control == control)
            return &entry;
    return nullptr;
}

void AnchorLayout::Place(const Entry &entry)
{
    // When a control is destroyed its entry stays, but QPointer turns the control to null.
    if (!entry.control)
        return;
    // Negative sizes cannot be shown; the stored rectangle keeps the true figures.
    QRect r = AnchoredRect(entry.rect, entry.anchors, entry.size, mSize);
    // The shift uses the parent's offset in the area as it stands at this moment.
    r.moveTopLeft(r.topLeft() - OriginInArea(entry.control->parentWidget(), mArea));
    entry.control->setGeometry(r.x(), r.y(), qMax(0, r.width()), qMax(0, r.height()));
}
