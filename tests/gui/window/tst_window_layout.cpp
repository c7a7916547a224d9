#include "common/WindowTestSupport.h"
#include "device/ComboBoxPopupMenu.h"
#include "device/LinkController.h"
#include "window/AnchorLayout.h"
#include "window/JewelClass.h"
#include "window/ConsoleView.h"
#include "window/MainWindow.h"
#include "text/LineEnding.h"
#include "menu/MenuHandlers.h"
#include "results/CaptureResultsController.h"
#include "results/SpeedsChart.h"
#include "results/SpeedsListbox.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QScopeGuard>
#include <QStyleOptionComboBox>
#include <QToolTip>
#include <QTimer>
#include <QtTest>

#include <memory>

// The window's layout as the device console's users know it, written out independently of
// the program's own table so that a slip in either shows.
namespace {

struct Row
{
    const char *name;
    const char *container; // "window", "page0", "page1", "page2", "group"
    int left, top, width, height;
    const char *anchors;
    const char *caption;
    int tab;
};

const Row kRows[] = {
    {"PBConnect", "window", 902, 52, 100, 20, "TR", "Connect", 1},
    // The layout's row "Choose Serial Port" gives way to the port list when the window opens.
    {"DevicesPopup", "window", 887, 20, 130, 20, "TR", "Select Device Port", 0},
    {"PBDisconnect", "window", 902, 84, 100, 20, "TR", "Disconnect", 3},
    {"PBPageOptoSensor", "window", 902, 222, 100, 20, "TR", "OptoPower", 8},
    {"PBPagePulseRoller", "window", 902, 190, 100, 20, "TR", "Pulse Roller", 7},
    {"PBPageShowCaptureGraph", "window", 952, 318, 50, 20, "TR", "Graph", 13},
    {"PBPageShowCaptureData", "window", 902, 318, 45, 20, "TR", "Data", 12},
    {"PBPageCapture", "window", 902, 286, 100, 20, "TR", "Capture", 11},
    {"PBRestart", "window", 902, 442, 100, 20, "TR", "Restart", 18},
    {"PBPageStatus", "window", 902, 158, 100, 20, "TR", "Status", 6},
    {"DTRJewel", "window", 915, 116, 30, 30, "TR", "DTR", 4},
    {"RTSJewel", "window", 957, 116, 30, 30, "TR", "RTS", 5},
    {"Separator2", "window", 915, 350, 80, 20, "TR", nullptr, 14},
    {"PBOptoMinus", "window", 952, 254, 50, 20, "TR", "-", 10},
    {"PBOptoPlus", "window", 902, 254, 45, 20, "TR", "+", 9},
    {"PBSaveScreen", "window", 902, 378, 100, 20, "TR", "Save Screen", 16},
    {"PBDoOTA", "window", 902, 410, 100, 20, "TR", "OTA Update", 17},
    {"PanelPages", "window", 20, 20, 855, 480, "LTRB", nullptr, 2},
    {"GBWiFiNetwork", "page2", 48, 331, 348, 149, "LT", "Add a new WiFi network and password", 10},
    {"PBAddWiFiNetwork", "group", 283, 440, 80, 20, "LT", "Add", 0},
    {"labSSID", "group", 68, 367, 100, 20, "LT", "WiFi Network", 1},
    {"labPassword", "group", 68, 399, 100, 20, "LT", "WiFi Password", 2},
    {"MessageArea", "page0", 20, 20, 855, 428, "LTRB", "", 0},
    {"PBClearConsole", "page0", 795, 460, 80, 20, "RB", "Clear", 1},
    // The chart's left and width are set beside the list when the list opens.
    {"SpeedsGraph", "page1", 272, 20, 615, 428, "LTRB", nullptr, 0},
    {"Label1", "page2", 40, 20, 389, 68, "LT", nullptr, 0},
    {"Label2", "page2", 40, 100, 389, 219, "LT", nullptr, 1},
    {"tfPassword", "page2", 179, 403, 193, 22, "LT", "", 3},
    {"tfSSID", "page2", 179, 368, 193, 22, "LT", "", 6},
    // The list's width is set to four columns of 60 when it opens.
    {"SpeedsListbox", "page1", 20, 20, 240, 428, "LTB", nullptr, 1},
    {"PBSaveAsCSV", "page1", 49, 460, 120, 20, "LB", "Save to CSV", 2},
    {"CBIntervalSpeed", "page1", 339, 460, 120, 20, "RB", "Interval Speed", 3},
    {"CBIntervalAccel", "page1", 471, 460, 120, 20, "RB", "Interval Accel", 4},
    {"CBOverallAccel", "page1", 735, 460, 120, 20, "RB", "Overall Accel", 5},
    {"CBOverallSpeed", "page1", 603, 460, 120, 20, "RB", "Overall Speed", 6},
};

Anchors ParseAnchors(const char *text)
{
    Anchors a;
    for (const char *c = text; *c; ++c) {
        switch (*c) {
        case 'L': a |= Anchor::Left; break;
        case 'T': a |= Anchor::Top; break;
        case 'R': a |= Anchor::Right; break;
        case 'B': a |= Anchor::Bottom; break;
        }
    }
    return a;
}

QString Caption(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<ConsoleView *>(w))
        return c->Text();
    if (auto *j = qobject_cast<JewelClass *>(w))
        return j->Caption();
    if (auto *p = qobject_cast<QComboBox *>(w))
        return p->currentText();
    return QString();
}

// The window, shown at its design size.
std::unique_ptr<MainWindow> OpenWindow()
{
    auto window = std::make_unique<MainWindow>(WindowTestServices());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("window not exposed");
    return window;
}

const Row &RowNamed(const char *name)
{
    for (const Row &row : kRows)
        if (qstrcmp(row.name, name) == 0)
            return row;
    qFatal("no row %s", name);
}

