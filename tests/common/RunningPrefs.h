#pragma once

#include "app/AppServices.h"
#include "prefs/PrefManager.h"
#include "prefs/PrefsBootstrap.h"

#include <QTemporaryDir>
#include <memory>

// The running application's store, or none: what the application hands its windows.
inline std::shared_ptr<PrefManagerClass> RunningPrefs()
{
    const AppServices *services = TheAppServices();
    return services ? services->prefs : nullptr;
}

// For a test without an application, the wiring of the application's opening: services with
// the given key state and dialogs (null: none) and a preferences store in a throwaway
// folder, its keys registered with their defaults, running as the application's while this
// object lives. One at a time, as the application's.
class RunningTestPrefs
{
public:
    explicit RunningTestPrefs(KeyStateSource *keys = nullptr, DialogPresenter *dialogs = nullptr)
    {
        services.keys = keys;
        services.dialogs = dialogs;
        CheckFoldersExist(services.prefs, folder.path(), folder.path());
        InitPrefs();
    }
    PrefManagerClass &prefs() const { return *services.prefs; }
    // The store's file, which nothing has written yet.
    QString file() const { return services.prefs->PrefsFile(); }

    QTemporaryDir folder;
    AppServices services;
    RunningAppServices running{services};
};
