#include "prefs/PrefsBootstrap.h"

#include "log/Dialogs.h"
#include "log/KeyState.h"
#include "log/Trace.h"
#include "log/VandrelError.h"
#include "log/Warnings.h"
#include "prefs/PrefManager.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace {

constexpr quint64 TraceMask = 0xFFFF;

PrefManagerClass &RequirePrefMgr(const char *caller)
{
    if (!PrefMgr)
        throw VandrelError(VandrelError::NilObject,
                           QString::fromLatin1(caller) + QStringLiteral(": PrefMgr is NIL"));
    return *PrefMgr;
}

} // namespace

void CheckFoldersExist(const QString &programFolder, const QString &preferencesFolder)
{
    if (!PrefMgr)
        PrefMgr = std::make_shared<PrefManagerClass>(QString::fromLatin1(PrefsFileName),
                                                     programFolder, preferencesFolder);
    LogMsg(QStringLiteral("CheckFoldersExist finished"), TraceMask);
}

void CheckFoldersExist()
{
    CheckFoldersExist(QCoreApplication::applicationDirPath(),
                      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

void CheckRestoreDefaultPrefs()
{
    if (KeyState().ShiftDown()) {
        const int answer = MsgDialogNoParent(
            QStringLiteral("Restore default preferences?"),
            QStringLiteral("Do you want to delete your existing preference settings and restore Vandrel's defaults?"),
            0, QStringLiteral("Cancel"), QStringLiteral("Defaults"), QString(), 1);
        if (answer == 2)
            RequirePrefMgr("CheckRestoreDefaultPrefs").DeletePrefsFile();
    }
    LogMsg(QStringLiteral("CheckRestoreDefaultPrefs finished"), TraceMask);
}

void ReadPrefs()
{
    InitPrefs();
    RequirePrefMgr("ReadPrefs").ReadFile();
    LogMsg(QStringLiteral("ReadPrefs finished"), TraceMask);
}

void InitPrefs()
{
    if (!PrefMgr) {
        ShowWarning(QStringLiteral("InitPrefs: PrefMgr is NIL"));
        return;
    }
    const QString apiKey = QStringLiteral("LastUsedDeviceAPIKey");
    const QString email = QStringLiteral("UserEmailAddress");
    const QString port = QStringLiteral("PortDeviceName");
    PrefMgr->RegisterItem(apiKey, PrefValueKind::Text);
    PrefMgr->RegisterItem(email, PrefValueKind::Text);
    PrefMgr->RegisterItem(port, PrefValueKind::Text);
    PrefMgr->Set(apiKey, PrefValue::fromString(QString()));
    PrefMgr->Set(email, PrefValue::fromString(QString::fromLatin1(DefaultUserEmailAddress)));
    PrefMgr->Set(port, PrefValue::fromString(QString()));
}

void SavePrefs()
{
    RequirePrefMgr("SavePrefs").SaveFile();
}