// The events the window handles, by control.
struct Handled
{
    const char *control;
    const char *signal;
};
const Handled kHandled[] = {
    {"PBConnect", SIGNAL(clicked(bool))},
    {"DevicesPopup", SIGNAL(SelectionChanged())},
    {"PBDisconnect", SIGNAL(clicked(bool))},
    {"PBPageOptoSensor", SIGNAL(clicked(bool))},
    {"PBPagePulseRoller", SIGNAL(clicked(bool))},
    {"PBPageShowCaptureGraph", SIGNAL(clicked(bool))},
    {"PBPageShowCaptureData", SIGNAL(clicked(bool))},
    {"PBPageCapture", SIGNAL(clicked(bool))},
    {"PBRestart", SIGNAL(clicked(bool))},
    {"PBPageStatus", SIGNAL(clicked(bool))},
    {"PBOptoMinus", SIGNAL(clicked(bool))},
    {"PBOptoPlus", SIGNAL(clicked(bool))},
    {"PBSaveScreen", SIGNAL(clicked(bool))},
    {"PBDoOTA", SIGNAL(clicked(bool))},
    {"PBAddWiFiNetwork", SIGNAL(clicked(bool))},
    {"PBClearConsole", SIGNAL(clicked(bool))},
    {"PBSaveAsCSV", SIGNAL(clicked(bool))},
    {"CBIntervalSpeed", SIGNAL(toggled(bool))},
    {"CBIntervalAccel", SIGNAL(toggled(bool))},
    {"CBOverallAccel", SIGNAL(toggled(bool))},
    {"CBOverallSpeed", SIGNAL(toggled(bool))},
    {"Toolbar11", SIGNAL(Pressed(QAction*))},
};

// QObject::receivers is protected; a class of our own may name it.
struct SignalReceivers : QObject
{
    static int Of(const QObject *sender, const char *signal) { return (sender->*(&SignalReceivers::receivers))(signal); }
};

int Receivers(const QObject *sender, const char *signal)
{
    return SignalReceivers::Of(sender, signal);
}

// What raises a control's handled event: the control, or for the port chooser the rows on it.
QObject *SenderOf(QObject *control)
{
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->findChild<ComboBoxPopupMenu *>();
    return control;
}

// Watches windows being built. A control is watched from the moment it is placed, which is
// while its settings are applied: whether its handled event already had a receiver then, and,
// for every later emission, how many receivers besides the watch heard it.
class ConstructionWatch : public QObject
{
    Q_OBJECT
public:
    ConstructionWatch() { qApp->installEventFilter(this); }
    ~ConstructionWatch() override { qApp->removeEventFilter(this); }

    QStringList watched;
    QStringList boundBeforeSettings;
    QStringList emissions; // "control.signal receivers"

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::ParentChange)
            return false;
        const QString name = object->objectName();
        for (const Handled &h : kHandled) {
            if (name != QLatin1String(h.control) || watched.contains(name))
                continue;
            QObject *sender = SenderOf(object);
            if (!sender)
                continue;
            watched << name;
            if (Receivers(sender, h.signal) != 0)
                boundBeforeSettings << name;
            connect(sender, h.signal, this, SLOT(Fired()));
        }
        return false;
    }

private slots:
    void Fired()
    {
        QObject *from = sender();
        const QMetaMethod signal = from->metaObject()->method(senderSignalIndex());
        QObject *control = qobject_cast<ComboBoxPopupMenu *>(from) ? from->parent() : from;
        const QByteArray signature = "2" + signal.methodSignature();
        emissions << QStringLiteral("%1.%2 %3")
                         .arg(control->objectName(), QString::fromLatin1(signal.methodSignature()))
                         .arg(Receivers(from, signature.constData()) - 1);
    }
};

// A capture of `samples` samples of a roller speeding up, as the device sends it.
QString CaptureText(int samples)
{
    QStringList times, pins, deltas, speeds, speedDeltas, overall;
    double t = 0;
    for (int i = 0; i < samples; ++i) {
        const double delta = i == 0 ? 0 : 1000.0 + 2000.0 / i;
        t += delta;
        times << QString::number(t);
        pins << QString::number(i % 2 + 1);
        deltas << QString::number(delta);
        speeds << QString::number(i == 0 ? 0 : 25400.0 / delta, 'f', 2);
        speedDeltas << QStringLiteral("0");
        overall << QString::number(i == 0 ? 0 : 25400.0 * i / t, 'f', 2);
    }
    const auto array = [](const QStringList &v) { return QLatin1Char('[') + v.join(QLatin1Char(',')) + QLatin1Char(']'); };
    return QStringLiteral(R"({"DatasetType":"ResultSpeedTable","CaptureTime":%1,"OpticalPin":%2,"TimeDelta":%3,)"
                          R"("IntervalSpeed":%4,"IntervalSpeedDelta":%5,"OverallSpeed":%6})")
        .arg(array(times), array(pins), array(deltas), array(speeds), array(speedDeltas), array(overall));
}

void ResizeContent(MainWindow &w, QSize content)
{
    const QSize chrome = w.size() - w.ContentArea()->size();
    w.resize(content + chrome);
    QTRY_COMPARE(w.ContentArea()->size(), content);
}

void TickSeries(MainWindow &w, const QList<bool> &ticked)
{
    w.CBIntervalSpeed()->setChecked(ticked[0]);
    w.CBIntervalAccel()->setChecked(ticked[1]);
    w.CBOverallSpeed()->setChecked(ticked[2]);
    w.CBOverallAccel()->setChecked(ticked[3]);
}

// The texts a widget draws as items, as its own style draws them.
class DrawnTexts : public QProxyStyle
{
public:
    explicit DrawnTexts(QWidget *widget) : QProxyStyle(widget->style()->name()), mWidget(widget)
    {
        mWidget->setStyle(this);
    }
    ~DrawnTexts() override { mWidget->setStyle(nullptr); }
    struct Drawn
    {
        QString text;
        QRect rect;
    };
    QList<Drawn> Take()
    {
        mDrawn.clear();
        mWidget->grab();
        return mDrawn;
    }
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &pal, bool enabled,
                      const QString &text, QPalette::ColorRole textRole) const override
    {
        mDrawn.append({text, rect});
        QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
    }

