#include "window/MainWindow.h"

#include "device/ComboBoxPopupMenu.h"
#include "device/LinkController.h"
#include "log/HandlerGuard.h"
#include "log/VandrelError.h"
#include "results/CaptureResultsController.h"
#include "window/AnchorLayout.h"
#include "window/ConsoleView.h"
#include "window/DefaultPushButton.h"
#include "window/JewelClass.h"
#include "menu/MainMenuBar.h"
#include "window/MainWindowLayout.h"
#include "menu/MenuHandlers.h"
#include "window/PagePanel.h"
#include "results/ResultsPage.h"
#include "results/SpeedsChart.h"
#include "results/SpeedsListbox.h"
#include "window/Toolbar1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

namespace ML = MainWindowLayout;

namespace {

// The content area: sized for the layout's design size.
class ContentWidget final : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return ML::kContentSize; }
    QSize minimumSizeHint() const override { return ML::kMinimumSize; }
};

// Font sizes of the layout count in pixels, as on the platform it was drawn for: in points the
// texts would outgrow their controls on a 96 dpi screen.

// Device output lines up in columns only in a font whose characters are all equally wide.
QFont FixedPitchFont(int pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({QStringLiteral("Menlo"), QStringLiteral("DejaVu Sans Mono"), font.family()});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    return font;
}

bool IsUpOrDown(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
}

void SetTextColour(QWidget *w, QPalette::ColorRole role, QColor colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

} // namespace

MainWindow::MainWindow(const MainWindowServices &services, QWidget *parent)
    : QMainWindow(parent), mServices(services)
{
    // The application hands every window its services; a window makes none of its own.
    if (!mServices.files || !mServices.ports || !mServices.keys || !mServices.dialogs || !mServices.clock
        || !mServices.pictures || !mServices.saves)
        throw VandrelError(VandrelError::NilObject, QStringLiteral("MainWindow: a service is missing"));
    mContent = new ContentWidget(this);
    mContent->setObjectName(QStringLiteral("ContentArea"));
    setCentralWidget(mContent);
    mAnchors = new AnchorLayout(mContent, ML::kContentSize);

    Layout();
    CreateControls();
    AddMenuHandlers();

    // The window is built at its design size; the chrome around the content adds to it.
    resize(sizeHint());

    // The controls' opening events in creation order; the window's own does nothing.
    mDevice->DevicesPopup().Event_Opening();
    MessageArea_Opening();
    SpeedsListbox_Opening();
}

MainWindow::~MainWindow() = default;

void MainWindow::Layout()
{
    // The white background colour stays unused: the window shows the platform's own background.
    setMenuBar(MainMenuBarInstance().MakeMenuBar(this));
    setWindowTitle(QString::fromLatin1(ML::kTitle));
    mContent->setMinimumSize(ML::kMinimumSize);
    mContent->setMaximumSize(ML::kMaximumSize);
    mContent->resize(ML::kContentSize);
}

void MainWindow::CreateControls()
{
    _CreateControls0();
    _CreateControls1();
    SetFocusOrder();
    RouteArrowKeys();
}

QWidget *MainWindow::ContainerWidget(int container) const
{
    switch (ML::Container(container)) {
    case ML::Container::Window: return mContent;
    case ML::Container::Console: return mPages[0];
    case ML::Container::Results: return mPages[1];
    case ML::Container::WiFi: return mPages[2];
    case ML::Container::WiFiGroup: return mGBWiFiNetwork;
    case ML::Container::None:
    case ML::Container::Toolbar: break;
    }
    return nullptr;
}

void MainWindow::Place(QWidget *control, const char *name)
{
    const ML::Control &c = ML::ControlNamed(name);
    control->setObjectName(QString::fromLatin1(name));
    QWidget *container = ContainerWidget(int(c.container));
    control->setParent(container);
    if (c.caption) {
        const QString caption = QString::fromUtf8(c.caption);
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setText(caption);
        else if (auto *label = qobject_cast<QLabel *>(control))
            label->setText(caption);
        else if (auto *group = qobject_cast<QGroupBox *>(control))
            group->setTitle(caption);
        else if (auto *field = qobject_cast<QLineEdit *>(control))
            field->setText(caption);
    }
    mAnchors->Add(control, QRect(c.left, c.top, c.width, c.height), c.anchors);
    control->show();
    if (c.tab >= 0)
        mTabOrder[int(c.container)].append(control);
}

