#pragma once

#include "log/Trace.h"

// Module state of the trace facility, one set for the whole program. Private to
// Trace.cpp; the rest of the program goes through the functions of Trace.h.
namespace Trace {
struct State
{
    quint64 LogMask = 0xFFFF;
    qint64 IndentLevel = 0;
    double LastLogTime = 0;
    QList<double> BlockStartTimes;
    bool LogToWindow = false;
    LoggerWindowInterface *LoggerWindow = nullptr;
    // The clock of the trace times; null: a steady clock from the first reading on.
    MicrosecondClock *Clock = nullptr;
};
State &state();
} // namespace Trace
