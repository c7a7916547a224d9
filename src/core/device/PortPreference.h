#pragma once

#include <QString>

// The "PortDeviceName" preference: the port chosen last, in any window.
// Without a preferences store (a window made before start-up created it) no
// port is saved: the name reads empty and storing one is a warning.
QString SavedPortDeviceName();
void SavePortDeviceName(const QString &name);