template <typename Sender, typename Signal, typename Handler>
void MainWindow::Bind(Sender *sender, Signal signal, Handler handler)
{
    connect(sender, signal, this, Guard(std::move(handler)));
}

void MainWindow::_CreateControls0()
{
    // What the link writes to and what it hands datasets to exist before it, each placed
    // when the creation order reaches it: the console (control 25), the page panel (20) and
    // the results page on it, and the capture results that fill that page.
    mMessageArea = new ConsoleView(*mServices.clock);
    mPanelPages = new PagePanel;
    mResultsPage = new ResultsPage(*mAnchors);
    mResults = std::make_unique<CaptureResultsController>(*mResultsPage, *mPanelPages, *mMessageArea,
                                                          *mServices.files, *mServices.dialogs, *mServices.saves);

    // 1. CommandMgr: the serial link with its design settings, and what belongs to it: the
    // chooser's logic (its rows live on the combo box placed as control 3), both timers
    // (controls 5 and 39) and the device actions. The link binds its own data-received and
    // timer events to its handlers.
    mDevicesPopup = new QComboBox;
    mDevicesMenu = new ComboBoxPopupMenu(mDevicesPopup);
    mDevice = std::make_unique<LinkController>(LinkController::Window{
        *mMessageArea, *mResults, *mPanelPages, mDTRLamp, mRTSLamp, *mDevicesMenu, *mServices.ports,
        *mServices.keys, *mServices.dialogs, mServices.prefs});
    mDevice->LinkStatusTimer().setObjectName(QStringLiteral("LinkStatusTimer"));
    mDevice->ReconnectDelay().setObjectName(QStringLiteral("ReconnectDelay"));

    // 2. PBConnect
    mPBConnect = new DefaultPushButton;
    Place(mPBConnect, "PBConnect");
    mPBConnect->setDefault(true);
    Bind(mPBConnect, &QPushButton::clicked, [this] { PBConnect_Pressed(); });

    // 3. DevicesPopup: the rows are rebuilt when the window opens and on every press.
    mDevicesPopup->addItem(QString::fromLatin1(ML::ControlNamed("DevicesPopup").caption));
    mDevicesPopup->setCurrentIndex(0);
    {
        // The small system font: a point below the ordinary one.
        QFont font = mDevicesPopup->font();
        font.setPointSizeF(qMax(6.0, font.pointSizeF() - 1));
        mDevicesPopup->setFont(font);
    }
    Place(mDevicesPopup, "DevicesPopup");
    mDevicesMenu->SetMouseDown([this](int x, int y) { return mDevice->DevicesPopup().Event_MouseDown(x, y); });
    // Only a row the user picks counts as a selection change.
    Bind(mDevicesMenu, &ComboBoxPopupMenu::SelectionChanged, [this] { DevicesPopup_SelectionChanged(); });

    // 4. PBDisconnect
    mPBDisconnect = new QPushButton;
    Place(mPBDisconnect, "PBDisconnect");
    Bind(mPBDisconnect, &QPushButton::clicked, [this] { PBDisconnect_Pressed(); });

    // 5. LinkStatusTimer: every 200 ms from now on, made with the link.

    // 6 to 12: device page buttons and Restart.
    const struct {
        QPushButton **field;
        const char *name;
        void (MainWindow::*handler)();
    } pageButtons[] = {
        {&mPBPageOptoSensor, "PBPageOptoSensor", &MainWindow::PBPageOptoSensor_Pressed},
        {&mPBPagePulseRoller, "PBPagePulseRoller", &MainWindow::PBPagePulseRoller_Pressed},
        {&mPBPageShowCaptureGraph, "PBPageShowCaptureGraph", &MainWindow::PBPageShowCaptureGraph_Pressed},
        {&mPBPageShowCaptureData, "PBPageShowCaptureData", &MainWindow::PBPageShowCaptureData_Pressed},
        {&mPBPageCapture, "PBPageCapture", &MainWindow::PBPageCapture_Pressed},
        {&mPBRestart, "PBRestart", &MainWindow::PBRestart_Pressed},
        {&mPBPageStatus, "PBPageStatus", &MainWindow::PBPageStatus_Pressed},
    };
    for (const auto &b : pageButtons) {
        *b.field = new QPushButton;
        Place(*b.field, b.name);
        Bind(*b.field, &QPushButton::clicked, [this, handler = b.handler] { (this->*handler)(); });
    }

    // 13, 14. DTRJewel, RTSJewel: the link lamps, transparent, red until the link says otherwise.
    for (JewelClass **lamp : {&mDTRJewel, &mRTSJewel}) {
        *lamp = new JewelClass;
        const char *name = lamp == &mDTRJewel ? "DTRJewel" : "RTSJewel";
        Place(*lamp, name);
        (*lamp)->SetCaption(QString::fromLatin1(ML::ControlNamed(name).caption));
        (*lamp)->setAutoFillBackground(false);
        (*lamp)->setFocusPolicy(Qt::NoFocus);
        (*lamp)->SetStatus(false);
    }
    mDTRLamp.jewel = mDTRJewel;
    mRTSLamp.jewel = mRTSJewel;

    // 15. Separator2
    mSeparator2 = new QFrame;
    mSeparator2->setFrameShape(QFrame::HLine);
    mSeparator2->setFrameShadow(QFrame::Sunken);
    Place(mSeparator2, "Separator2");

    // 16 to 19: threshold, Save Screen and OTA Update.
    const struct {
        QPushButton **field;
        const char *name;
        void (MainWindow::*handler)();
    } actionButtons[] = {
        {&mPBOptoMinus, "PBOptoMinus", &MainWindow::PBOptoMinus_Pressed},
        {&mPBOptoPlus, "PBOptoPlus", &MainWindow::PBOptoPlus_Pressed},
        {&mPBSaveScreen, "PBSaveScreen", &MainWindow::PBSaveScreen_Pressed},
        {&mPBDoOTA, "PBDoOTA", &MainWindow::PBDoOTA_Pressed},
    };
    for (const auto &b : actionButtons) {
        *b.field = new QPushButton;
        Place(*b.field, b.name);
        Bind(*b.field, &QPushButton::clicked, [this, handler = b.handler] { (this->*handler)(); });
    }

    // 20. PanelPages: console, capture results, WiFi.
    static const char *const pageNames[] = {"ConsolePage", "ResultsPage", "WiFiPage"};
    for (int i = 0; i < 3; ++i) {
        mPages[i] = i == 1 ? mResultsPage : new QWidget;
        mPages[i]->setObjectName(QString::fromLatin1(pageNames[i]));
        mPanelPages->addWidget(mPages[i]);
    }
    mPanelPages->setCurrentIndex(0);
    Place(mPanelPages, "PanelPages");

    // 21. GBWiFiNetwork
    mGBWiFiNetwork = new QGroupBox;
    Place(mGBWiFiNetwork, "GBWiFiNetwork");

    // 22. PBAddWiFiNetwork
    mPBAddWiFiNetwork = new DefaultPushButton;
    Place(mPBAddWiFiNetwork, "PBAddWiFiNetwork");
    mPBAddWiFiNetwork->setDefault(true);
    Bind(mPBAddWiFiNetwork, &QPushButton::clicked, [this] { PBAddWiFiNetwork_Pressed(); });

    // 23, 24. labSSID, labPassword
    mlabSSID = new QLabel;
    SetTextColour(mlabSSID, QPalette::WindowText, Qt::black);
    Place(mlabSSID, "labSSID");
    mlabPassword = new QLabel;
    SetTextColour(mlabPassword, QPalette::WindowText, Qt::black);
    Place(mlabPassword, "labPassword");

    // 25. MessageArea: the console, made before the link.
    {
        QPalette p = mMessageArea->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        // The selection shows only while the console has the focus.
        p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
        mMessageArea->setPalette(p);
    }
    Place(mMessageArea, "MessageArea");
    mMessageArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mMessageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mMessageArea->setFrameShape(QFrame::StyledPanel);
    mMessageArea->setFont(FixedPitchFont(12));
    // MessageArea has an opening event only: MessageArea_Opening runs when the window opens.

    // 26. PBClearConsole
    mPBClearConsole = new QPushButton;
    Place(mPBClearConsole, "PBClearConsole");
    Bind(mPBClearConsole, &QPushButton::clicked, [this] { PBClearConsole_Pressed(); });

    // 27. SpeedsGraph: the chart; its left and width are set beside the list when it opens.
    mResultsPage->CreateSpeedsGraph();

    // 28, 29. Label1, Label2: the texts of the WiFi page.
    mLabel1 = new QLabel;
    SetTextColour(mLabel1, QPalette::WindowText, Qt::black);
    Place(mLabel1, "Label1");
    mLabel1->setWordWrap(true);
    mLabel1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    {
        QFont font = mLabel1->font();
        font.setBold(true);
        font.setPixelSize(18);
        mLabel1->setFont(font);
    }
    mLabel2 = new QLabel;
    SetTextColour(mLabel2, QPalette::WindowText, Qt::black);
    Place(mLabel2, "Label2");
    mLabel2->setWordWrap(true);
    mLabel2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void MainWindow::_CreateControls1()
{
    const auto makeField = [this](QLineEdit *&field, const char *name) {
        field = new QLineEdit;
        QPalette p = field->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        field->setPalette(p);
        Place(field, name);
        field->setFrame(true);
        field->setPlaceholderText(QString());
        field->setMaxLength(32767); // the largest the field takes: no practical limit
    };

    // 30. tfPassword. Masked: a password in clear is readable by anyone near the screen.
    makeField(mtfPassword, "tfPassword");
    mtfPassword->setEchoMode(QLineEdit::Password);

    // 31. tfSSID
    makeField(mtfSSID, "tfSSID");

    // 32. SpeedsListbox: the results list, showing this window's capture.
    mResultsPage->CreateSpeedsListbox()->setFont(FixedPitchFont(10));

    // 33. PBSaveAsCSV: the page says when it is pressed; the capture results save their table.
    mResultsPage->CreatePBSaveAsCSV();
    Bind(mResultsPage, &ResultsPage::SaveAsCSVPressed, [this] { mResults->SaveCSVfile(mResults->ResultSpeedTable()); });

    // 34 to 37: the chart's series boxes; the page redraws its chart when one changes.
    mResultsPage->CreateSeriesBoxes();

    // 38. Toolbar11, above the content area.
    mToolbar11 = new Toolbar1(*mServices.pictures, this);
    mToolbar11->setObjectName(QStringLiteral("Toolbar11"));
    addToolBar(Qt::TopToolBarArea, mToolbar11);
    mToolbar11->setEnabled(true);
    mToolbar11->setVisible(true);
    Bind(mToolbar11, &Toolbar1::Pressed, [this](QAction *item) { Toolbar11_Pressed(item); });

    // 39. ReconnectDelay: off until a restart arms it, made with the link.
}

void MainWindow::SetFocusOrder()
{
    mTabOrder[int(ML::Container::Results)] = mResultsPage->TabOrder();
    for (QList<QWidget *> &list : mTabOrder)
        std::stable_sort(list.begin(), list.end(), [](QWidget *a, QWidget *b) {
            return ML::ControlNamed(qPrintable(a->objectName())).tab
                   < ML::ControlNamed(qPrintable(b->objectName())).tab;
        });

    // One chain for the window: each container's controls where the container stands.
    QList<QWidget *> chain;
    const auto addContainer = [&](auto &self, int container) -> void {
        for (QWidget *w : std::as_const(mTabOrder[container])) {
            chain.append(w);
            if (w == mPanelPages) {
                self(self, int(ML::Container::Console));
                self(self, int(ML::Container::Results));
                self(self, int(ML::Container::WiFi));
            } else if (w == mGBWiFiNetwork) {
                self(self, int(ML::Container::WiFiGroup));
            }
        }
    };
    addContainer(addContainer, int(ML::Container::Window));
    // Only controls that take the focus: the toolkit moves a container's whole focus chain
    // along with it, which would undo the order of the controls inside.
    chain.removeIf([](QWidget *w) { return w->focusPolicy() == Qt::NoFocus; });
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void MainWindow::RouteArrowKeys()
{
    // Buttons and check boxes spend Up and Down on moving the focus, so the window would never
    // see them once one of these had been clicked.
    for (QAbstractButton *button : mContent->findChildren<QAbstractButton *>())
        button->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractButton *>(watched)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (IsUpOrDown(key)) {
            keyPressEvent(key);
            return key->isAccepted();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- The link and the device controls ----

CommandManager *MainWindow::CommandMgr() const { return &mDevice->CommandMgr(); }
QTimer *MainWindow::LinkStatusTimer() const { return &mDevice->LinkStatusTimer(); }
QTimer *MainWindow::ReconnectDelay() const { return &mDevice->ReconnectDelay(); }
QStackedWidget *MainWindow::PanelPages() const { return mPanelPages; }
SpeedsChart *MainWindow::SpeedsGraph() const { return mResultsPage->SpeedsGraph(); }
::SpeedsListbox *MainWindow::SpeedsListbox() const { return mResultsPage->SpeedsListbox(); }
QPushButton *MainWindow::PBSaveAsCSV() const { return mResultsPage->PBSaveAsCSV(); }
QCheckBox *MainWindow::CBIntervalSpeed() const { return mResultsPage->CBIntervalSpeed(); }
QCheckBox *MainWindow::CBIntervalAccel() const { return mResultsPage->CBIntervalAccel(); }
QCheckBox *MainWindow::CBOverallAccel() const { return mResultsPage->CBOverallAccel(); }
QCheckBox *MainWindow::CBOverallSpeed() const { return mResultsPage->CBOverallSpeed(); }

void MainWindow::JewelLamp::SetStatus(bool on)
{
    if (jewel)
        jewel->SetStatus(on);
}

void MainWindow::PBConnect_Pressed() { mDevice->Connect(); }
void MainWindow::DevicesPopup_SelectionChanged() { mDevice->DevicesPopup_SelectionChanged(); }
void MainWindow::PBDisconnect_Pressed() { mDevice->Disconnect(); }

void MainWindow::PBPageOptoSensor_Pressed() { mDevice->PBPageOptoSensor_Pressed(); }
void MainWindow::PBPagePulseRoller_Pressed() { mDevice->PBPagePulseRoller_Pressed(); }
void MainWindow::PBPageShowCaptureGraph_Pressed() { mDevice->PBPageShowCaptureGraph_Pressed(); }
void MainWindow::PBPageShowCaptureData_Pressed() { mDevice->PBPageShowCaptureData_Pressed(); }
void MainWindow::PBPageCapture_Pressed() { mDevice->PBPageCapture_Pressed(); }
void MainWindow::PBRestart_Pressed() { mDevice->PBRestart_Pressed(); }
void MainWindow::PBPageStatus_Pressed() { mDevice->PBPageStatus_Pressed(); }
void MainWindow::PBOptoMinus_Pressed() { mDevice->AdjustOptoThreshold(false); }
void MainWindow::PBOptoPlus_Pressed() { mDevice->AdjustOptoThreshold(true); }
void MainWindow::PBSaveScreen_Pressed() { mDevice->PBSaveScreen_Pressed(); }
void MainWindow::PBDoOTA_Pressed() { mDevice->PBDoOTA_Pressed(); }

void MainWindow::PBAddWiFiNetwork_Pressed()
{
    mDevice->PBAddWiFiNetwork_Pressed(mtfSSID->text(), mtfPassword->text());
}

// ---- Console ----

void MainWindow::MessageArea_Opening()
{
    mMessageArea->Clear();
}

void MainWindow::PBClearConsole_Pressed()
{
    mMessageArea->Clear();
}

// ---- Capture results ----

void MainWindow::SpeedsListbox_Opening()
{
    mResultsPage->SpeedsListbox_Opening(mAnchors->Bounds(mPBConnect).left());
}

// ---- Pages, keys, window events ----

void MainWindow::Toolbar11_Pressed(QAction *item)
{
    const QString itemName = item ? item->objectName() : QString();
    static const char *const pageItems[] = {"ToolitemConsole", "ToolitemGraph", "ToolitemWiFi"};
    for (int page = 0; page < 3; ++page) {
        if (itemName.compare(QLatin1String(pageItems[page]), Qt::CaseInsensitive) == 0) {
            mPanelPages->SelectPage(page);
            return;
        }
    }
    mMessageArea->StatusMessage(QStringLiteral("Invalid toolbar item"));
}

QString MainWindow::KeyText(int key, const QString &text)
{
    switch (key) {
    case Qt::Key_Left: return QString(QChar(28));
    case Qt::Key_Right: return QString(QChar(29));
    case Qt::Key_Up: return QString(QChar(30));
    case Qt::Key_Down: return QString(QChar(31));
    default: return text;
    }
}

bool MainWindow::Event_KeyDown(const QString &key)
{
    mMessageArea->StatusMessage(QStringLiteral("Window KeyDown event"));
    const int code = key.isEmpty() ? -1 : key.at(0).unicode();
    if (code == 30) {
        mDevice->AdjustOptoThreshold(true);
        return true;
    }
    if (code == 31) {
        mDevice->AdjustOptoThreshold(false);
        return true;
    }
    return false;
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // A modifier held on its own is no key press of its own: Shift held for a Shift-click
    // would otherwise fill the console.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
        QMainWindow::keyPressEvent(event);
        return;
    default:
        break;
    }
    // Up and Down move within a focused text field, console, chooser or list, and one of
    // these that has no further to go lets them through: they must not step the threshold
    // then. They step it from a button, a check box or the bare window.
    if (IsUpOrDown(event)) {
        QWidget *focus = focusWidget();
        if (focus && !qobject_cast<QAbstractButton *>(focus)) {
            QMainWindow::keyPressEvent(event);
            return;
        }
    }
    // A key event is a Qt frame too: what the handler throws stops here.
    bool handled = true;
    Guarded([&] { handled = Event_KeyDown(KeyText(event->key(), event->text())); });
    if (handled)
        event->accept();
    else
        QMainWindow::keyPressEvent(event);
}

// ---- Menus ----

QAction *MainWindow::HelpMenu() const { return MainMenuBarInstance().HelpMenu(); }
QAction *MainWindow::HelpAbout() const { return MainMenuBarInstance().HelpAbout(); }
QAction *MainWindow::EditMenu() const { return MainMenuBarInstance().EditMenu(); }
QAction *MainWindow::EditSelectAll() const { return MainMenuBarInstance().EditSelectAll(); }
QAction *MainWindow::EditSeparator2() const { return MainMenuBarInstance().EditSeparator2(); }
QAction *MainWindow::EditClear() const { return MainMenuBarInstance().EditClear(); }
QAction *MainWindow::EditPaste() const { return MainMenuBarInstance().EditPaste(); }
QAction *MainWindow::EditCopy() const { return MainMenuBarInstance().EditCopy(); }
QAction *MainWindow::EditCut() const { return MainMenuBarInstance().EditCut(); }
QAction *MainWindow::EditSeparator1() const { return MainMenuBarInstance().EditSeparator1(); }
QAction *MainWindow::EditUndo() const { return MainMenuBarInstance().EditUndo(); }
QAction *MainWindow::FileMenu() const { return MainMenuBarInstance().FileMenu(); }
QAction *MainWindow::FileQuit() const { return MainMenuBarInstance().FileQuit(); }
QAction *MainWindow::FileClose() const { return MainMenuBarInstance().FileClose(); }
QAction *MainWindow::FileNewWindow() const { return MainMenuBarInstance().FileNewWindow(); }

void MainWindow::AddMenuHandlers()
{
    MenuHandlers::Bind(this, QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
}

bool MainWindow::_FileClose_Action()
{
    close();
    return true;
}

#include "MainWindow.moc"
