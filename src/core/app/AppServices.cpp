/*
 * Keeps one process-wide pointer to the running services: the guard's constructor sets it and
 * throws while one is already set, its destructor clears it, and TheAppServices reads it.
 */
#include "app/AppServices.h"

#include "log/VandrelError.h"

namespace {
const AppServices *gRunning = nullptr;
} // namespace

RunningAppServices::RunningAppServices(const AppServices &services) : mServices(&services)
{
    if (gRunning)
        throw VandrelError(VandrelError::General,
                           QStringLiteral("The application's services are already running"));
    gRunning = &services;
}

RunningAppServices::~RunningAppServices()
{
    gRunning = nullptr;
}

const AppServices *TheAppServices()
{
    return gRunning;
}
