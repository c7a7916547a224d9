/*
 * Wires one window's serial link to its console, dataset receiver, lamps, page panel and port
 * chooser. Link signals and both timers run their handlers through Guard, so what they throw
 * reaches the unhandled-exception report instead of unwinding into Qt. Received bytes go to
 * LineFramer, which hands console lines and dataset JSON back to the window, while button actions
 * build commands through CommandManager on the same link. Connect reopens the link on the
 * chooser's selected device and refreshes the lamps; a plain restart schedules a reconnect one
 * second later.
 */
#include "device/LinkController.h"

#include "device/PortPreference.h"
#include "view/WindowInterfaces.h"
#include "app/Dialogs.h"
#include "app/HandlerGuard.h"
#include "app/KeyState.h"
#include "log/VandrelError.h"

// Members are built in declaration order, so mLink exists before mCommandMgr binds to it, and
// mWindow exists before the framer's callbacks that reach its console and receiver.
LinkController::LinkController(const Window &window, QObject *parent)
    : QObject(parent),
      mWindow(window),
      mDevicesPopup(window.devicesPopup, window.ports, window.prefs.get()),
      mFramer([this](const QString &line) { mWindow.console.AppendReceivedLine(line); },
              [this](QByteArray json) { mWindow.datasets.HandleJSONText(std::move(json)); },
              [](std::vector<std::exception_ptr> errors) { ReportUnhandledExceptions(errors); })
{
    // The link's settings until the first connect.
    mLink.SetBaudRate(115200);
    mLink.SetDataBits(QSerialPort::Data8);
    mLink.SetParity(QSerialPort::NoParity);
    mLink.SetStopBits(QSerialPort::OneStop);
    mLink.SetXON(false);
    // Before any connect, CTS and DTR flow are on and DTR and RTS are low; Connect replaces these
    // with flow off and both lines raised.
    mLink.SetCTS(true);
    mLink.SetDTRFlow(true);
    mLink.SetDTR(false);
    mLink.SetRTS(false);

    // Guard reports what reading throws instead of letting it unwind into Qt.
    connect(&mLink, &SerialLink::DataReceived, this, Guard([this] { CommandMgr_DataReceived(); }));
    connect(&mLink, &SerialLink::LinkLost, this, Guard([this] { LinkLost(); }));

    mLinkStatusTimer.setInterval(200);
    connect(&mLinkStatusTimer, &QTimer::timeout, this, Guard([this] { LinkStatusTimer_Action(); }));
    mLinkStatusTimer.start();

    mReconnectDelay.setInterval(1000);
    mReconnectDelay.setSingleShot(true);
    connect(&mReconnectDelay, &QTimer::timeout, this, Guard([this] { ReconnectDelay_Action(); }));
}

LinkController::~LinkController() = default;

void LinkController::DevicesPopup_SelectionChanged()
{
    PopupMenu &menu = mWindow.devicesPopup;
    const int index = menu.SelectedRowIndex();
    // Row 0 is the title and -1 means no selection; neither stores a name nor connects.
    if (index <= 0)
        return;
    // The name is stored before connecting, so it is kept even when opening fails.
    SavePortDeviceName(mWindow.prefs.get(), menu.RowText(index));
    Connect();
}

void LinkController::Connect()
{
    try {
        // Closing first lets a new device be set on a link that was open on another.
        mLink.Close();
        mLink.SetDevice(mDevicesPopup.SelectedDevice());
        mLink.SetBaudRate(115200);
        mLink.SetDataBits(QSerialPort::Data8);
        mLink.SetCTS(false);
        mLink.SetDTRFlow(false);
        mLink.SetXON(false);
        mLink.SetDTR(true);
        mLink.SetRTS(true);
        mLink.Reset();
        mLink.Open();
        mWindow.console.StatusMessage(QStringLiteral("The serial connection is open."));
    } catch (const VandrelError &e) {
        mWindow.console.StatusMessage(QStringLiteral("The serial connection could not be opened. ") + e.message());
    } catch (const std::exception &e) {
        mWindow.console.StatusMessage(QStringLiteral("The serial connection could not be opened. ")
                                      + QString::fromUtf8(e.what()));
    }
    // Runs after success and failure alike, so the lamps show whether the port ended up open.
    UpdateLinkStatus();
}

void LinkController::Disconnect()
{
    try {
        mLink.Close();
    } catch (const VandrelError &e) {
        // Only an I/O error on close is reported here, and then the closed message is not shown;
        // any other VandrelError goes to the caller.
        if (e.number() != VandrelError::IOError)
            throw;
        mWindow.console.StatusMessage(QStringLiteral("Serial connection error."));
        return;
    }
    mWindow.console.StatusMessage(QStringLiteral("The serial connection is closed."));
}