private:
    QWidget *mWidget;
    mutable QList<Drawn> mDrawn;
};

QString RectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestWindowLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void controls_data();
    void controls();
    void windowSettings();
    void sizeLimits();
    void resizeMovesStretchesAndKeeps();
    void checkBoxesSpreadAfterResize();
    void checkBoxesFitEveryWidth_data();
    void checkBoxesFitEveryWidth();
    void focusOrderFollowsTabNumbers();
    void tabWalksTheResultsPage();
    void initialStates();
    void bindingsInOrder();
    void buildingCallsNoHandler();
    void wifiPageTexts();
    void passwordIsMasked();
    void ownColoursReadableOnADarkDesktop();
    void chooserTextFitsOrIsWholeInATip_data();
    void chooserTextFitsOrIsWholeInATip();
    void consoleTakesNoTyping();
    void twoWindowsShareNothing();
    void plotAreaKeepsItsShare_data();
    void plotAreaKeepsItsShare();
    void chartShowsWholeWhereLaidOut_data();
    void chartShowsWholeWhereLaidOut();
    void tickLabelsNeverOverlap_data();
    void tickLabelsNeverOverlap();

private:
    std::unique_ptr<MainWindow> mWindow;
};

void TestWindowLayout::initTestCase()
{
    InitWindowTestPrefs();
    mWindow = OpenWindow();
}

void TestWindowLayout::controls_data()
{
    QTest::addColumn<QString>("name");
    for (const Row &row : kRows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name);
}

void TestWindowLayout::controls()
{
    QFETCH(QString, name);
    const Row &row = RowNamed(qPrintable(name));
    MainWindow &w = *mWindow;
    auto *control = w.findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name + QStringLiteral(" is missing")));

    QWidget *container = nullptr;
    const QByteArray where(row.container);
    if (where == "window")
        container = w.ContentArea();
    else if (where == "group")
        container = w.GBWiFiNetwork();
    else
        container = w.PanelPages()->widget(where.back() - '0');
    const bool overPage = where.startsWith("page") && control->parentWidget() == w.ContentArea();
    if (overPage) {
        // Standing in the content area over its page, so that the page panel does not cut
        // it: on the page all the same, shown with it and only with it.
        const int page = where.back() - '0';
        const int shown = w.PanelPages()->currentIndex();
        for (int p = 0; p < 3; ++p) {
            w.PanelPages()->setCurrentIndex(p);
            QCOMPARE(control->isVisibleTo(w.ContentArea()), p == page);
        }
        w.PanelPages()->setCurrentIndex(shown);
        container = w.ContentArea();
    }
    QCOMPARE(control->parentWidget(), container);

    QCOMPARE(RectInArea(control, w.ContentArea()), QRect(row.left, row.top, row.width, row.height));
    // Its anchors, seen as they act: the window grows, the control follows the edges it is
    // anchored to (a series box only upright: it is spread under the chart as well). A window
    // of its own: the first resize spreads the boxes for good.
    {
        auto own = OpenWindow();
        MainWindow &w = *own;
        QWidget *control = w.findChild<QWidget *>(name);
        QWidget *area = w.ContentArea();
        const QSize design(1024, 500);
        const QRect at = RectInArea(control, area);
        const QSize chrome = w.size() - area->size();
        const QSize grown = design + QSize(37, 23);
        w.resize(grown + chrome);
        QTRY_COMPARE(area->size(), grown);
        QRect expected = AnchoredRect(at, ParseAnchors(row.anchors), design, grown);
        QRect seen = RectInArea(control, area);
        if (name.startsWith(QLatin1String("CB"))) {
            expected.moveLeft(0);
            seen.moveLeft(0);
        }
        QCOMPARE(seen, expected);
    }
    if (row.caption)
        QCOMPARE(Caption(control), QString::fromLatin1(row.caption));
    QVERIFY(control->isEnabled());
    if (!overPage)
        QVERIFY(control->isVisibleTo(container));
}

void TestWindowLayout::windowSettings()
{
    MainWindow &w = *mWindow;
    QCOMPARE(w.windowTitle(), QStringLiteral("Vandrel Remote Control"));
    QCOMPARE(w.ContentArea()->size(), QSize(1024, 500));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!w.isFullScreen());
}

void TestWindowLayout::sizeLimits()
{
    auto w = OpenWindow();
    const QSize chrome = w->size() - w->ContentArea()->size();
    w->resize(QSize(100, 100));
    QTRY_COMPARE(w->ContentArea()->size(), QSize(640, 500));
    w->resize(QSize(40000, 40000) + chrome);
    QTRY_COMPARE(w->ContentArea()->size(), QSize(32000, 32000));
    w->resize(QSize(1024, 400) + chrome); // the height never shrinks below the design height
    QTRY_COMPARE(w->ContentArea()->size(), QSize(1024, 500));
}

void TestWindowLayout::resizeMovesStretchesAndKeeps()
{
    auto w = OpenWindow();
    QWidget *area = w->ContentArea();
    const auto before = [&] {
        QHash<QString, QRect> rects;
        for (const Row &row : kRows)
            if (auto *c = w->findChild<QWidget *>(QLatin1String(row.name)))
                rects.insert(QLatin1String(row.name), RectInArea(c, area));
        return rects;
    }();
    const auto rectOf = [&](const char *name) {
        return RectInArea(w->findChild<QWidget *>(QLatin1String(name)), area);
    };

    for (const QSize delta : {QSize(300, 120), QSize(-384, 0)}) {
        const QSize chrome = w->size() - area->size();
        w->resize(QSize(1024, 500) + delta + chrome);
        QTRY_COMPARE(area->size(), QSize(1024, 500) + delta);
        const int dx = delta.width(), dy = delta.height();
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QByteArray name = it.key().toLatin1();
            const Row &row = RowNamed(name.constData());
            QRect expected = it.value();
            const QByteArray where(row.container);
            if (where == "window" && qstrcmp(row.anchors, "TR") == 0)
                expected.translate(dx, 0); // the right-hand column moves with the right edge
            if (name.startsWith("CB"))
                continue; // spread under the chart: checked on their own
            if (name == "PanelPages" || name == "MessageArea" || name == "SpeedsGraph")
                expected.adjust(0, 0, dx, dy);
            if (name == "SpeedsListbox")
                expected.adjust(0, 0, 0, dy);
            if (name == "PBClearConsole")
                expected.translate(dx, dy);
            if (name == "PBSaveAsCSV")
                expected.translate(0, dy);
            // The WiFi page and its group box stay where they are.
            QCOMPARE(rectOf(name.constData()), expected);
        }
        // The console's Clear stays in the bottom right corner of the page.
        const QRect panel = rectOf("PanelPages");
        const QRect clear = rectOf("PBClearConsole");
        QCOMPARE(panel.right() - clear.right(), 0);
        QCOMPARE(panel.bottom() - clear.bottom(), 20);
    }
}

