#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A one-shot alarm: rings once, the given time after its last Start, unless
// it was stopped or started again meanwhile. Ringing runs on the thread that
// made it, from its event loop.
class Alarm
{
public:
    virtual ~Alarm() = default;
    virtual void Start(std::chrono::milliseconds after) = 0;
    virtual void Stop() = 0;
};

// Where waits with a time limit take their time from. The application makes
// one real clock and hands it to whatever waits.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual std::unique_ptr<Alarm> NewAlarm(std::function<void()> ring) = 0;
};

// Wall time: an alarm is a timer of the event loop.
class SystemClock final : public Clock
{
public:
    std::unique_ptr<Alarm> NewAlarm(std::function<void()> ring) override;
};
