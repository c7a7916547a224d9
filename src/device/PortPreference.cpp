/*
 * Reads and writes the last chosen port name in the global preferences store under one key.
 */
#include "device/PortPreference.h"

#include "log/VandrelError.h"
#include "prefs/PrefManager.h"

namespace {
const QString kPortDeviceName = QStringLiteral("PortDeviceName");

PrefManagerClass &Store()
{
    // Checked on every call because the global PrefMgr may be null.
    if (!PrefMgr)
        throw VandrelError(VandrelError::NilObject, QStringLiteral("The preferences store does not exist."));
    return *PrefMgr;
}
} // namespace

QString SavedPortDeviceName()
{
    return Store().GetString(kPortDeviceName);
}

void SavePortDeviceName(const QString &name)
{
    Store().Set(kPortDeviceName, PrefValue::fromString(name));
}
