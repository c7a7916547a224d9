#pragma once

#include "view/WindowInterfaces.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class AnchorLayout;
class CaptureResultsController;
class CsvSaves;
class ComboBoxPopupMenu;
class CommandManager;
class DialogPresenter;
class KeyStateSource;
class PrefManagerClass;
class LinkController;
class SerialPortEnumerator;
class Clock;
class ConsoleView;
class PagePanel;
class ResultsPage;
class JewelClass;
class QAction;
class SpeedsChart;
class SpeedsListbox;
class Toolbar1;
class ToolbarPictures;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

// What a window uses of the world outside it: the application's (App::NewMainWindow), or a
// test's fakes. All but the store are required; they must outlive the window.
struct MainWindowServices
{
    FileChooser *files = nullptr;
    SerialPortEnumerator *ports = nullptr;
    KeyStateSource *keys = nullptr;
    DialogPresenter *dialogs = nullptr;
    ToolbarPictures *pictures = nullptr; // shared by the windows
    CsvSaves *saves = nullptr; // writes the CSV files
    std::shared_ptr<PrefManagerClass> prefs; // null: no store, the chosen port is not kept
    Clock *clock = nullptr; // times the console's catching up
};

// The console window: drives one device over one serial link. Every instance has its own
// controls, link, timers, console text and capture. Closing hides it; whoever creates
// windows with new sets Qt::WA_DeleteOnClose to have them go with their close.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Throws VandrelError (NilObject) when a required service is missing.
    explicit MainWindow(const MainWindowServices &services, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Controls, in creation order.
    CommandManager *CommandMgr() const;
    QPushButton *PBConnect() const { return mPBConnect; }
    QComboBox *DevicesPopup() const { return mDevicesPopup; }
    QPushButton *PBDisconnect() const { return mPBDisconnect; }
    QTimer *LinkStatusTimer() const;
    QPushButton *PBPageOptoSensor() const { return mPBPageOptoSensor; }
    QPushButton *PBPagePulseRoller() const { return mPBPagePulseRoller; }
    QPushButton *PBPageShowCaptureGraph() const { return mPBPageShowCaptureGraph; }
    QPushButton *PBPageShowCaptureData() const { return mPBPageShowCaptureData; }
    QPushButton *PBPageCapture() const { return mPBPageCapture; }
    QPushButton *PBRestart() const { return mPBRestart; }
    QPushButton *PBPageStatus() const { return mPBPageStatus; }
    JewelClass *DTRJewel() const { return mDTRJewel; }
    JewelClass *RTSJewel() const { return mRTSJewel; }
    QFrame *Separator2() const { return mSeparator2; }
    QPushButton *PBOptoMinus() const { return mPBOptoMinus; }
    QPushButton *PBOptoPlus() const { return mPBOptoPlus; }
    QPushButton *PBSaveScreen() const { return mPBSaveScreen; }
    QPushButton *PBDoOTA() const { return mPBDoOTA; }
    QStackedWidget *PanelPages() const;
    QGroupBox *GBWiFiNetwork() const { return mGBWiFiNetwork; }
    QPushButton *PBAddWiFiNetwork() const { return mPBAddWiFiNetwork; }
    QLabel *labSSID() const { return mlabSSID; }
    QLabel *labPassword() const { return mlabPassword; }
    ConsoleView *MessageArea() const { return mMessageArea; }
    QPushButton *PBClearConsole() const { return mPBClearConsole; }
    SpeedsChart *SpeedsGraph() const;
    QLabel *Label1() const { return mLabel1; }
    QLabel *Label2() const { return mLabel2; }
    QLineEdit *tfPassword() const { return mtfPassword; }
    QLineEdit *tfSSID() const { return mtfSSID; }
    ::SpeedsListbox *SpeedsListbox() const;
    QPushButton *PBSaveAsCSV() const;
    QCheckBox *CBIntervalSpeed() const;
    QCheckBox *CBIntervalAccel() const;
    QCheckBox *CBOverallAccel() const;
    QCheckBox *CBOverallSpeed() const;
    Toolbar1 *Toolbar11() const { return mToolbar11; }
    QTimer *ReconnectDelay() const;
    // The link side of this window: serial link, chooser logic, timers, device actions.
    LinkController &DeviceLink() { return *mDevice; }
    // The capture side: the window's capture table, where its link hands every dataset.
    CaptureResultsController &Results() { return *mResults; }

    // The entries of the window's menu bar: the program's shared ones.
    QAction *HelpMenu() const;
    QAction *HelpAbout() const;
    QAction *EditMenu() const;
    QAction *EditSelectAll() const;
    QAction *EditSeparator2() const;
    QAction *EditClear() const;
    QAction *EditPaste() const;
    QAction *EditCopy() const;
    QAction *EditCut() const;
    QAction *EditSeparator1() const;
    QAction *EditUndo() const;
    QAction *FileMenu() const;
    QAction *FileQuit() const;
    QAction *FileClose() const;
    QAction *FileNewWindow() const;

    // The content area below the toolbar, in whose coordinates the controls are placed.
    QWidget *ContentArea() const { return mContent; }

    // Handlers bound to control events. The link binds its own (data received, its two
    // timers); the chooser's opening runs when the window is built.
    void PBConnect_Pressed();
    void DevicesPopup_SelectionChanged();
    void PBDisconnect_Pressed();
    void PBPageOptoSensor_Pressed();
    void PBPagePulseRoller_Pressed();
    void PBPageShowCaptureGraph_Pressed();
    void PBPageShowCaptureData_Pressed();
    void PBPageCapture_Pressed();
    void PBRestart_Pressed();
    void PBPageStatus_Pressed();
    void PBOptoMinus_Pressed();
    void PBOptoPlus_Pressed();
    void PBSaveScreen_Pressed();
    void PBDoOTA_Pressed();
    void PBAddWiFiNetwork_Pressed();
    void MessageArea_Opening();
    void PBClearConsole_Pressed();
    void SpeedsListbox_Opening();
    void Toolbar11_Pressed(QAction *item);

    void AddMenuHandlers();
    // The key as text; arrows come as the characters 28 to 31. True: the key is handled.
    bool Event_KeyDown(const QString &key);
    bool _FileClose_Action();

    // The key text that Event_KeyDown receives for a key event.
    static QString KeyText(int key, const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void SetFocusOrder();
    void RouteArrowKeys();

    QWidget *ContainerWidget(int container) const;
    void Place(QWidget *control, const char *name);
    // Connects a control's event to its handler, guarded; made once the control's settings
    // are applied, so that no setting reaches a handler.
    template <typename Sender, typename Signal, typename Handler>
    void Bind(Sender *sender, Signal signal, Handler handler);

    MainWindowServices mServices;
    std::unique_ptr<CaptureResultsController> mResults;

    // A link lamp as the link sees it.
    class JewelLamp final : public LampStatus
    {
    public:
        void SetStatus(bool on) override;
        JewelClass *jewel = nullptr;
    };
    JewelLamp mDTRLamp;
    JewelLamp mRTSLamp;
    ComboBoxPopupMenu *mDevicesMenu = nullptr;
    std::unique_ptr<LinkController> mDevice;

    QWidget *mContent = nullptr;
    AnchorLayout *mAnchors = nullptr;
    QWidget *mPages[3] = {};
    ResultsPage *mResultsPage = nullptr; // mPages[1]
    QList<QWidget *> mTabOrder[5];

    QPushButton *mPBConnect = nullptr;
    QComboBox *mDevicesPopup = nullptr;
    QPushButton *mPBDisconnect = nullptr;
    QPushButton *mPBPageOptoSensor = nullptr;
    QPushButton *mPBPagePulseRoller = nullptr;
    QPushButton *mPBPageShowCaptureGraph = nullptr;
    QPushButton *mPBPageShowCaptureData = nullptr;
    QPushButton *mPBPageCapture = nullptr;
    QPushButton *mPBRestart = nullptr;
    QPushButton *mPBPageStatus = nullptr;
    JewelClass *mDTRJewel = nullptr;
    JewelClass *mRTSJewel = nullptr;
    QFrame *mSeparator2 = nullptr;
    QPushButton *mPBOptoMinus = nullptr;
    QPushButton *mPBOptoPlus = nullptr;
    QPushButton *mPBSaveScreen = nullptr;
    QPushButton *mPBDoOTA = nullptr;
    PagePanel *mPanelPages = nullptr;
    QGroupBox *mGBWiFiNetwork = nullptr;
    QPushButton *mPBAddWiFiNetwork = nullptr;
    QLabel *mlabSSID = nullptr;
    QLabel *mlabPassword = nullptr;
    ConsoleView *mMessageArea = nullptr;
    QPushButton *mPBClearConsole = nullptr;
    QLabel *mLabel1 = nullptr;
    QLabel *mLabel2 = nullptr;
    QLineEdit *mtfPassword = nullptr;
    QLineEdit *mtfSSID = nullptr;
    Toolbar1 *mToolbar11 = nullptr;
};
