#pragma once

#include <memory>

class DialogPresenter;
class KeyStateSource;
class PrefManagerClass;

// What the application builds once at start-up and hands down: to each main window through
// its constructor, and to the module functions that the program calls by name (MsgDialog,
// MsgDialogNoParent, ShowMessageBox, PrefMgr, CheckRestoreDefaultPrefs, ReadPrefs,
// SavePrefs), which read it through the running application. Tests hand in their fakes the
// same way. The problem reporter (endpoint, clock, progress window) is built beside these by
// the application and handed to the log window, its only user.
struct AppServices
{
    KeyStateSource *keys = nullptr;
    DialogPresenter *dialogs = nullptr;
    // The preferences store: made by CheckFoldersExist at the opening, kept until the end.
    std::shared_ptr<PrefManagerClass> prefs;
};

// Makes the given services the running application's for the lifetime of this object. The
// application object holds one; a test that has no application holds its own. One at a
// time: making a second while one lives throws VandrelError, so the running services can
// never be left pointing at ones that are gone.
class RunningAppServices
{
public:
    explicit RunningAppServices(const AppServices &services);
    ~RunningAppServices();
    RunningAppServices(const RunningAppServices &) = delete;
    RunningAppServices &operator=(const RunningAppServices &) = delete;

private:
    const AppServices *mServices;
};

// What the running application made, to read; null while none runs.
const AppServices *TheAppServices();
