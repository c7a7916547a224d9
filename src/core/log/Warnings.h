#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Traces "** Warning ** " + text with mask &h40 and carries on.
void ShowWarning(const QString &text);

QString VersionString();
QString BuildTypeString();
QString UserOSDescription();
// No extra header lines: an empty optional.
std::optional<QStringList> ExtraReportLines();
