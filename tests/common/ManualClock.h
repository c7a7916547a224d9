#pragma once

#include "time/Clock.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// A clock that stands still until the test moves it. Advance rings, in time
// order and at once, every alarm whose time has come on the way; nothing rings
// by itself. Alarms may outlive the clock.
class ManualClock final : public Clock
{
public:
    using ms = std::chrono::milliseconds;

    ManualClock() : mState(std::make_shared<State>()) {}

    std::unique_ptr<Alarm> NewAlarm(std::function<void()> ring) override
    {
        return std::make_unique<ManualAlarm>(mState, std::move(ring));
    }

    ms Now() const { return mState->now; }
    // How many times an alarm has rung.
    int Rings() const { return mState->rings; }

    void Advance(ms by)
    {
        const ms target = mState->now + by;
        for (;;) {
            ManualAlarm *next = nullptr;
            for (ManualAlarm *a : mState->alarms)
                if (a->due && *a->due <= target && (!next || *a->due < *next->due))
                    next = a;
            if (!next)
                break;
            mState->now = *next->due;
            next->due.reset();
            const std::function<void()> ring = next->ring; // the ring may destroy its alarm
            ++mState->rings;
            ring();
        }
        mState->now = target;
    }

private:
    struct ManualAlarm;
    struct State
    {
        ms now{0};
        int rings = 0;
        QList<ManualAlarm *> alarms;
    };
    struct ManualAlarm final : Alarm
    {
        ManualAlarm(std::shared_ptr<State> s, std::function<void()> r) : state(std::move(s)), ring(std::move(r))
        {
            state->alarms.append(this);
        }
        ~ManualAlarm() override { state->alarms.removeOne(this); }
        void Start(ms after) override
        {
            due = state->now + after;
        }
        void Stop() override { due.reset(); }

        std::shared_ptr<State> state;
        std::function<void()> ring;
        std::optional<ms> due;
    };

    std::shared_ptr<State> mState;
};

// A wait on a manual clock that the test never gets to move would last for
// ever: after a generous stretch of wall time this moves the clock far ahead,
// ending any wait on it, and notes that it had to.
class ClockSafetyNet
{
public:
    explicit ClockSafetyNet(ManualClock &clock, int afterMs = 30000)
    {
        mTimer.setSingleShot(true);
        QObject::connect(&mTimer, &QTimer::timeout, [this, &clock] {
            fired = true;
            clock.Advance(std::chrono::hours(24));
        });
        mTimer.start(afterMs);
    }
    bool fired = false;

private:
    QTimer mTimer;
};
