#include "log/Warnings.h"

#include "log/AppVersion.h"
#include "log/Trace.h"

#include <QtGlobal>

void ShowWarning(const QString &text)
{
    LogMsg(QStringLiteral("** Warning ** ") + text, 0x40);
}

QString VersionString()
{
    return QStringLiteral("Vandrel Version ") + AppVersion().shortVersion + QStringLiteral(" Build ")
        + QString::number(AppVersion().buildNumber);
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
