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
    // The edge of a plain button, then the default one, tint and label, inside that edge:
    // two pixels, as far as the rounded corners of the outline reach.
    QStyleOptionButton plain = option;
    plain.features &= ~QStyleOptionButton::DefaultButton;
    painter.drawPrimitive(QStyle::PE_PanelButtonCommand, plain);
    painter.setClipRect(rect().adjusted(2, 2, -2, -2));
    painter.drawControl(QStyle::CE_PushButton, option);
}
