#pragma once

#include <QString>

// The "PortDeviceName" preference: the port chosen last, in any window.
// Throw VandrelError (NilObject) while there is no preferences store.
QString SavedPortDeviceName();
void SavePortDeviceName(const QString &name);
