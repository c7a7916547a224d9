#pragma once

// The window side of a LinkController for tests: console, datasets, page
// panel, lamps, the chooser's rows and a port list naming fake devices.

#include "common/FakeKeyState.h"
#include "device/DevicesPopup.h"
#include "device/LinkController.h"
#include "common/RunningPrefs.h"
#include "app/AppServices.h"
#include "app/Dialogs.h"
#include "log/VandrelError.h"
#include "view/WindowInterfaces.h"
#include "prefs/PrefManager.h"

#include <QStringList>

class FakeLinkConsole final : public ConsoleSink
{
public:
    void StatusMessage(const QString &text) override { status << text; }
    void AppendReceivedLine(const QString &line) override { lines << line; }
    QStringList status;
    QStringList lines;
};

// Takes dataset texts; a text beginning with "bad" fails to decode.
class FakeDatasetReceiver final : public DatasetReceiver
{
public:
    void HandleJSONText(QByteArray utf8) override
    {
        const QString jsonText = QString::fromUtf8(utf8);
        texts << jsonText;
        if (jsonText.startsWith(QLatin1String("bad")))
            throw VandrelError(VandrelError::JSONError, QStringLiteral("Cannot decode ") + jsonText);
    }
    QStringList texts;
};

class FakePageSelector final : public PageSelector
{
public:
    void SelectPage(int index) override { selected << index; }
    QList<int> selected;
};

class FakeLamp final : public LampStatus
{
public:
    void SetStatus(bool on) override { status = on; ++updates; }
    bool status = false;
    int updates = 0;
};

class FakePortList final : public SerialPortEnumerator
{
public:
    QList<SerialDeviceInfo> Devices() const override { return devices; }
    QList<SerialDeviceInfo> devices;
};

// Answers questions with a set result and records what was shown.
class FakeLinkDialogs final : public DialogPresenter
{
public:
    int ShowMsgDialog(const MsgDialogRequest &request) override
    {
        questions << request;
        return answer;
    }
    void ShowMessageBox(const QString &text) override { boxes << text; }
    int answer = 0;
    QList<MsgDialogRequest> questions;
    QStringList boxes;
};


// One window's worth of fakes and its controller. Key state and dialogs are
// the window's own, installed nowhere else; the store is the program's unless
// one is given.
struct FakeLinkWindow
{
    explicit FakeLinkWindow(std::shared_ptr<PrefManagerClass> prefs = RunningPrefs())
        : controller({console, datasets, pages, dtr, rts, popup, ports, keys, dialogs, std::move(prefs)})
    {
    }

    FakeLinkConsole console;
    FakeDatasetReceiver datasets;
    FakePageSelector pages;
    FakeLamp dtr;
    FakeLamp rts;
    PopupMenuRows popup;
    FakePortList ports;
    TestKeyState keys;
    FakeLinkDialogs dialogs;
    LinkController controller;
};
