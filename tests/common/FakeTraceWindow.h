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
    // Every row's text, with its block prefix.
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
//     TraceCapture trace; ...code that traces...; QCOMPARE(trace.lines(), ...);
class TraceCapture
{
public:
    TraceCapture()
    {
        Trace::ResetForTest();
        Trace::state().Clock = &clock;
        Trace::state().LoggerWindow = &window;
        Trace::state().LogToWindow = true;
    }
    ~TraceCapture() { Trace::ResetForTest(); }
    TraceCapture(const TraceCapture &) = delete;
    TraceCapture &operator=(const TraceCapture &) = delete;

    QStringList lines() const { return window.names(); }
    QString text() const { return lines().join(u'\n'); }
    // The texts of the warning rows, without their block prefix and "** Warning ** " mark.
    QStringList warnings() const
    {
        static const QString mark = QStringLiteral("** Warning ** ");
        QStringList out;
        for (const LoggerMsgRec &r : window.rows) {
            QString t = r.EventName;
            while (t.startsWith(QLatin1Char('|')))
                t.remove(0, 1);
            if (t.startsWith(mark))
                out << t.mid(mark.size());
        }
        return out;
    }
    void clear() { window.rows.clear(); }

    FakeMicrosecondClock clock;
    FakeTraceWindow window;
};
