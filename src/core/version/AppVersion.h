#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The application's version data. The texts of the trace header, the version
// string and the About box read it, from before the application object exists
// to after it is gone; it is this build's and never changes.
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

// The one set of version data: this build's.
const AppVersionData &AppVersion();

// The build's date and time as CMake recorded it.
QDateTime CompiledBuildDate();

// A new date value on every call.
QDateTime BuildDate();

QString VersionString();
// The same text for the given version data.
QString VersionString(const AppVersionData &version);
QString BuildTypeString();
QString UserOSDescription();
// No extra header lines: an empty optional.
std::optional<QStringList> ExtraReportLines();
