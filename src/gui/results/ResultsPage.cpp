/*
 * Builds the results page's chart, speeds list, Save-as-CSV button and four series check boxes,
 * each sized from its named entry in the main window layout and registered with the anchor layout.
 * The Create methods must run before the methods that read the fields: AdjustCBPositions returns
 * early until the chart, the button and the first box exist, but SeriesChecked and LoadSpeedsGraph
 * use their fields unchecked. Toggling any box emits SeriesCheckedChanged, which redraws the chart
 * from the last table shown. A resize of the anchor layout spreads the boxes again under the
 * chart.
 */
#include "results/ResultsPage.h"

#include "app/HandlerGuard.h"
#include "results/SeriesCheckBox.h"
#include "results/SpeedsChart.h"
#include "results/SpeedsListbox.h"
#include "window/AnchorLayout.h"
#include "window/MainWindowLayout.h"

#include <QCheckBox>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace ML = MainWindowLayout;

ResultsPage::ResultsPage(AnchorLayout &anchors, QWidget *parent) : QWidget(parent), mAnchors(anchors)
{
    // Before the first capture there is nothing to redraw.
    connect(this, &ResultsPage::SeriesCheckedChanged, this, Guard([this] { LoadSpeedsGraph(mShown); }));
    // Until the first resize the boxes stand where the layout has them.
    connect(&mAnchors, &AnchorLayout::Resized, this, Guard([this] { AdjustCBPositions(); }));
}

// The object name is set to the layout name because TabOrder later looks up each control's tab
// index by that name. The chart and the check boxes go through AddOnPage; every other control is
// reparented to the page, added and shown here.
void ResultsPage::Place(QWidget *control, const char *name)
{
    const ML::Control &c = ML::ControlNamed(name);
    control->setObjectName(QString::fromLatin1(name));
    if (c.caption) {
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setText(QString::fromUtf8(c.caption));
    }
    const QRect rect(c.left, c.top, c.width, c.height);
    // The chart beside the list always ends 15 pixels left of Connect, past the panel's
    // right edge, and in a narrow window the boxes spread under it reach as far.
    if (qobject_cast<SpeedsChart *>(control) || qobject_cast<QCheckBox *>(control)) {
        mAnchors.AddOnPage(control, this, rect, c.anchors);
    } else {
        control->setParent(this);
        mAnchors.Add(control, rect, c.anchors);
        control->show();
    }
}

SpeedsChart *ResultsPage::CreateSpeedsGraph()
{
    // Its left and width are set beside the list when the list opens.
    mSpeedsGraph = new SpeedsChart;
    mSpeedsGraph->setBackground(Qt::white);
    Place(mSpeedsGraph, "SpeedsGraph");
    mSpeedsGraph->SetPopoverEnabled(true);
    // NoFocus also keeps the chart out of the list TabOrder builds.
    mSpeedsGraph->setFocusPolicy(Qt::NoFocus);
    return mSpeedsGraph;
}

::SpeedsListbox *ResultsPage::CreateSpeedsListbox(const QFont &font)
{
    mSpeedsListbox = new ::SpeedsListbox;
    Place(mSpeedsListbox, "SpeedsListbox");
    // Before the model: the header is measured once, in the list's own font.
    mSpeedsListbox->setFont(font);
    mSpeedsListbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mSpeedsListbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mSpeedsListbox->setModel(&mListModel);
    return mSpeedsListbox;
}

QPushButton *ResultsPage::CreatePBSaveAsCSV()
{
    mPBSaveAsCSV = new QPushButton;
    Place(mPBSaveAsCSV, "PBSaveAsCSV");
    connect(mPBSaveAsCSV, &QPushButton::clicked, this, &ResultsPage::SaveAsCSVPressed);
    return mPBSaveAsCSV;
}

void ResultsPage::CreateSeriesBoxes()
{
    // Each box is ticked or not before it is bound.
    const struct {
        QCheckBox **field;
        const char *name;
        bool ticked;
    } boxes[] = {
        {&mCBIntervalSpeed, "CBIntervalSpeed", true},
        {&mCBIntervalAccel, "CBIntervalAccel", false},
        {&mCBOverallAccel, "CBOverallAccel", false},
        {&mCBOverallSpeed, "CBOverallSpeed", true},
    };
    for (const auto &b : boxes) {
        *b.field = new SeriesCheckBox;
        Place(*b.field, b.name);
        (*b.field)->setChecked(b.ticked);
        connect(*b.field, &QCheckBox::toggled, this, Guard([this] { SeriesBox_ValueChanged(); }));
    }
}

