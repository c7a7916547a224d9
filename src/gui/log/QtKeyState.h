#pragma once

#include "app/KeyState.h"

// Key state read from the window system at the moment of the call.
class QtKeyState final : public KeyStateSource
{
public:
    bool IsKeyDown(int code) const override;
    bool ShiftDown() const override;
    bool AltDown() const override;
};
