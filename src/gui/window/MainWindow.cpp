#include "window/MainWindow.h"

#include "device/ComboBoxPopupMenu.h"
#include "device/LinkController.h"
#include "results/CaptureResultsController.h"
#include "window/AnchorLayout.h"
#include "window/ConsoleView.h"
#include "window/JewelClass.h"
#include "menu/MainMenuBar.h"
#include "window/MainWindowLayout.h"
#include "menu/MenuHandlers.h"
#include "window/QtFileChooser.h"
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

void SetTextColour(QWidget *w, QPalette::ColorRole role, QColor colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

} // namespace

MainWindow::MainWindow(const MainWindowServices &services, QWidget *parent)
    : QMainWindow(parent)
{
    if (services.files) {
        mFileChooser = services.files;
    } else {
        mOwnFileChooser = std::make_unique<QtFileChooser>(this);
        mFileChooser = mOwnFileChooser.get();
    }
    // Talks to this window only through its interfaces, and only once the controls exist.
    mResults = std::make_unique<CaptureResultsController>(static_cast<ResultsView &>(*this),
                                                          static_cast<PageSelector &>(*this),
                                                          static_cast<ConsoleSink &>(*this), *mFileChooser);
    mPorts = services.ports ? services.ports : &SystemSerialPorts();

    mContent = new ContentWidget(this);
    mContent->setObjectName(QStringLiteral("ContentArea"));
    setCentralWidget(mContent);
    mAnchors = new AnchorLayout(mContent, ML::kContentSize);

    Layout();
    CreateControls();
    AddMenuHandlers();
    connect(mAnchors, &AnchorLayout::Resized, this, &MainWindow::Event_Resized);

    // The window is built at its design size; the chrome around the content adds to it.
    resize(sizeHint());

    // The controls' opening events in creation order, then the window's own.
    mDevice->DevicesPopup().Event_Opening();
    MessageArea_Opening();
    SpeedsListbox_Opening();
    Event_Opening();
}

MainWindow::~MainWindow() = default;

const ResultSpeedTablePtr &MainWindow::ResultSpeedTable() const
{
    return mResults->ResultSpeedTable();
}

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
    control->setParent(ContainerWidget(int(c.container)));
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
    if (c.tab >= 0)
        mTabOrder[int(c.container)].append(control);
    control->show();
}

template <typename Sender, typename Signal, typename Handler>
void MainWindow::Bind(Sender *sender, Signal signal, const char *control, const char *event,
                      const char *method, Handler handler)
{
    mBindings.append(QStringLiteral("%1.%2 -> %3")
                         .arg(QLatin1String(control), QLatin1String(event), QLatin1String(method)));
    connect(sender, signal, this, handler);
}

