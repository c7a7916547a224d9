#pragma once

// The tests' way into the trace facility's module state.
#include "log/Trace_p.h"

namespace Trace {
// Back to the values the program starts with.
inline void ResetForTest()
{
    state() = State{};
}
} // namespace Trace
