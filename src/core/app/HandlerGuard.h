#pragma once

#include <exception>
#include <type_traits>
#include <utility>
#include <vector>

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
    // Errors that came together (the lines of one read from a device), in order:
    // one report for all of them, not one each.
    virtual void ReportExceptions(const std::vector<std::exception_ptr> &errors)
    {
        for (const std::exception_ptr &error : errors)
            ReportException(error);
    }
};

// Hands the exception to the application object's report; without one (a
// program with a plain QCoreApplication) it is logged as a critical message.
void ReportUnhandledException(std::exception_ptr error);
void ReportUnhandledExceptions(const std::vector<std::exception_ptr> &errors);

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

// Runs handler with the arguments, or with none when it takes none. A function
// of its own rather than a branch inside Guard's lambda: clang 14 instantiates
// both branches there.
template <typename Handler, typename... Args>
void CallHandler(const Handler &handler, Args &&...args)
{
    if constexpr (std::is_invocable_v<const Handler &, Args...>)
        handler(std::forward<Args>(args)...);
    else
        handler();
}

// A guarded handler for connect(): runs handler with the signal's arguments,
// or with none when it takes none.
template <typename Handler>
auto Guard(Handler handler)
{
    // The constraint lets Qt count the arguments the handler takes.
    return [handler = std::move(handler)](auto &&...args)
               requires(std::is_invocable_v<const Handler &, decltype(args)...> || std::is_invocable_v<const Handler &>)
    {
        Guarded([&] { CallHandler(handler, std::forward<decltype(args)>(args)...); });
    };
}