void TestWindowLayout::checkBoxesSpreadAfterResize()
{
    auto w = OpenWindow();
    // Until the first resize the boxes stand where the layout put them.
    QCOMPARE(RectInArea(w->CBIntervalSpeed(), w->ContentArea()).left(), 339);
    QCOMPARE(RectInArea(w->CBOverallAccel(), w->ContentArea()).left(), 735);

    auto *graph = w->findChild<QWidget *>(QStringLiteral("SpeedsGraph"));
    QVERIFY(graph);
    const QSize chrome = w->size() - w->ContentArea()->size();
    struct Case { int width; QList<int> lefts; };
    // Chart at 272, 615 wide at the design size: 2 pixels wider, 139 narrower (no gap left),
    // 384 narrower (too narrow for four boxes this wide: they fit otherwise, checked on their
    // own) and back.
    for (const Case &c : {Case{1026, {299, 446, 593, 740}}, Case{885, {272, 392, 512, 632}}, Case{640, {}},
                          Case{1024, {299, 446, 593, 740}}}) {
        w->resize(QSize(c.width, 500) + chrome);
        QTRY_COMPARE(w->ContentArea()->width(), c.width);
        if (c.lefts.isEmpty())
            continue;
        QList<int> lefts;
        for (QWidget *box : {static_cast<QWidget *>(w->CBIntervalSpeed()), static_cast<QWidget *>(w->CBIntervalAccel()),
                             static_cast<QWidget *>(w->CBOverallSpeed()), static_cast<QWidget *>(w->CBOverallAccel())}) {
            lefts.append(RectInArea(box, w->ContentArea()).left());
            QCOMPARE(box->width(), 120);
            QCOMPARE(RectInArea(box, w->ContentArea()).top(), 460);
        }
        QCOMPARE(lefts, c.lefts);
    }
}

void TestWindowLayout::checkBoxesFitEveryWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("points"); // the desktop font; 0: as the platform has it
    // Four boxes of the layout's width fit under the chart from a window 885 wide.
    for (const int width : {640, 700, 760, 820, 884, 885, 1024})
        QTest::addRow("%d", width) << width << qreal(0);
    for (const int width : {640, 800, 1024})
        QTest::addRow("%d at 11 pt", width) << width << qreal(11);
}

// Whatever the width and the desktop font, each box stands apart from the others and from
// "Save to CSV", inside the window, left to right in their order, and shows its whole text
// or has it as its tooltip.
void TestWindowLayout::checkBoxesFitEveryWidth()
{
    QFETCH(int, width);
    QFETCH(qreal, points);
    const QFont platformFont = QApplication::font();
    const auto restoreFont = qScopeGuard([&] { QApplication::setFont(platformFont); });
    if (points > 0) {
        QFont font = platformFont;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    auto w = OpenWindow();
    w->PanelPages()->setCurrentIndex(1);
    ResizeContent(*w, QSize(width, 500));

    QWidget *area = w->ContentArea();
    const QRect save = RectInArea(w->PBSaveAsCSV(), area);
    const QList<QCheckBox *> boxes{w->CBIntervalSpeed(), w->CBIntervalAccel(), w->CBOverallSpeed(),
                                   w->CBOverallAccel()};
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        QCheckBox *box = boxes[i];
        const QRect at = RectInArea(box, area);
        const QString name = box->objectName() + QLatin1Char(' ') + RectText(at);
        QVERIFY2(box->isVisible() && at.width() > 0, qPrintable(name));
        QCOMPARE(box->text(), QLatin1String(RowNamed(qPrintable(box->objectName())).caption));
        QVERIFY2(QRect(QPoint(), area->size()).contains(at), qPrintable(name + QStringLiteral(" leaves the window")));
        QVERIFY2(!at.intersects(save), qPrintable(name + QStringLiteral(" covers Save to CSV at ") + RectText(save)));
        if (i > 0) {
            const QRect before = RectInArea(boxes[i - 1], area);
            QVERIFY2(before.right() < at.left(), qPrintable(name + QStringLiteral(" overlaps or precedes ") +
                                                            boxes[i - 1]->objectName() + QLatin1Char(' ') +
                                                            RectText(before)));
        }
        const bool whole = box->width() >= box->sizeHint().width();
        QVERIFY2(whole || box->toolTip() == box->text(),
                 qPrintable(name + QStringLiteral(" cuts its text (needs %1) and has the tooltip \"%2\"")
                                       .arg(box->sizeHint().width())
                                       .arg(box->toolTip())));
        // What it draws: the whole text, or its start and an ellipsis, within the box.
        const auto drawn = DrawnTexts(box).Take();
        QCOMPARE(drawn.size(), 1);
        const QString shown = drawn[0].text;
        if (whole)
            QCOMPARE(shown, box->text());
        else
            QVERIFY2(shown == box->text() || (shown.endsWith(QChar(0x2026)) && box->text().startsWith(shown.chopped(1))),
                     qPrintable(name + QStringLiteral(" draws \"%1\"").arg(shown)));
        QVERIFY2(box->rect().contains(drawn[0].rect) &&
                     box->fontMetrics().horizontalAdvance(shown) <= drawn[0].rect.width(),
                 qPrintable(name + QStringLiteral(" draws \"%1\" past %2").arg(shown, RectText(drawn[0].rect))));
    }
}

