#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The application's version data. The texts of the trace header, the version
// string and the About box read it before the application object exists, so it
// lives here; the application object sets it once at start-up.
struct AppVersionData
{
    int majorVersion = 1;
    int minorVersion = 0;
    int patchVersion = 0;
    qint64 buildNumber = 138;
    int releaseStage = 0; // development
    QString longVersion = QStringLiteral("Orlowen");
    QString shortVersion = QStringLiteral("1.1");
    QString packageDescription = QStringLiteral("Orlowen Collaboration");
    QDateTime buildDate; // the moment of the build, from CMake
};

// This build's version data, with the build date from CMake.
AppVersionData ThisBuildVersion();

// The one set of version data; starts with this build's values.
AppVersionData &AppVersion();

// The build's date and time as CMake recorded it.
QDateTime CompiledBuildDate();

// A new date value on every call.
QDateTime BuildDate();

QString VersionString();
QString BuildTypeString();
QString UserOSDescription();
// No extra header lines: an empty optional.
std::optional<QStringList> ExtraReportLines();
