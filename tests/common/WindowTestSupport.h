#pragma once

// What a test needs to build main windows: a preferences store (every window reads the
// saved port name when it opens), a list of serial ports that names only fakes, and key
// state and dialogs that the test sets and reads.

#include "common/FakeKeyState.h"
#include "device/SerialPorts.h"
#include "common/RunningPrefs.h"
#include "log/AppServices.h"
#include "log/Dialogs.h"
#include "window/MainWindow.h"
#include "prefs/PrefManager.h"
#include "prefs/PrefsBootstrap.h"
#include "reports/Clock.h"
#include "window/QtFileChooser.h"
#include "window/Toolbar1.h"
#include "results/CsvSaves.h"

#include <QTemporaryDir>

// Once per test program, as the application's opening would: the store runs as the
// application's until the program ends.
inline void InitWindowTestPrefs()
{
    static RunningTestPrefs prefs;
}


class WindowTestPorts final : public SerialPortEnumerator
{
public:
    QList<SerialDeviceInfo> Devices() const override { return devices; }
    QList<SerialDeviceInfo> devices;
};

// Answers every question with a set result and records the message boxes.
class WindowTestDialogs final : public DialogPresenter
{
public:
    int ShowMsgDialog(const MsgDialogRequest &request) override
    {
        questions << request.message;
        return answer;
    }
    void ShowMessageBox(const QString &text) override { boxes << text; }
    int answer = 1;
    QStringList questions, boxes;
};

// Services for a window that sees the given ports (none by default) and no others, with
// the program's store; without keys, none is down; without dialogs, none shows; the save
// dialog is the platform's.
inline MainWindowServices WindowTestServices(WindowTestPorts *ports = nullptr, TestKeyState *keys = nullptr,
                                             WindowTestDialogs *dialogs = nullptr)
{
    static WindowTestPorts none;
    static TestKeyState noKeys;
    static WindowTestDialogs quiet;
    static QtFileChooser files;
    static CsvSaves saves;
    static SystemClock clock;
    // The pictures the build drew, beside the program, which is not the test.
    static ToolbarPictures pictures({qEnvironmentVariable("VANDREL_BUILD_DIR") + QStringLiteral("/src/app")});
    MainWindowServices services;
    services.pictures = &pictures;
    services.files = &files;
    services.saves = &saves;
    services.ports = ports ? ports : &none;
    services.keys = keys ? keys : &noKeys;
    services.dialogs = dialogs ? dialogs : &quiet;
    services.prefs = RunningPrefs();
    services.clock = &clock;
    return services;
}

// An application's window maker whose windows list the given ports and, when one is given,
// ask the given chooser for file names; the rest of what the application hands them stays.
inline std::function<MainWindow *(const MainWindowServices &)> WindowsOn(SerialPortEnumerator *ports,
                                                                         FileChooser *files = nullptr)
{
    return [ports, files](const MainWindowServices &given) {
        MainWindowServices services = given;
        services.ports = ports;
        if (files)
            services.files = files;
        return new MainWindow(services);
    };
}