void TestWindowLayout::focusOrderFollowsTabNumbers()
{
    MainWindow &w = *mWindow;
    QHash<QWidget *, const Row *> rows;
    for (const Row &row : kRows)
        if (auto *c = w.findChild<QWidget *>(QLatin1String(row.name)))
            rows.insert(c, &row);

    // Walk the focus chain once and check each container's controls come in tab order, the
    // pages' controls standing where the page panel stands: after Connect, before Disconnect.
    QHash<QByteArray, int> lastTab; // by the container the layout names
    QStringList order;
    int seen = 0;
    QWidget *start = w.ContentArea();
    for (QWidget *c = start->nextInFocusChain(); c != start && seen < 1000; c = c->nextInFocusChain(), ++seen) {
        const Row *row = rows.value(c);
        if (!row || c->focusPolicy() == Qt::NoFocus)
            continue;
        order.append(c->objectName());
        const QByteArray container(row->container);
        if (lastTab.contains(container))
            QVERIFY2(row->tab > lastTab.value(container), row->name);
        lastTab[container] = row->tab;
    }
    QVERIFY(lastTab.size() >= 4);
    const qsizetype connect = order.indexOf(QStringLiteral("PBConnect"));
    const qsizetype disconnect = order.indexOf(QStringLiteral("PBDisconnect"));
    for (const char *onPage : {"MessageArea", "PBClearConsole", "PBSaveAsCSV", "CBOverallSpeed",
                               "PBAddWiFiNetwork", "tfPassword", "tfSSID"}) {
        const qsizetype at = order.indexOf(QLatin1String(onPage));
        QVERIFY2(at > connect && at < disconnect, onPage);
    }
    // Within the WiFi page the group box's button comes where the group box stands (10),
    // after both text fields (3 and 6).
    QVERIFY(order.indexOf(QStringLiteral("PBAddWiFiNetwork")) > order.indexOf(QStringLiteral("tfSSID")));
}

// Real Tab and Shift+Tab presses on the results page go from control to control in the
// layout's order and leave the list; the arrow keys still move within it.
void TestWindowLayout::tabWalksTheResultsPage()
{
    MainWindow w(WindowTestServices());
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Results().HandleJSONText(CaptureText(40).toUtf8());
    QCOMPARE(w.PanelPages()->currentIndex(), 1);
    QWidget *list = w.SpeedsListbox();
    list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list->hasFocus());
    w.SpeedsListbox()->setCurrentIndex(w.SpeedsListbox()->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(w.SpeedsListbox()->currentIndex().row(), 1);

    const QList<QWidget *> order{list, w.PBSaveAsCSV(), w.CBIntervalSpeed(), w.CBIntervalAccel(),
                                 w.CBOverallAccel(), w.CBOverallSpeed()};
    const auto name = [](QWidget *c) { return c ? c->objectName() : QStringLiteral("nothing"); };
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(name(QApplication::focusWidget()), name(order[i]));
    }
    for (qsizetype i = order.size() - 2; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(name(QApplication::focusWidget()), name(order[i]));
    }
    QCOMPARE(w.SpeedsListbox()->currentIndex().row(), 1);
}

