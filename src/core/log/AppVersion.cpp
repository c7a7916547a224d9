/*
 * Builds the version data once, on first use, from defaults plus the CMake build date, and hands
 * out that shared copy for the application to change.
 */
#include "log/AppVersion.h"

#include "BuildInfo.h"

QDateTime CompiledBuildDate()
{
    return QDateTime::fromString(QStringLiteral(VANDREL_BUILD_DATE), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

AppVersionData ThisBuildVersion()
{
    AppVersionData d;
    d.buildDate = CompiledBuildDate();
    return d;
}

AppVersionData &AppVersion()
{
    static AppVersionData data = ThisBuildVersion();
    return data;
}

QDateTime BuildDate()
{
    return QDateTime(AppVersion().buildDate);
}
