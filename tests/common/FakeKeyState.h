#pragma once

#include "app/KeyState.h"

// Key state that a test sets, for whoever it is handed to.
class TestKeyState : public KeyStateSource
{
public:
    bool IsKeyDown(int code) const override { return code == 2 && logKey; }
    bool ShiftDown() const override { return shift; }
    bool AltDown() const override { return alt; }

    bool logKey = false;
    bool shift = false;
    bool alt = false;
};
