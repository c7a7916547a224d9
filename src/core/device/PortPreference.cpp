/*
 * Reads and stores the last chosen port's name under one preference key, through a preferences
 * store pointer that may be null.
 */
#include "device/PortPreference.h"

#include "log/Warnings.h"
#include "prefs/PrefManager.h"

namespace {
const QString kPortDeviceName = QStringLiteral("PortDeviceName");
}

QString SavedPortDeviceName(PrefManagerClass *prefs)
{
    return prefs ? prefs->GetString(kPortDeviceName) : QString();
}

void SavePortDeviceName(PrefManagerClass *prefs, const QString &name)
{
    if (!prefs) {
        ShowWarning(QStringLiteral("No preferences store to keep PortDeviceName"));
        return;
    }
    prefs->Set(kPortDeviceName, PrefValue::fromString(name));
}
