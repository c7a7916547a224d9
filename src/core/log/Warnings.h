#pragma once

#include <QString>

// Traces "** Warning ** " + text with mask &h40 and carries on.
void ShowWarning(const QString &text);
