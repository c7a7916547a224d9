#include "log/QtKeyState.h"

#include <QGuiApplication>

bool QtKeyState::IsKeyDown(int code) const
{
    // Code 2 is the start-up log key; Qt can only ask for modifiers at an instant,
    // so it stands for Ctrl.
    if (code == 2)
        return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    return false;
}

bool QtKeyState::ShiftDown() const
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool QtKeyState::AltDown() const
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}
