#pragma once

#include <QtGlobal>
#include <QString>

// The platform's default line ending: CR LF on Windows, LF elsewhere.
#ifdef Q_OS_WIN
inline constexpr char kPlatformLineEnding[] = "\r\n";
#else
inline constexpr char kPlatformLineEnding[] = "\n";
#endif

inline QString PlatformLineEnding()
{
    return QString::fromLatin1(kPlatformLineEnding);
}
