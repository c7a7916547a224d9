#include "window/DefaultPushButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void DefaultPushButton::paintEvent(QPaintEvent *event)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const bool focusShown = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
    if (focusShown || !(option.features & QStyleOptionButton::DefaultButton)
        || style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_PushButton, option);
    // The outline of a plain button over the default one's: the tint inside stays.
    QStyleOptionButton plain = option;
    plain.features &= ~QStyleOptionButton::DefaultButton;
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(rect().adjusted(1, 1, -1, -1))));
    painter.drawPrimitive(QStyle::PE_PanelButtonCommand, plain);
}
