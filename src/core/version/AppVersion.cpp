/*
 * Builds the program's version data once, with the build date parsed from the build stamp, and
 * turns it into the texts that describe this build: the version string, the build type words, an
 * empty OS description and no extra report lines.
 */
#include "version/AppVersion.h"

#include "version/BuildStamp.h"

#include <QtGlobal>

QDateTime CompiledBuildDate()
{
    // A stamp that does not match the format gives an invalid QDateTime, not an error.
    return QDateTime::fromString(QString::fromLatin1(BuildStampDate()), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

AppVersionData ThisBuildVersion()
{
    AppVersionData d;
    d.buildDate = CompiledBuildDate();
    return d;
}

const AppVersionData &AppVersion()
{
    // A function-local static, built on the first call and shared by every later caller.
    static const AppVersionData data = ThisBuildVersion();
    return data;
}

QDateTime BuildDate()
{
    // A copy, so callers cannot change the shared data.
    return QDateTime(AppVersion().buildDate);
}

QString VersionString()
{
    return VersionString(AppVersion());
}

QString VersionString(const AppVersionData &version)
{
    return QStringLiteral("Vandrel Version ") + version.shortVersion + QStringLiteral(" Build ")
        + QString::number(version.buildNumber);
}

// Decided by the build target, one word per group: platform, executable
// format (Mac only), word size, processor.
QString BuildTypeString()
{
    QStringList words;
#if defined(Q_OS_MACOS)
    words << QStringLiteral("Cocoa") << QStringLiteral("MachO");
#elif defined(Q_OS_WIN)
    words << QStringLiteral("Win32");
#endif
#if QT_POINTER_SIZE == 8
    words << QStringLiteral("64 bit");
#else
    words << QStringLiteral("32 bit");
#endif
#if defined(Q_PROCESSOR_X86)
    words << QStringLiteral("Intel");
#elif defined(Q_PROCESSOR_POWER)
    words << QStringLiteral("PowerPC");
#else
    words << QStringLiteral("Unknown processor");
#endif
    return words.join(u' ');
}

QString UserOSDescription()
{
    return QString();
}

std::optional<QStringList> ExtraReportLines()
{
    return std::nullopt;
}