void TestWindowLayout::initialStates()
{
    auto w = std::make_unique<MainWindow>(WindowTestServices());
    QCOMPARE(w->PanelPages()->count(), 3);
    QCOMPARE(w->PanelPages()->currentIndex(), 0);
    QCOMPARE(w->MessageArea()->Text(), QString());
    QCOMPARE(w->MessageArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(w->MessageArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // No length limit: a line longer than any text area's default limit is kept whole.
    w->MessageArea()->AppendText(QString(300000, QLatin1Char('x')));
    QCOMPARE(w->MessageArea()->Text().size(), 300000);
    w->MessageArea()->Clear();
    const QFontMetrics metrics(w->MessageArea()->font());
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("iiii")), metrics.horizontalAdvance(QStringLiteral("WWWW")));
    QCOMPARE(w->MessageArea()->font().pixelSize(), 12);
    QCOMPARE(w->MessageArea()->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(w->MessageArea()->palette().color(QPalette::Text), QColor(Qt::black));

    QVERIFY(w->CBIntervalSpeed()->isChecked());
    QVERIFY(!w->CBIntervalAccel()->isChecked());
    QVERIFY(w->CBOverallSpeed()->isChecked());
    QVERIFY(!w->CBOverallAccel()->isChecked());
    QCOMPARE(w->DevicesPopup()->count(), 1);
    QCOMPARE(w->DevicesPopup()->currentIndex(), 0);
    QCOMPARE(w->tfSSID()->text(), QString());
    QCOMPARE(w->tfPassword()->text(), QString());
    QVERIFY(w->PBConnect()->isDefault());
    QVERIFY(w->PBAddWiFiNetwork()->isDefault());

    QVERIFY(w->LinkStatusTimer()->isActive());
    QVERIFY(!w->LinkStatusTimer()->isSingleShot());
    QCOMPARE(w->LinkStatusTimer()->interval(), 200);
    QVERIFY(!w->ReconnectDelay()->isActive());
    QCOMPARE(w->ReconnectDelay()->interval(), 1000);
}

void TestWindowLayout::bindingsInOrder()
{
    ConstructionWatch watch;
    MainWindow w(WindowTestServices());
    // Every placed control was watched from its placing on, and none had a handler yet.
    QStringList placed;
    for (const Handled &h : kHandled)
        if (qstrcmp(h.control, "Toolbar11") != 0)
            placed << QLatin1String(h.control);
    QCOMPARE(watch.watched, placed);
    QCOMPARE(watch.boundBeforeSettings, QStringList());
    // Afterwards each handled event has exactly one connection of the window's.
    for (const Handled &h : kHandled) {
        QObject *sender = SenderOf(w.findChild<QObject *>(QLatin1String(h.control)));
        QVERIFY2(sender, h.control);
        const int ours = watch.watched.contains(QLatin1String(h.control)) ? 1 : 0;
        QVERIFY2(Receivers(sender, h.signal) - ours == 1, h.control);
    }
    // The link binds its own: data received, a lost link and both timers.
    SerialLink &link = w.DeviceLink().Link();
    QCOMPARE(Receivers(&link, SIGNAL(DataReceived())), 1);
    QCOMPARE(Receivers(&link, SIGNAL(LinkLost(QString))), 1);
    QCOMPARE(Receivers(w.LinkStatusTimer(), SIGNAL(timeout())), 1);
    QCOMPARE(Receivers(w.ReconnectDelay(), SIGNAL(timeout())), 1);
}

void TestWindowLayout::buildingCallsNoHandler()
{
    ConstructionWatch watch;
    MainWindow w(WindowTestServices());
    // Ticking the two boxes is the only setting that raises a handled event; nothing but the
    // watch heard it.
    QCOMPARE(watch.emissions, (QStringList{"CBIntervalSpeed.toggled(bool) 0", "CBOverallSpeed.toggled(bool) 0"}));
    // The bindings are live afterwards.
    w.CBOverallAccel()->setChecked(true);
    w.CBIntervalSpeed()->click();
    QCOMPARE(watch.emissions.mid(2), (QStringList{"CBOverallAccel.toggled(bool) 1", "CBIntervalSpeed.toggled(bool) 1"}));
}

void TestWindowLayout::wifiPageTexts()
{
    MainWindow &w = *mWindow;
    QCOMPARE(w.Label1()->text().remove(QLatin1Char('\r')),
             QStringLiteral("Under Construction\n\nWiFi Configuration Page"));
    QVERIFY(w.Label1()->font().bold());
    QCOMPARE(w.Label1()->font().pixelSize(), 18);
    QVERIFY(w.Label1()->alignment() & Qt::AlignHCenter);
    QVERIFY(w.Label1()->wordWrap());
    const QStringList paragraphs = w.Label2()->text().remove(QLatin1Char('\r')).split(QStringLiteral("\n\n"));
    QCOMPARE(paragraphs.size(), 3);
    QVERIFY(paragraphs[0].startsWith(QStringLiteral("WiFi is needed to automatically set the clock")));
    QVERIFY(paragraphs[1].endsWith(QStringLiteral("It does not currently switch networks except when it starts up.")));
    QCOMPARE(paragraphs[2], QStringLiteral("Currently you can only add WiFi networks. Still to come will be ways to view, edit and delete them. "));
    QVERIFY(w.Label2()->wordWrap());
    for (QLabel *label : {w.Label1(), w.Label2(), w.labSSID(), w.labPassword()})
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
}

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double Luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a control's window-coloured text stands on: the background of the nearest widget,
// itself included, that fills its own, else the window's.
QColor ShownBehind(const QWidget *w)
{
    for (const QWidget *at = w; at; at = at->parentWidget())
        if (at->autoFillBackground() || at->isWindow())
            return at->palette().color(at->backgroundRole());
    return w->palette().color(QPalette::Window);
}

} // namespace

// A dark desktop (a dark theme's palette) must not turn the texts the program colours itself
// unreadable: each stays at a contrast of 4.5:1 at the least against what it is drawn on.
void TestWindowLayout::ownColoursReadableOnADarkDesktop()
{
    const QPalette before = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::AlternateBase, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    QApplication::setPalette(dark);
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });

    MainWindow w(WindowTestServices());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    struct Text
    {
        QWidget *control;
        QPalette::ColorRole role; // the text's colour
    };
    const Text texts[] = {
        {w.Label1(), QPalette::WindowText},  {w.Label2(), QPalette::WindowText},
        {w.labSSID(), QPalette::WindowText}, {w.labPassword(), QPalette::WindowText},
        {w.tfSSID(), QPalette::Text},        {w.tfPassword(), QPalette::Text},
        {w.MessageArea(), QPalette::Text},
    };
    for (const Text &t : texts) {
        const QColor text = t.control->palette().color(t.role);
        const QColor behind = t.role == QPalette::Text ? t.control->palette().color(QPalette::Base)
                                                       : ShownBehind(t.control);
        const double ratio = Contrast(text, behind);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3, contrast %4:1")
                                              .arg(t.control->objectName(), text.name(), behind.name())
                                              .arg(ratio, 0, 'f', 1)));
    }
    // Every control that was given colours of its own is one of them, or the chart, which
    // paints its own background.
    for (QWidget *c : w.findChildren<QWidget *>()) {
        if (!c->testAttribute(Qt::WA_SetPalette) || c == w.SpeedsGraph())
            continue;
        QVERIFY2(std::any_of(std::begin(texts), std::end(texts), [c](const Text &t) { return t.control == c; }),
                 qPrintable(c->objectName()));
    }
    if (!qEnvironmentVariableIsEmpty("VANDREL_SCREENSHOTS")) {
        w.PanelPages()->setCurrentIndex(2);
        QCoreApplication::processEvents();
        w.grab().save(qEnvironmentVariable("VANDREL_SCREENSHOTS") + QStringLiteral("/wifi-dark.png"));
    }
}

// The desktop's own font, at the sizes desktops use: the chooser's text fits its box, or the
// box shows as much as fits and the whole text as a tip.
void TestWindowLayout::chooserTextFitsOrIsWholeInATip_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("text");
    for (int points : {8, 9, 10, 11, 12, 14}) {
        QTest::addRow("%d pt", points) << points << QStringLiteral("Select Device Port");
        QTest::addRow("%d pt, a long port name", points) << points << QStringLiteral("/dev/serial/by-id/usb-Arduino_GIGA_R1-if00");
    }
}

