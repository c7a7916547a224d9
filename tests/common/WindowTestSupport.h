#pragma once

// What a test needs to build main windows: a preferences store (every window reads the
// saved port name when it opens) and a list of serial ports that names only fakes.

#include "device/SerialPorts.h"
#include "window/MainWindow.h"
#include "prefs/PrefManager.h"
#include "prefs/PrefsBootstrap.h"

#include <QTemporaryDir>

// Once per test program: the store lives until the program ends.
inline void InitWindowTestPrefs()
{
    static QTemporaryDir folder;
    if (PrefMgr)
        return;
    CheckFoldersExist(folder.path(), folder.path());
    InitPrefs();
}

class WindowTestPorts final : public SerialPortEnumerator
{
public:
    QList<SerialDeviceInfo> Devices() const override { return devices; }
    QList<SerialDeviceInfo> devices;
};

// Services for a window that sees the given ports (none by default) and no others.
inline MainWindowServices WindowTestServices(WindowTestPorts *ports = nullptr)
{
    static WindowTestPorts none;
    MainWindowServices services;
    services.ports = ports ? ports : &none;
    return services;
}
