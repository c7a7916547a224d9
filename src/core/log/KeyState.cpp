/*
 * Keeps one program-wide key-state source behind KeyState(); until one is set, or after null is
 * set, every query answers not down.
 */
#include "log/KeyState.h"

namespace {
class NoKeysDown final : public KeyStateSource
{
public:
    bool IsKeyDown(int) const override { return false; }
    bool ShiftDown() const override { return false; }
    bool AltDown() const override { return false; }
};

NoKeysDown gNoKeys;
KeyStateSource *gSource = &gNoKeys;
} // namespace

void SetKeyStateSource(KeyStateSource *source)
{
    gSource = source ? source : &gNoKeys;
}

KeyStateSource &KeyState()
{
    return *gSource;
}
