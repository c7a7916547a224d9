#pragma once

#include "common/TraceTesting.h"

#include <QStringList>

// Clock a test sets; every reading adds `step` after returning `now`.
class FakeMicrosecondClock final : public MicrosecondClock
{
public:
    double Microseconds() override
    {
        ++reads;
        const double t = now;
        now += step;
        return t;
    }
    double now = 0;
    double step = 0;
    int reads = 0;
};

// A log window's row queue.
class FakeTraceWindow final : public LoggerWindowInterface
{
public:
    QList<LoggerMsgRec> &MsgQueue() override { return rows; }
    QStringList names() const
    {
        QStringList out;
        for (const LoggerMsgRec &r : rows)
            out << r.EventName;
        return out;
    }
    QList<LoggerMsgRec> rows;
};

// Resets the trace state and attaches a fake window and clock for its lifetime:
//     TraceCapture trace; ...code that traces...; QCOMPARE(trace.window.names(), ...);
class TraceCapture
{
public:
    TraceCapture()
    {
        Trace::ResetForTest();
        Trace::SetClock(&clock);
        Trace::state().LoggerWindow = &window;
        Trace::state().LogToWindow = true;
    }
    ~TraceCapture()
    {
        Trace::SetClock(nullptr);
        Trace::ResetForTest();
    }
    FakeMicrosecondClock clock;
    FakeTraceWindow window;
};
