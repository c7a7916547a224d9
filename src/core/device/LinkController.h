#pragma once

#include "device/CommandManager.h"
#include "device/DevicesPopup.h"
#include "device/LineFramer.h"
#include "device/SerialLink.h"

#include <QObject>
#include <QTimer>

#include <memory>

class DialogPresenter;
class KeyStateSource;
class PrefManagerClass;

// The device side of one main window: its serial link and command manager,
// port chooser, link-status and reconnect timers, the framing of what the
// device sends, and the device-control actions. The window forwards its
// control events here and supplies its console, dataset receiver, page panel,
// lamps and the chooser's rows, with the key state, dialogs and preferences
// store it uses.
class LinkController : public QObject
{
    Q_OBJECT
public:
    struct Window
    {
        ConsoleSink &console;
        DatasetReceiver &datasets;
        PageSelector &pages;
        LampStatus &dtrJewel;
        LampStatus &rtsJewel;
        PopupMenu &devicesPopup;
        SerialPortEnumerator &ports;
        KeyStateSource &keys;
        DialogPresenter &dialogs;
        // Keeps "PortDeviceName"; null: no store, nothing is kept.
        std::shared_ptr<PrefManagerClass> prefs;
    };

    explicit LinkController(const Window &window, QObject *parent = nullptr);
    ~LinkController() override;

    SerialLink &Link() { return mLink; }
    CommandManager &CommandMgr() { return mCommandMgr; }
    DevicesPopupClass &DevicesPopup() { return mDevicesPopup; }
    QTimer &LinkStatusTimer() { return mLinkStatusTimer; }
    QTimer &ReconnectDelay() { return mReconnectDelay; }

    // A row chosen by the user: stores its name and connects.
    void DevicesPopup_SelectionChanged();
    // Opens the link on the chosen port; every failure is shown in the console.
    void Connect();
    void Disconnect();
    // Shows the link's DTR and RTS outputs on the lamps: raised only on an open port.
    void UpdateLinkStatus();
    // What the two timers run: the lamps every 200 ms, the reconnect after a restart.
    void LinkStatusTimer_Action() { UpdateLinkStatus(); }
    void ReconnectDelay_Action() { Connect(); }
    // Reads and frames what the device sent. What the lines of one read raised
    // goes to the unhandled-exception report together: one box, the rest traced.
    void CommandMgr_DataReceived();

    void PBPageOptoSensor_Pressed();
    // Alt held: the alternative pulse roller page.
    void PBPagePulseRoller_Pressed();
    void PBPageCapture_Pressed();
    void PBPageShowCaptureData_Pressed();
    void PBPageShowCaptureGraph_Pressed();
    void PBPageStatus_Pressed();
    void PBOptoPlus_Pressed() { AdjustOptoThreshold(true); }
    void PBOptoMinus_Pressed() { AdjustOptoThreshold(false); }
    void AdjustOptoThreshold(bool up);
    void PBSaveScreen_Pressed();
    void PBDoOTA_Pressed();
    // Plain: restart and reconnect a second later. Shift held: asks, then
    // restores the defaults and restarts.
    void PBRestart_Pressed();
    void PBAddWiFiNetwork_Pressed(const QString &ssid, const QString &password);

private:
    void LinkLost();

    Window mWindow;
    SerialLink mLink;
    CommandManager mCommandMgr{mLink};
    DevicesPopupClass mDevicesPopup;
    LineFramer mFramer;
    QTimer mLinkStatusTimer;
    QTimer mReconnectDelay;
};
