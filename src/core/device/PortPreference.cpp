#include "device/PortPreference.h"

#include "log/Warnings.h"
#include "prefs/PrefManager.h"

namespace {
const QString kPortDeviceName = QStringLiteral("PortDeviceName");
}

QString SavedPortDeviceName()
{
    return PrefMgr ? PrefMgr->GetString(kPortDeviceName) : QString();
}

void SavePortDeviceName(const QString &name)
{
    if (!PrefMgr) {
        ShowWarning(QStringLiteral("No preferences store to keep PortDeviceName"));
        return;
    }
    PrefMgr->Set(kPortDeviceName, PrefValue::fromString(name));
}