void MainWindow::_CreateControls0()
{
    // 1. CommandMgr: the serial link with its design settings, and what belongs to it: the
    // chooser's logic (its rows live on the combo box placed as control 3), both timers
    // (controls 5 and 39) and the device actions. The link binds its own data-received and
    // timer events to its handlers.
    mDevicesPopup = new QComboBox;
    mDevicesMenu = new ComboBoxPopupMenu(mDevicesPopup);
    mDevice = std::make_unique<LinkController>(LinkController::Window{
        static_cast<ConsoleSink &>(*this), *mResults, static_cast<PageSelector &>(*this), mDTRLamp,
        mRTSLamp, *mDevicesMenu, *mPorts});
    mDevice->LinkStatusTimer().setObjectName(QStringLiteral("LinkStatusTimer"));
    mDevice->ReconnectDelay().setObjectName(QStringLiteral("ReconnectDelay"));

    // 2. PBConnect
    mPBConnect = new QPushButton;
    Place(mPBConnect, "PBConnect");
    mPBConnect->setDefault(true);
    Bind(mPBConnect, &QPushButton::clicked, "PBConnect", "Pressed", "PBConnect_Pressed",
         [this] { PBConnect_Pressed(); });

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
    mDevicesMenu->MouseDown = [this](int x, int y) { return mDevice->DevicesPopup().Event_MouseDown(x, y); };
    // Only a row the user picks counts as a selection change.
    mBindings.append(QStringLiteral("DevicesPopup.SelectionChanged -> DevicesPopup_SelectionChanged"));
    mDevicesMenu->SelectionChanged = [this] { DevicesPopup_SelectionChanged(); };

    // 4. PBDisconnect
    mPBDisconnect = new QPushButton;
    Place(mPBDisconnect, "PBDisconnect");
    Bind(mPBDisconnect, &QPushButton::clicked, "PBDisconnect", "Pressed", "PBDisconnect_Pressed",
         [this] { PBDisconnect_Pressed(); });

    // 5. LinkStatusTimer: every 200 ms from now on, made with the link.

    // 6 to 12: device page buttons and Restart.
    const struct {
        QPushButton **field;
        const char *name;
        const char *method;
        void (MainWindow::*handler)();
    } pageButtons[] = {
        {&mPBPageOptoSensor, "PBPageOptoSensor", "PBPageOptoSensor_Pressed", &MainWindow::PBPageOptoSensor_Pressed},
        {&mPBPagePulseRoller, "PBPagePulseRoller", "PBPagePulseRoller_Pressed", &MainWindow::PBPagePulseRoller_Pressed},
        {&mPBPageShowCaptureGraph, "PBPageShowCaptureGraph", "PBPageShowCaptureGraph_Pressed", &MainWindow::PBPageShowCaptureGraph_Pressed},
        {&mPBPageShowCaptureData, "PBPageShowCaptureData", "PBPageShowCaptureData_Pressed", &MainWindow::PBPageShowCaptureData_Pressed},
        {&mPBPageCapture, "PBPageCapture", "PBPageCapture_Pressed", &MainWindow::PBPageCapture_Pressed},
        {&mPBRestart, "PBRestart", "PBRestart_Pressed", &MainWindow::PBRestart_Pressed},
        {&mPBPageStatus, "PBPageStatus", "PBPageStatus_Pressed", &MainWindow::PBPageStatus_Pressed},
    };
    for (const auto &b : pageButtons) {
        *b.field = new QPushButton;
        Place(*b.field, b.name);
        Bind(*b.field, &QPushButton::clicked, b.name, "Pressed", b.method,
             [this, handler = b.handler] { (this->*handler)(); });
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
        const char *method;
        void (MainWindow::*handler)();
    } actionButtons[] = {
        {&mPBOptoMinus, "PBOptoMinus", "PBOptoMinus_Pressed", &MainWindow::PBOptoMinus_Pressed},
        {&mPBOptoPlus, "PBOptoPlus", "PBOptoPlus_Pressed", &MainWindow::PBOptoPlus_Pressed},
        {&mPBSaveScreen, "PBSaveScreen", "PBSaveScreen_Pressed", &MainWindow::PBSaveScreen_Pressed},
        {&mPBDoOTA, "PBDoOTA", "PBDoOTA_Pressed", &MainWindow::PBDoOTA_Pressed},
    };
    for (const auto &b : actionButtons) {
        *b.field = new QPushButton;
        Place(*b.field, b.name);
        Bind(*b.field, &QPushButton::clicked, b.name, "Pressed", b.method,
             [this, handler = b.handler] { (this->*handler)(); });
    }

    // 20. PanelPages: console, capture results, WiFi.
    mPanelPages = new QStackedWidget;
    static const char *const pageNames[] = {"ConsolePage", "ResultsPage", "WiFiPage"};
    for (int i = 0; i < 3; ++i) {
        mPages[i] = new QWidget;
        mPages[i]->setObjectName(QString::fromLatin1(pageNames[i]));
        mPanelPages->addWidget(mPages[i]);
    }
    mPanelPages->setCurrentIndex(0);
    Place(mPanelPages, "PanelPages");

    // 21. GBWiFiNetwork
    mGBWiFiNetwork = new QGroupBox;
    Place(mGBWiFiNetwork, "GBWiFiNetwork");

    // 22. PBAddWiFiNetwork
    mPBAddWiFiNetwork = new QPushButton;
    Place(mPBAddWiFiNetwork, "PBAddWiFiNetwork");
    mPBAddWiFiNetwork->setDefault(true);
    Bind(mPBAddWiFiNetwork, &QPushButton::clicked, "PBAddWiFiNetwork", "Pressed",
         "PBAddWiFiNetwork_Pressed", [this] { PBAddWiFiNetwork_Pressed(); });

    // 23, 24. labSSID, labPassword
    mlabSSID = new QLabel;
    SetTextColour(mlabSSID, QPalette::WindowText, Qt::black);
    Place(mlabSSID, "labSSID");
    mlabPassword = new QLabel;
    SetTextColour(mlabPassword, QPalette::WindowText, Qt::black);
    Place(mlabPassword, "labPassword");

    // 25. MessageArea: the console.
    mMessageArea = new ConsoleView;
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
    mMessageArea->setReadOnly(true);
    mMessageArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mMessageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mMessageArea->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mMessageArea->setFrameShape(QFrame::StyledPanel);
    mMessageArea->setFont(FixedPitchFont(12));
    // MessageArea has an opening event only: MessageArea_Opening runs when the window opens.
    mBindings.append(QStringLiteral("MessageArea.Opening -> MessageArea_Opening"));

    // 26. PBClearConsole
    mPBClearConsole = new QPushButton;
    Place(mPBClearConsole, "PBClearConsole");
    Bind(mPBClearConsole, &QPushButton::clicked, "PBClearConsole", "Pressed",
         "PBClearConsole_Pressed", [this] { PBClearConsole_Pressed(); });

    // 27. SpeedsGraph: the chart; its left and width are set beside the list when it opens.
    mSpeedsGraph = new SpeedsChart;
    mSpeedsGraph->setBackground(Qt::white);
    Place(mSpeedsGraph, "SpeedsGraph");
    mSpeedsGraph->SetPopoverEnabled(true);
    mSpeedsGraph->setFocusPolicy(Qt::NoFocus);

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
    mSpeedsListbox = new ::SpeedsListbox;
    Place(mSpeedsListbox, "SpeedsListbox");
    mSpeedsListbox->setFont(FixedPitchFont(10));
    mSpeedsListbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mSpeedsListbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mSpeedsListbox->setModel(mResults->ListModel());
    mBindings.append(QStringLiteral("SpeedsListbox.Opening -> SpeedsListbox_Opening"));

    // 33. PBSaveAsCSV
    mPBSaveAsCSV = new QPushButton;
    Place(mPBSaveAsCSV, "PBSaveAsCSV");
    Bind(mPBSaveAsCSV, &QPushButton::clicked, "PBSaveAsCSV", "Pressed", "PBSaveAsCSV_Pressed",
         [this] { PBSaveAsCSV_Pressed(); });

    // 34 to 37: the chart's series boxes, each ticked or not before its handler is bound.
    const struct {
        QCheckBox **field;
        const char *name;
        bool ticked;
        const char *method;
        void (MainWindow::*handler)();
    } boxes[] = {
        {&mCBIntervalSpeed, "CBIntervalSpeed", true, "CBIntervalSpeed_ValueChanged", &MainWindow::CBIntervalSpeed_ValueChanged},
        {&mCBIntervalAccel, "CBIntervalAccel", false, "CBIntervalAccel_ValueChanged", &MainWindow::CBIntervalAccel_ValueChanged},
        {&mCBOverallAccel, "CBOverallAccel", false, "CBOverallAccel_ValueChanged", &MainWindow::CBOverallAccel_ValueChanged},
        {&mCBOverallSpeed, "CBOverallSpeed", true, "CBOverallSpeed_ValueChanged", &MainWindow::CBOverallSpeed_ValueChanged},
    };
    for (const auto &b : boxes) {
        *b.field = new QCheckBox;
        Place(*b.field, b.name);
        (*b.field)->setChecked(b.ticked);
        Bind(*b.field, &QCheckBox::toggled, b.name, "ValueChanged", b.method,
             [this, handler = b.handler] { (this->*handler)(); });
    }

    // 38. Toolbar11, above the content area.
    mToolbar11 = new Toolbar1(this);
    mToolbar11->setObjectName(QStringLiteral("Toolbar11"));
    addToolBar(Qt::TopToolBarArea, mToolbar11);
    mToolbar11->setEnabled(true);
    mToolbar11->setVisible(true);
    Bind(mToolbar11, &Toolbar1::Pressed, "Toolbar11", "Pressed", "Toolbar11_Pressed",
         [this](QAction *item) { Toolbar11_Pressed(item); });

    // 39. ReconnectDelay: off until a restart arms it, made with the link.
}

