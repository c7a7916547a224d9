/*
 * Draws the box's text cut short with an ellipsis to fit its width, and keeps the full text as its
 * tooltip whenever size, font or style change.
 */
#include "results/SeriesCheckBox.h"

#include <QEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

bool SeriesCheckBox::event(QEvent *event)
{
    // The base handles the event first, so the new size, font or style is already in effect when
    // the tooltip is judged.
    const bool handled = QCheckBox::event(event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::StyleChange:
        UpdateToolTip();
        break;
    default:
        break;
    }
    return handled;
}

void SeriesCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect label = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    option.text = option.fontMetrics.elidedText(option.text, Qt::ElideRight, label.width());
    painter.drawControl(QStyle::CE_CheckBox, option);
}

void SeriesCheckBox::UpdateToolTip()
{
    // An empty tooltip removes it once the box is wide enough.
    setToolTip(width() < sizeHint().width() ? text() : QString());
}
