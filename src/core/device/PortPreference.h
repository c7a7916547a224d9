#pragma once

#include <QString>

class PrefManagerClass;

// The "PortDeviceName" preference: the port chosen last, in any window.
// Without a preferences store (a window made before start-up created it) no
// port is saved: the name reads empty and storing one is a warning.
QString SavedPortDeviceName(PrefManagerClass *prefs);
void SavePortDeviceName(PrefManagerClass *prefs, const QString &name);
