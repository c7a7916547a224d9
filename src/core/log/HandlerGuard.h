#pragma once

#include <exception>
#include <type_traits>
#include <utility>

// Qt does not let an exception unwind through its frames. Every handler the
// toolkit calls (a control's signal, a serial notification, a timer, a menu
// command) runs guarded: what it throws goes to the application's
// unhandled-exception report, and the program goes on.

// Implemented by the application object.
class UnhandledExceptionReport
{
public:
    virtual ~UnhandledExceptionReport() = default;
    virtual void ReportException(std::exception_ptr error) = 0;
};

// Hands the exception to the application object's report; without one (a
// program with a plain QCoreApplication) it is logged as a critical message.
void ReportUnhandledException(std::exception_ptr error);

// Runs body; whatever it throws goes to ReportUnhandledException.
template <typename Body>
void Guarded(Body &&body)
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
}

// A guarded handler for connect(): runs handler with the signal's arguments,
// or with none when it takes none.
template <typename Handler>
auto Guard(Handler handler)
{
    return [handler = std::move(handler)](auto &&...args) {
        Guarded([&] {
            if constexpr (std::is_invocable_v<Handler &, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    };
}