void TestWindowLayout::chooserTextFitsOrIsWholeInATip()
{
    QFETCH(int, points);
    QFETCH(QString, text);
    const QFont before = QApplication::font();
    QFont desktop = before;
    desktop.setPointSize(points);
    QApplication::setFont(desktop);
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });

    MainWindow w(WindowTestServices());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QComboBox *chooser = w.DevicesPopup();
    chooser->setItemText(0, text);
    chooser->setCurrentIndex(0);
    QStyleOptionComboBox option;
    option.initFrom(chooser);
    option.editable = chooser->isEditable();
    option.currentText = text;
    const QRect field = chooser->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, chooser);
    const int needed = chooser->fontMetrics().horizontalAdvance(text);
    const int room = field.width() - 2; // the label keeps a pixel clear on each side
    // The pointer resting on the box asks for its tip.
    QHelpEvent ask(QEvent::ToolTip, QPoint(5, 5), chooser->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(chooser, &ask);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    if (!qEnvironmentVariableIsEmpty("VANDREL_SCREENSHOTS"))
        chooser->grab().save(qEnvironmentVariable("VANDREL_SCREENSHOTS")
                             + QStringLiteral("/chooser-%1pt-%2.png").arg(points).arg(text.size()));
    if (needed > room)
        QVERIFY2(tip == text, qPrintable(QStringLiteral("\"%1\" needs %2 px, the box shows %3 px, and the tip is \"%4\"")
                                             .arg(text).arg(needed).arg(room).arg(tip)));
    else
        QCOMPARE(tip, QString());
}

// Safety: the password is not shown to whoever looks at the screen; what goes to the device is
// the text as typed.
void TestWindowLayout::passwordIsMasked()
{
    MainWindow w(WindowTestServices());
    QCOMPARE(w.tfPassword()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(w.tfPassword(), QStringLiteral("s3cret |x"));
    QCOMPARE(w.tfPassword()->text(), QStringLiteral("s3cret |x"));
    QVERIFY(!w.tfPassword()->displayText().contains(QStringLiteral("s3cret")));
    QCOMPARE(w.tfSSID()->echoMode(), QLineEdit::Normal);
}

// The console is read-only: keys typed into it, pasting, cutting and deleting leave its text
// alone; only the window's own line for every key (Event_KeyDown) is added.
void TestWindowLayout::consoleTakesNoTyping()
{
    auto w = OpenWindow();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    ConsoleView *console = w->MessageArea();
    console->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), console);
    console->StatusMessage(QStringLiteral("device line"));
    console->SelectAllText();
    const QString before = console->Text();
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));

    for (const char *command : {"EditPaste", "EditCut", "EditClear", "EditUndo"}) {
        QVERIFY2(!MenuHandlers::Reachable(QLatin1String(command)), command);
        QVERIFY2(!MenuHandlers::Dispatch(QLatin1String(command)), command);
    }
    QVERIFY(MenuHandlers::Reachable(QStringLiteral("EditCopy"))); // the check can see the console

    const QList<QPair<int, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_X, {}},         {Qt::Key_Space, {}},  {Qt::Key_Return, {}},
        {Qt::Key_Backspace, {}}, {Qt::Key_Delete, {}}, {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Insert, Qt::ShiftModifier},
    };
    for (const auto &[key, modifiers] : keys)
        QTest::keyClick(console, Qt::Key(key), modifiers);
    QString keyLines;
    for (qsizetype i = 0; i < keys.size(); ++i)
        keyLines += QStringLiteral("Window KeyDown event") + PlatformLineEnding();
    QCOMPARE(console->Text(), before + keyLines);
}

void TestWindowLayout::twoWindowsShareNothing()
{
    MainWindow a(WindowTestServices()), b(WindowTestServices());
    QCOMPARE(a.ContentArea()->size(), b.ContentArea()->size());
    for (const Row &row : kRows) {
        auto *ca = a.findChild<QWidget *>(QLatin1String(row.name));
        auto *cb = b.findChild<QWidget *>(QLatin1String(row.name));
        QCOMPARE(ca == nullptr, cb == nullptr);
        if (!ca)
            continue;
        QVERIFY(ca != cb);
        QCOMPARE(RectInArea(ca, a.ContentArea()), RectInArea(cb, b.ContentArea()));
    }
    QVERIFY(a.LinkStatusTimer() != b.LinkStatusTimer());
    QVERIFY(a.ReconnectDelay() != b.ReconnectDelay());
    a.MessageArea()->StatusMessage(QStringLiteral("only in a"));
    QCOMPARE(b.MessageArea()->Text(), QString());
    a.PanelPages()->setCurrentIndex(2);
    QCOMPARE(b.PanelPages()->currentIndex(), 0);
}

// The plot area takes the chart's width whatever the number of series, none included.
void TestWindowLayout::plotAreaKeepsItsShare_data()
{
    QTest::addColumn<bool>("capture");
    QTest::addColumn<QList<bool>>("ticked");
    QTest::newRow("before any capture") << false << QList<bool>{true, false, true, false};
    QTest::newRow("0 series") << true << QList<bool>{false, false, false, false};
    QTest::newRow("1 series") << true << QList<bool>{false, false, true, false};
    QTest::newRow("2 series") << true << QList<bool>{true, false, true, false};
    QTest::newRow("4 series") << true << QList<bool>{true, true, true, true};
}

void TestWindowLayout::plotAreaKeepsItsShare()
{
    QFETCH(bool, capture);
    QFETCH(QList<bool>, ticked);
    auto w = OpenWindow();
    if (capture)
        w->Results().HandleJSONText(CaptureText(40).toUtf8());
    TickSeries(*w, ticked);
    w->PanelPages()->setCurrentIndex(1);
    SpeedsChart *chart = w->SpeedsGraph();
    chart->replot(QCustomPlot::rpImmediateRefresh);
    const QRect plot = chart->axisRect()->rect();
    const double share = double(plot.width()) / chart->width();
    qInfo("plot area %d of %d px (%.0f %%)", plot.width(), chart->width(), share * 100);
    QCOMPARE(chart->axisRect()->outerRect().width(), chart->width());
    QVERIFY2(share >= 0.8, qPrintable(RectText(plot)));
    QVERIFY(plot.height() >= chart->height() * 0.8);
}