QList<QWidget *> ResultsPage::TabOrder() const
{
    QList<QWidget *> order;
    for (QWidget *w : std::initializer_list<QWidget *>{mSpeedsGraph, mSpeedsListbox, mPBSaveAsCSV, mCBIntervalSpeed,
                                                       mCBIntervalAccel, mCBOverallAccel, mCBOverallSpeed})
        if (w && w->focusPolicy() != Qt::NoFocus)
            order.append(w);
    // Controls without focus are already dropped; the stable sort keeps the listed order among
    // controls whose tab indices are equal.
    std::stable_sort(order.begin(), order.end(), [](QWidget *a, QWidget *b) {
        return ML::ControlNamed(qPrintable(a->objectName())).tab < ML::ControlNamed(qPrintable(b->objectName())).tab;
    });
    return order;
}

void ResultsPage::SpeedsListbox_Opening(int chartEnd)
{
    AdjustGraphNListbox(chartEnd);
}

void ResultsPage::AdjustGraphNListbox(int chartEnd)
{
    // The list keeps its present left, and the column count decides its width; the chart gets the
    // left and width that remain up to chartEnd. Only the list's width and the chart's left and
    // width change, so tops and heights stay.
    const ListChartPlacement placement =
        PlaceListAndChart(mAnchors.Bounds(mSpeedsListbox).left(), chartEnd, SpeedsListModel::ColumnCount);
    mAnchors.SetWidth(mSpeedsListbox, placement.listWidth);
    QRect chart = mAnchors.Bounds(mSpeedsGraph);
    chart.moveLeft(placement.chartLeft);
    chart.setWidth(placement.chartWidth);
    mAnchors.SetBounds(mSpeedsGraph, chart);
}

void ResultsPage::AdjustCBPositions()
{
    if (!mSpeedsGraph || !mPBSaveAsCSV || !mCBIntervalSpeed)
        return;
    // The boxes are listed in their order on screen, which differs from their creation order:
    // OverallSpeed comes before OverallAccel.
    QCheckBox *const leftToRight[] = {mCBIntervalSpeed, mCBIntervalAccel, mCBOverallSpeed, mCBOverallAccel};
    const QRect chart = mAnchors.Bounds(mSpeedsGraph);
    const QRect save = mAnchors.Bounds(mPBSaveAsCSV);
    // If the style reports a negative spacing, 6 pixels is used instead.
    int spacing = mCBIntervalSpeed->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, mCBIntervalSpeed);
    if (spacing < 0)
        spacing = 6;
    ML::SeriesBoxRow row;
    row.chartLeft = chart.left();
    row.chartWidth = chart.width();
    // The layout's width, not the present one: a narrow window may have narrowed them.
    row.boxWidth = ML::ControlNamed("CBIntervalSpeed").width;
    for (int i = 0; i < 4; ++i)
        row.needed[i] = leftToRight[i]->sizeHint().width();
    // The boxes may spread from just past the Save button plus spacing to the page's right edge
    // less spacing: with Save at left 20, width 100 and spacing 6, roomLeft is 126.
    row.roomLeft = save.left() + save.width() + spacing;
    row.roomRight = mAnchors.Size().width() - spacing;
    row.minGap = spacing;
    const auto spans = ML::SpreadCheckBoxes(row);
    // Tops and heights stay.
    for (int i = 0; i < 4; ++i) {
        QRect r = mAnchors.Bounds(leftToRight[i]);
        r.moveLeft(spans[i].left);
        r.setWidth(spans[i].width);
        mAnchors.SetBounds(leftToRight[i], r);
    }
}

SeriesSelection ResultsPage::SeriesChecked() const
{
    SeriesSelection ticked;
    ticked.intervalSpeed = mCBIntervalSpeed->isChecked();
    ticked.intervalAccel = mCBIntervalAccel->isChecked();
    ticked.overallSpeed = mCBOverallSpeed->isChecked();
    ticked.overallAccel = mCBOverallAccel->isChecked();
    return ticked;
}

void ResultsPage::LoadSpeedsGraph(const ResultSpeedTablePtr &table)
{
    // With no table, the chart keeps its content and mShown stays as it was.
    if (!table)
        return;
    mSpeedsGraph->ShowContent(SpeedsChartContent(*table, SeriesChecked()));
    // The table is remembered so that a change of ticked boxes redraws this same table.
    mShown = table;
}

void ResultsPage::LoadSpeedsListbox(const ResultSpeedTablePtr &table)
{
    mListModel.SetTable(table);
}

void ResultsPage::SeriesBox_ValueChanged()
{
    emit SeriesCheckedChanged(SeriesChecked());
}
