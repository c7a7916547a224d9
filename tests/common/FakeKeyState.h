#pragma once

#include "log/KeyState.h"

// Key state that a test sets; installs itself for its lifetime.
class FakeKeyState final : public KeyStateSource
{
public:
    FakeKeyState() { SetKeyStateSource(this); }
    ~FakeKeyState() override { SetKeyStateSource(nullptr); }

    bool IsKeyDown(int code) const override { return code == 2 && logKey; }
    bool ShiftDown() const override { return shift; }
    bool AltDown() const override { return alt; }

    bool logKey = false;
    bool shift = false;
    bool alt = false;
};
