#pragma once

// Asynchronous key-state query: is a key held down at this instant.
class KeyStateSource
{
public:
    virtual ~KeyStateSource() = default;
    // Key code 2 is the start-up log key (Ctrl on this platform).
    virtual bool IsKeyDown(int code) const = 0;
    virtual bool ShiftDown() const = 0;
    virtual bool AltDown() const = 0;
};
