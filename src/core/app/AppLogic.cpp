/*
 * Pure helpers for the application: error and About texts built on Int64ToString, and window
 * geometry computed only from the rectangles and sizes passed in, with FitFrameInArea fitting each
 * axis alone and FirstWindowPosition placing the first window. Nothing here reads the screen or
 * keeps state.
 */
#include "app/AppLogic.h"

#include "version/AppVersion.h"
#include "text/LineEnding.h"

#include <algorithm>
#include <utility>

QString Int64ToString(qint64 value)
{
    return QString::number(value);
}

QString UnhandledExceptionText(qint64 errorNumber, const QString &message)
{
    return QStringLiteral("Internal Error: ") + Int64ToString(errorNumber) + QStringLiteral("  ") + message;
}

QString AboutText()
{
    const QString eol = PlatformLineEnding();
    return QStringLiteral("Vandrel Console ") + eol + eol + QStringLiteral("Version ")
        + AppVersion().shortVersion + QStringLiteral(" Build ") + Int64ToString(AppVersion().buildNumber);
}

QRect FitFrameInArea(const QRect &frame, const QRect &area, const QSize &minimumFrame)
{
    // An empty area leaves the frame as it is.
    if (area.isEmpty())
        return frame;
    // One axis: the start and length that fit [areaStart, areaStart + areaLength).
    const auto fit = [](int start, int length, int areaStart, int areaLength, int minimum) {
        // Area 0 to 1000: a frame at 900 of width 300 moves to 700; width 1200 with minimum 1100
        // keeps 1100, starts at 0 and sticks out 100 on the right.
        if (length > areaLength)
            length = std::max(areaLength, minimum);
        start = std::min(start, areaStart + areaLength - length);
        start = std::max(start, areaStart);
        return std::pair(start, length);
    };
    const auto [left, width] = fit(frame.left(), frame.width(), area.left(), area.width(), minimumFrame.width());
    const auto [top, height] = fit(frame.top(), frame.height(), area.top(), area.height(), minimumFrame.height());
    return QRect(left, top, width, height);
}

QPoint FirstWindowPosition(const QRect &area, int w, int h)
{
    // Halves come from odd differences; static_cast truncates toward zero, as wanted.
    const double top = area.top() + (double(area.height()) - h + 120) / 2.0;
    const double left = area.left() + (double(area.width()) - w) / 2.0;
    return QPoint(static_cast<int>(left), static_cast<int>(top));
}