// The chart shows whole where the layout puts it: beside the list, 15 pixels left of Connect,
// uncut by the page panel, and only with the results page.
void TestWindowLayout::chartShowsWholeWhereLaidOut_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("design") << 1024;
    QTest::newRow("minimum") << 640;
    QTest::newRow("wide") << 1900;
}

void TestWindowLayout::chartShowsWholeWhereLaidOut()
{
    QFETCH(int, width);
    auto w = OpenWindow();
    w->Results().HandleJSONText(CaptureText(40).toUtf8());
    ResizeContent(*w, QSize(width, 500));
    QCOMPARE(w->PanelPages()->currentIndex(), 1);
    SpeedsChart *chart = w->SpeedsGraph();
    const QRect inArea = RectInArea(chart, w->ContentArea());
    const int dx = width - 1024;
    QCOMPARE(inArea, QRect(272, 20, 615 + dx, 428));
    QCOMPARE(RectInArea(w->PBConnect(), w->ContentArea()).left() - (inArea.left() + inArea.width()), 15);

    // Nothing above it in the window cuts it.
    QVERIFY(chart->isVisible());
    const QRect shown = chart->visibleRegion().boundingRect();
    QVERIFY2(shown == chart->rect(), qPrintable(RectText(shown) + QStringLiteral(" of ") + RectText(chart->rect())));
    for (const QWidget *up = chart->parentWidget(); up && up != w->ContentArea(); up = up->parentWidget()) {
        const QRect chartThere(chart->mapTo(up, QPoint(0, 0)), chart->size());
        QVERIFY2(up->rect().contains(chartThere), qPrintable(up->objectName() + QStringLiteral(" cuts it to ") + RectText(up->rect().intersected(chartThere))));
    }
    // So do the series boxes spread under it, which reach as far in a narrow window.
    for (QWidget *box : {static_cast<QWidget *>(w->CBIntervalSpeed()), static_cast<QWidget *>(w->CBIntervalAccel()),
                         static_cast<QWidget *>(w->CBOverallSpeed()), static_cast<QWidget *>(w->CBOverallAccel())}) {
        const QRect boxShown = box->visibleRegion().boundingRect();
        const QRect boxInArea = RectInArea(box, w->ContentArea());
        QVERIFY2(boxShown == box->rect(),
                 qPrintable(box->objectName() + QStringLiteral(" at ") + RectText(boxInArea) + QStringLiteral(" shows ") + RectText(boxShown)));
    }
    // The plot reaches the chart's right edge, so the last points are in view.
    chart->replot(QCustomPlot::rpImmediateRefresh);
    QCOMPARE(chart->axisRect()->outerRect().right(), chart->rect().right());

    // Only with the results page.
    w->PanelPages()->setCurrentIndex(0);
    QVERIFY(!chart->isVisible());
    w->PanelPages()->setCurrentIndex(2);
    QVERIFY(!chart->isVisible());
    w->PanelPages()->setCurrentIndex(1);
    QVERIFY(chart->isVisible());
}

// Tick labels of the x axis stand apart at every size the window takes, fewer of them when
// there is less room; the legend may wrap but shows every entry whole.
void TestWindowLayout::tickLabelsNeverOverlap_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("samples");
    QTest::newRow("minimum, 40 samples") << 640 << 40;
    QTest::newRow("minimum, 3000 samples") << 640 << 3000;
    QTest::newRow("minimum, 3 samples") << 640 << 3;
    QTest::newRow("narrow, 40 samples") << 760 << 40;
    QTest::newRow("design, 40 samples") << 1024 << 40;
    QTest::newRow("wide, 3000 samples") << 1900 << 3000;
}

void TestWindowLayout::tickLabelsNeverOverlap()
{
    QFETCH(int, width);
    QFETCH(int, samples);
    auto w = OpenWindow();
    w->Results().HandleJSONText(CaptureText(samples).toUtf8());
    TickSeries(*w, {true, true, true, true});
    ResizeContent(*w, QSize(width, 500));
    SpeedsChart *chart = w->SpeedsGraph();
    chart->replot(QCustomPlot::rpImmediateRefresh);

    QCPAxis *x = chart->xAxis;
    const QFontMetrics metrics(x->tickLabelFont());
    const QVector<double> ticks = x->tickVector();
    const QVector<QString> labels = x->tickVectorLabels();
    QCOMPARE(labels.size(), ticks.size());
    QList<QRect> rects;
    QStringList shown;
    for (int i = 0; i < ticks.size(); ++i) {
        if (labels[i].isEmpty() || !x->range().contains(ticks[i]))
            continue;
        QRect r = metrics.boundingRect(QRect(), Qt::TextDontClip | Qt::AlignHCenter, labels[i]);
        r.moveCenter(QPoint(qRound(x->coordToPixel(ticks[i])), r.center().y()));
        rects << r;
        shown << labels[i];
    }
    qInfo("%s", qPrintable(shown.join(QLatin1Char(' '))));
    QVERIFY2(rects.size() >= (samples > 1 ? 2 : 1), qPrintable(shown.join(QLatin1Char(' '))));
    for (int i = 1; i < rects.size(); ++i)
        QVERIFY2(rects[i - 1].right() < rects[i].left(),
                 qPrintable(QStringLiteral("%1 at %2 runs into %3 at %4")
                                .arg(shown[i - 1], RectText(rects[i - 1]), shown[i], RectText(rects[i]))));

    QVERIFY(chart->legend->visible());
    QCOMPARE(chart->legend->itemCount(), 4);
    for (int i = 0; i < chart->legend->itemCount(); ++i) {
        const QRect r = chart->legend->item(i)->outerRect();
        QVERIFY2(chart->rect().contains(r), qPrintable(QStringLiteral("entry %1 at %2").arg(i).arg(RectText(r))));
    }
    QVERIFY(!chart->legend->outerRect().intersects(chart->axisRect()->rect()));
}

QTEST_MAIN(TestWindowLayout)
#include "tst_window_layout.moc"
