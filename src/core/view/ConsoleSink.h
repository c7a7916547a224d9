#pragma once

#include <QString>

// Where the core's user-visible text goes: the main window's console.
class ConsoleSink
{
public:
    virtual ~ConsoleSink() = default;
    // The text and the platform's line ending.
    virtual void StatusMessage(const QString &text) = 0;
    // A line received from the device, with a single line feed.
    virtual void AppendReceivedLine(const QString &line) = 0;
};
