#pragma once

#include <QString>

#include <memory>

class PrefManagerClass;

// Owners of PrefMgr over the program's life: created at start-up, offered for
// a restore of the defaults while Shift is held, filled and read, saved at
// shut-down. All run on the GUI thread.

// The name of the preferences file.
inline constexpr char PrefsFileName[] = "Vandrel Preferences";
// The default of "UserEmailAddress": shaped like an address, names no mailbox.
inline constexpr char DefaultUserEmailAddress[] = "your.name@example.com";

// Creates the store in the application's place for it, if there is none yet: it
// becomes PrefMgr once the application runs its services. The file is looked up
// by name in programFolder, otherwise it lies in preferencesFolder.
void CheckFoldersExist(std::shared_ptr<PrefManagerClass> &prefs, const QString &programFolder,
                       const QString &preferencesFolder);
// While Shift is held (the running application's key state): asks whether to restore the defaults; "Defaults" moves
// the file aside to its ".bak" copy.
void CheckRestoreDefaultPrefs();
// Registers the keys with their defaults, then reads the file.
void ReadPrefs();
// Registers "LastUsedDeviceAPIKey", "UserEmailAddress" and "PortDeviceName" as
// text and stores their defaults.
void InitPrefs();
// Writes the file; called once, at shut-down.
void SavePrefs();
