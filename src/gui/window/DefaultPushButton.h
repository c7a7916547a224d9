#pragma once

#include <QPushButton>

// A default push button whose keyboard focus shows as on the other buttons. The Fusion style
// draws a default button with the same highlighted outline that marks the focus, so tabbing
// onto it changed nothing; here the outline is the focus's alone, and the default button
// keeps its tint. Other styles draw it as they do.
class DefaultPushButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};