void MainWindow::SetFocusOrder()
{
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

// ---- The link and the device controls ----

CommandManager *MainWindow::CommandMgr() const { return &mDevice->CommandMgr(); }
QTimer *MainWindow::LinkStatusTimer() const { return &mDevice->LinkStatusTimer(); }
QTimer *MainWindow::ReconnectDelay() const { return &mDevice->ReconnectDelay(); }

void MainWindow::JewelLamp::SetStatus(bool on)
{
    if (jewel)
        jewel->SetStatus(on);
}

void MainWindow::CommandMgr_DataReceived() { Note(__func__); mDevice->CommandMgr_DataReceived(); }
void MainWindow::CommandMgr_LineStateChanged() { Note(__func__); }
void MainWindow::PBConnect_Pressed() { Note(__func__); Connect(); }
void MainWindow::DevicesPopup_Opening() { Note(__func__); }
void MainWindow::DevicesPopup_SelectionChanged() { Note(__func__); mDevice->DevicesPopup_SelectionChanged(); }
void MainWindow::PBDisconnect_Pressed() { Note(__func__); Disconnect(); }
void MainWindow::LinkStatusTimer_Action() { Note(__func__); UpdateLinkStatus(); }
void MainWindow::ReconnectDelay_Action() { Note(__func__); Connect(); }
void MainWindow::Connect() { mDevice->Connect(); }
void MainWindow::Disconnect() { mDevice->Disconnect(); }
void MainWindow::UpdateLinkStatus() { mDevice->UpdateLinkStatus(); }

void MainWindow::PBPageOptoSensor_Pressed() { Note(__func__); mDevice->PBPageOptoSensor_Pressed(); }
void MainWindow::PBPagePulseRoller_Pressed() { Note(__func__); mDevice->PBPagePulseRoller_Pressed(); }
void MainWindow::PBPageShowCaptureGraph_Pressed() { Note(__func__); mDevice->PBPageShowCaptureGraph_Pressed(); }
void MainWindow::PBPageShowCaptureData_Pressed() { Note(__func__); mDevice->PBPageShowCaptureData_Pressed(); }
void MainWindow::PBPageCapture_Pressed() { Note(__func__); mDevice->PBPageCapture_Pressed(); }
void MainWindow::PBRestart_Pressed() { Note(__func__); mDevice->PBRestart_Pressed(); }
void MainWindow::PBPageStatus_Pressed() { Note(__func__); mDevice->PBPageStatus_Pressed(); }
void MainWindow::PBOptoMinus_Pressed() { Note(__func__); AdjustOptoThreshold(false); }
void MainWindow::PBOptoPlus_Pressed() { Note(__func__); AdjustOptoThreshold(true); }
void MainWindow::PBSaveScreen_Pressed() { Note(__func__); mDevice->PBSaveScreen_Pressed(); }
void MainWindow::PBDoOTA_Pressed() { Note(__func__); mDevice->PBDoOTA_Pressed(); }

void MainWindow::PBAddWiFiNetwork_Pressed()
{
    Note(__func__);
    mDevice->PBAddWiFiNetwork_Pressed(mtfSSID->text(), mtfPassword->text());
}

void MainWindow::AdjustOptoThreshold(bool up)
{
    Note(__func__);
    mDevice->AdjustOptoThreshold(up);
}

// ---- Console ----

void MainWindow::MessageArea_Opening()
{
    Note(__func__);
    mMessageArea->Clear();
}

void MainWindow::PBClearConsole_Pressed()
{
    Note(__func__);
    mMessageArea->Clear();
}

void MainWindow::StatusMessage(const QString &text)
{
    mMessageArea->StatusMessage(text);
}

void MainWindow::AppendReceivedLine(const QString &line)
{
    mMessageArea->AppendReceivedLine(line);
}

// ---- Capture results ----

void MainWindow::SpeedsListbox_Opening()
{
    Note(__func__);
    AdjustGraphNListbox();
}

void MainWindow::PBSaveAsCSV_Pressed()
{
    Note(__func__);
    SaveCSVfile(ResultSpeedTable());
}

// The four series boxes share one body: redraw the chart from this window's capture.
void MainWindow::CBIntervalSpeed_ValueChanged()
{
    Note(__func__);
    LoadSpeedsGraph(ResultSpeedTable());
}

void MainWindow::CBIntervalAccel_ValueChanged()
{
    Note(__func__);
    LoadSpeedsGraph(ResultSpeedTable());
}

void MainWindow::CBOverallAccel_ValueChanged()
{
    Note(__func__);
    LoadSpeedsGraph(ResultSpeedTable());
}

void MainWindow::CBOverallSpeed_ValueChanged()
{
    Note(__func__);
    LoadSpeedsGraph(ResultSpeedTable());
}

void MainWindow::HandleJSONText(const QString &jsonText)
{
    mResults->HandleJSONText(jsonText);
}

void MainWindow::LoadSpeedsGraph(const ResultSpeedTablePtr &table)
{
    Note(__func__);
    mResults->LoadSpeedsGraph(table);
}

void MainWindow::LoadSpeedsListbox(const ResultSpeedTablePtr &table)
{
    mResults->LoadSpeedsListbox(table);
}

void MainWindow::SaveCSVfile(const ResultSpeedTablePtr &table)
{
    mResults->SaveCSVfile(table);
}

void MainWindow::AdjustGraphNListbox()
{
    mResults->AdjustGraphNListbox();
}

void MainWindow::ShowChart(const ChartContent &content)
{
    mSpeedsGraph->ShowContent(content);
}

SeriesSelection MainWindow::SeriesChecked() const
{
    SeriesSelection ticked;
    ticked.intervalSpeed = mCBIntervalSpeed->isChecked();
    ticked.intervalAccel = mCBIntervalAccel->isChecked();
    ticked.overallSpeed = mCBOverallSpeed->isChecked();
    ticked.overallAccel = mCBOverallAccel->isChecked();
    return ticked;
}

int MainWindow::SpeedsListboxLeft() const
{
    return mAnchors->Bounds(mSpeedsListbox).left();
}

int MainWindow::ConnectButtonLeft() const
{
    return mAnchors->Bounds(mPBConnect).left();
}

void MainWindow::SetSpeedsListboxWidth(int width)
{
    mAnchors->SetWidth(mSpeedsListbox, width);
}

void MainWindow::SetSpeedsGraphPlacement(int left, int width)
{
    QRect r = mAnchors->Bounds(mSpeedsGraph);
    r.moveLeft(left);
    r.setWidth(width);
    mAnchors->SetBounds(mSpeedsGraph, r);
}

void MainWindow::SelectPage(int index)
{
    mPanelPages->setCurrentIndex(index);
}

// ---- Pages, keys, window events ----

void MainWindow::Toolbar11_Pressed(QAction *item)
{
    Note(__func__);
    const QString itemName = item ? item->objectName() : QString();
    static const char *const pageItems[] = {"ToolitemConsole", "ToolitemGraph", "ToolitemWiFi"};
    for (int page = 0; page < 3; ++page) {
        if (itemName.compare(QLatin1String(pageItems[page]), Qt::CaseInsensitive) == 0) {
            mPanelPages->setCurrentIndex(page);
            return;
        }
    }
    StatusMessage(QStringLiteral("Invalid toolbar item"));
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
    Note(__func__);
    StatusMessage(QStringLiteral("Window KeyDown event"));
    const int code = key.isEmpty() ? -1 : key.at(0).unicode();
    if (code == 30) {
        AdjustOptoThreshold(true);
        return true;
    }
    if (code == 31) {
        AdjustOptoThreshold(false);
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
    if (Event_KeyDown(KeyText(event->key(), event->text())))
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

void MainWindow::Event_Opening() { Note(__func__); }

void MainWindow::Event_Resizing()
{
    Event_Resized();
}

void MainWindow::Event_Resized()
{
    Note(__func__);
    AdjustCBPositions();
}

void MainWindow::AdjustCBPositions()
{
    // Tops and widths stay; all four boxes are as wide as the first.
    const QRect chart = mAnchors->Bounds(mSpeedsGraph);
    const auto lefts = ML::SpreadCheckBoxes(chart.left(), chart.width(), mCBIntervalSpeed->width());
    QCheckBox *const leftToRight[] = {mCBIntervalSpeed, mCBIntervalAccel, mCBOverallSpeed, mCBOverallAccel};
    for (int i = 0; i < 4; ++i)
        mAnchors->SetLeft(leftToRight[i], lefts[i]);
}

bool MainWindow::_FileClose_Action()
{
    close();
    return true;
}
