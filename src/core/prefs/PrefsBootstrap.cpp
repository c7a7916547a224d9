/*
 * Drives the preference store through the program's life: CheckFoldersExist creates it,
 * CheckRestoreDefaultPrefs may move its file aside, ReadPrefs registers the keys with their
 * defaults and then reads the file, and SavePrefs writes it back. PrefMgr reaches the store
 * through the running application's services; RequirePrefMgr turns a missing store into a
 * NilObject VandrelError for the calls that cannot do without it.
 */
#include "prefs/PrefsBootstrap.h"

#include "app/Dialogs.h"
#include "app/AppServices.h"
#include "app/KeyState.h"
#include "log/Trace.h"
#include "log/VandrelError.h"
#include "log/Warnings.h"
#include "prefs/PrefManager.h"


namespace {

constexpr quint64 TraceMask = 0xFFFF;

PrefManagerClass &RequirePrefMgr(const char *caller)
{
    PrefManagerClass *prefs = PrefMgr();
    if (!prefs)
        throw VandrelError(VandrelError::NilObject,
                           QString::fromLatin1(caller) + QStringLiteral(": PrefMgr is NIL"));
    return *prefs;
}

} // namespace

PrefManagerClass *PrefMgr()
{
    const AppServices *services = TheAppServices();
    return services ? services->prefs.get() : nullptr;
}

void CheckFoldersExist(std::shared_ptr<PrefManagerClass> &prefs, const QString &programFolder,
                       const QString &preferencesFolder)
{
    // An existing store is kept, so a second call does not locate the file again or drop values
    // already set; construction may throw VandrelError.
    if (!prefs)
        prefs = std::make_shared<PrefManagerClass>(QString::fromLatin1(PrefsFileName), programFolder,
                                                   preferencesFolder);
    LogMsg(QStringLiteral("CheckFoldersExist finished"), TraceMask);
}

void CheckRestoreDefaultPrefs()
{
    // With no key state handed in, no key is down.
    const AppServices *services = TheAppServices();
    const KeyStateSource *keys = services ? services->keys : nullptr;
    if (keys && keys->ShiftDown()) {
        const int answer = MsgDialogNoParent(
            QStringLiteral("Restore default preferences?"),
            QStringLiteral("Do you want to delete your existing preference settings and restore Vandrel's defaults?"),
            0, QStringLiteral("Cancel"), QStringLiteral("Defaults"), QString(), 1, EscapeAnswer::Action);
        // Only an answer of 2 moves the file aside; any other answer leaves it in place.
        if (answer == 2)
            RequirePrefMgr("CheckRestoreDefaultPrefs").DeletePrefsFile();
    }
    LogMsg(QStringLiteral("CheckRestoreDefaultPrefs finished"), TraceMask);
}

void ReadPrefs()
{
    // Registration must come first: Set refuses values for unregistered keys, so the file's lines
    // for these keys would be dropped. The defaults stored here are then replaced by whatever the
    // file holds.
    InitPrefs();
    RequirePrefMgr("ReadPrefs").ReadFile();
    LogMsg(QStringLiteral("ReadPrefs finished"), TraceMask);
}

void InitPrefs()
{
    PrefManagerClass *prefs = PrefMgr();
    // Unlike the other entry points, a missing store only warns here and returns.
    if (!prefs) {
        ShowWarning(QStringLiteral("InitPrefs: PrefMgr is NIL"));
        return;
    }
    const QString apiKey = QStringLiteral("LastUsedDeviceAPIKey");
    const QString email = QStringLiteral("UserEmailAddress");
    const QString port = QStringLiteral("PortDeviceName");
    prefs->RegisterItem(apiKey, PrefValueKind::Text);
    prefs->RegisterItem(email, PrefValueKind::Text);
    prefs->RegisterItem(port, PrefValueKind::Text);
    prefs->Set(apiKey, PrefValue::fromString(QString()));
    prefs->Set(email, PrefValue::fromString(QString::fromLatin1(DefaultUserEmailAddress)));
    prefs->Set(port, PrefValue::fromString(QString()));
}

void SavePrefs()
{
    RequirePrefMgr("SavePrefs").SaveFile();
}