void LinkController::UpdateLinkStatus()
{
    // The link keeps the states asked for while closed, to apply them at the next open;
    // a closed port has no outputs. Open, what was asked is what is shown: a port
    // without modem lines (a pseudo-terminal) cannot say what it has.
    const bool open = mLink.IsOpen();
    mWindow.rtsJewel.SetStatus(open && mLink.RTS());
    mWindow.dtrJewel.SetStatus(open && mLink.DTR());
}

void LinkController::LinkLost()
{
    mWindow.console.StatusMessage(QStringLiteral("Serial connection error."));
    UpdateLinkStatus();
}

void LinkController::CommandMgr_DataReceived()
{
    const QByteArray text = mLink.ReadAllUtf8();
    // An empty read is not framed; errors from the lines are reported by the framer's callback,
    // not thrown here.
    if (!text.isEmpty())
        mFramer.Receive(text);
}

void LinkController::PBPageOptoSensor_Pressed()
{
    mCommandMgr.ShowPage(VD_Pages::PageOptoSensor);
}

void LinkController::PBPagePulseRoller_Pressed()
{
    mCommandMgr.ShowPage(mWindow.keys.AltDown() ? VD_Pages::PagePulseRollerAlt : VD_Pages::PagePulseRoller);
}

void LinkController::PBPageCapture_Pressed()
{
    mCommandMgr.ShowPage(VD_Pages::PageCapture);
}

void LinkController::PBPageShowCaptureData_Pressed()
{
    mCommandMgr.ShowPage(VD_Pages::PageShowCaptureData);
}

void LinkController::PBPageShowCaptureGraph_Pressed()
{
    mCommandMgr.ShowPage(VD_Pages::PageShowCaptureGraph);
}

void LinkController::PBPageStatus_Pressed()
{
    mCommandMgr.ShowPage(VD_Pages::PageStatus);
}

void LinkController::AdjustOptoThreshold(bool up)
{
    // The factor is the only parameter, so up gives "<VDM9|8|1|1.05>".
    mCommandMgr.SendCommand(VD_Commands::CmdAdjustOptoThreshold,
                            up ? QStringLiteral("1.05") : QStringLiteral("0.95"), QString(), QString());
}

void LinkController::PBSaveScreen_Pressed()
{
    // With no parameters the line is "<VDM4|7|0>".
    mCommandMgr.SendCommand(VD_Commands::CmdSaveScreen, QString(), QString(), QString());
}

void LinkController::PBDoOTA_Pressed()
{
    mCommandMgr.SendCommand(VD_Commands::CmdDoOTA, QString(), QString(), QString());
}

void LinkController::PBRestart_Pressed()
{
    if (mWindow.keys.ShiftDown()) {
        // The action is "Cancel" (1) and the cancel place is "Delete All" (2); with
        // EscapeAnswer::Action both Escape and the close control answer 1, so only a click on
        // "Delete All" sends.
        const int answer = MsgDialogNoParent(mWindow.dialogs,
            QStringLiteral("Restore Default settings?"),
            QStringLiteral("Warning! This will delete all your WiFi networks and any customized settings."),
            1, QStringLiteral("Cancel"), QStringLiteral("Delete All"), QString(), 1, EscapeAnswer::Action);
        if (answer == 2) {
            // Defaults are restored before the restart, and this path starts no reconnect delay.
            mCommandMgr.SendCommand(VD_Commands::CmdRestoreDefaults, QString(), QString(), QString());
            mCommandMgr.SendCommand(VD_Commands::CmdRestart, QString(), QString(), QString());
        }
        return;
    }
    mCommandMgr.SendCommand(VD_Commands::CmdRestart, QString(), QString(), QString());
    // A second restart within the delay starts the second over.
    mReconnectDelay.start();
}

void LinkController::PBAddWiFiNetwork_Pressed(const QString &ssid, const QString &password)
{
    // Both texts are required because SendCommand drops empty parameters, which would move the
    // password into the SSID's place.
    if (!ssid.isEmpty() && !password.isEmpty()) {
        mCommandMgr.SendCommand(VD_Commands::CmdAddWiFiNetwork, ssid, password, QString());
        mWindow.pages.SelectPage(PageSelector::ConsolePage);
        return;
    }
    mWindow.dialogs.ShowMessageBox(QStringLiteral("Insufficient info to add WiFi network"));
}
