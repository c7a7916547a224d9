#pragma once

#include "log/AppServices.h"
#include "prefs/PrefManager.h"

#include <memory>

// The running application's store, or none: what the application hands its windows.
inline std::shared_ptr<PrefManagerClass> RunningPrefs()
{
    const AppServices *services = TheAppServices();
    return services ? services->prefs : nullptr;
}
