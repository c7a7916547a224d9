/*
 * Keeps one process-wide pointer to the running AppServices; each RunningAppServices sets it for
 * its lifetime and restores the one before, so scopes nest like a stack. AppKeyState falls back to
 * a source reporting no keys down.
 */
#include "log/AppServices.h"

#include "log/KeyState.h"

namespace {

class NoKeysDown final : public KeyStateSource
{
public:
    bool IsKeyDown(int) const override { return false; }
    bool ShiftDown() const override { return false; }
    bool AltDown() const override { return false; }
};

AppServices *gRunning = nullptr;

} // namespace

RunningAppServices::RunningAppServices(AppServices &services) : mServices(&services), mPrevious(gRunning)
{
    gRunning = &services;
}

RunningAppServices::~RunningAppServices()
{
    // One that goes out of turn leaves the later one running.
    if (gRunning == mServices)
        gRunning = mPrevious;
}

AppServices *TheAppServices()
{
    return gRunning;
}

const KeyStateSource &AppKeyState()
{
    static const NoKeysDown none;
    if (gRunning && gRunning->keys)
        return *gRunning->keys;
    return none;
}
