#pragma once

#include <QFlags>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

enum class Anchor : unsigned {
    Left = 1,
    Top = 2,
    Right = 4,
    Bottom = 8,
};
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

// Where a control stands after the area it is anchored to changes size from `from` to `to`:
// an anchored edge keeps its distance to the same edge of the area, a control anchored to two
// opposite edges stretches, and one anchored to neither keeps its left (or top) edge.
QRect AnchoredRect(const QRect &rect, Anchors anchors, QSize from, QSize to);

// A control's rectangle in the coordinates of `area`, whatever widget it sits in.
QRect RectInArea(const QWidget *control, const QWidget *area);

// Places controls by pixel, measured from the top left corner of one area widget (a window's
// content) whatever container they sit in, and keeps each control's distances to the area
// edges it is anchored to whenever the area is resized. Containers must be added before the
// controls inside them, since a control is placed relative to where its container stands.
class AnchorLayout : public QObject
{
    Q_OBJECT
public:
    // `designSize`: the area size for which the rectangles given to Add hold.
    AnchorLayout(QWidget *area, QSize designSize);

    void Add(QWidget *control, const QRect &areaRect, Anchors anchors);
    // A control of a page (of a page panel in the area) that stands in the area itself, above
    // the panel, so that only the area's edges cut it: one the layout puts past the panel's
    // edge. It is shown while the page is not hidden, and hidden with it.
    void AddOnPage(QWidget *control, QWidget *page, const QRect &areaRect, Anchors anchors);

    // Moves a control that the program places itself; its anchors then keep the new distances.
    void SetBounds(QWidget *control, const QRect &areaRect);
    void SetLeft(QWidget *control, int left);
    void SetWidth(QWidget *control, int width);
    QRect Bounds(const QWidget *control) const;
    // The area's size the controls stand for.
    QSize Size() const { return mSize; }

    // Places every control for a new area size, in the order they were added.
    void Resize(QSize size);

signals:
    // Every control stands where its anchors put it for the new size.
    void Resized();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QPointer<QWidget> control;
        QRect rect;     // in area coordinates, valid at `size`
        QSize size;
        Anchors anchors;
        QPointer<QWidget> page; // set for a control standing over a page
    };

    Entry *Find(const QWidget *control);
    const Entry *Find(const QWidget *control) const;
    void Place(const Entry &entry);

    QPointer<QWidget> mArea;
    QSize mSize;
    QList<Entry> mEntries;
};
