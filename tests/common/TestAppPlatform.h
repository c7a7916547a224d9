#pragma once

// What a test hands the application: throwaway program and user folders (so no real
// preferences file is read or written), and the fakes it chooses.

#include "app/App.h"
#include "common/WindowTestSupport.h"

#include <QTemporaryDir>

struct TestAppPlatform
{
    // keys and dialogs null: the real ones; ports given: every window lists those alone.
    explicit TestAppPlatform(KeyStateSource *keys, DialogPresenter *dialogs = nullptr,
                             SerialPortEnumerator *ports = nullptr)
    {
        platform.keys = keys;
        platform.dialogs = dialogs;
        platform.programFolder = program.path();
        platform.userPrefsFolder = user.path();
        if (ports)
            platform.makeMainWindow = WindowsOn(ports);
    }

    QTemporaryDir program, user;
    AppPlatform platform;
};
