#pragma once

// A status lamp as the link sees it: on (green) or off (red).
class LampStatus
{
public:
    virtual ~LampStatus() = default;
    virtual void SetStatus(bool on) = 0;
};
