#include "app/AppLogic.h"

#include "log/AppVersion.h"
#include "log/LineEnding.h"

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

QPoint FirstWindowPosition(const QRect &area, int w, int h)
{
    // Halves come from odd differences; static_cast truncates toward zero, as wanted.
    const double top = area.top() + (double(area.height()) - h + 120) / 2.0;
    const double left = area.left() + (double(area.width()) - w) / 2.0;
    return QPoint(static_cast<int>(left), static_cast<int>(top));
}
