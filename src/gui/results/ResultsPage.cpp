#include "results/ResultsPage.h"

#include "log/HandlerGuard.h"
#include "results/SpeedsChart.h"
#include "results/SpeedsListbox.h"

#include <QCheckBox>
#include <QPushButton>

ResultsPage::ResultsPage(QWidget *parent) : QWidget(parent)
{
    // Before the first capture there is nothing to redraw.
    connect(this, &ResultsPage::SeriesCheckedChanged, this, Guard([this] { LoadSpeedsGraph(mShown); }));
}

SpeedsChart *ResultsPage::CreateSpeedsGraph(const Placer &place)
{
    // Its left and width are set beside the list when the list opens.
    mSpeedsGraph = new SpeedsChart;
    mSpeedsGraph->setBackground(Qt::white);
    place(mSpeedsGraph, "SpeedsGraph");
    mSpeedsGraph->SetPopoverEnabled(true);
    mSpeedsGraph->setFocusPolicy(Qt::NoFocus);
    return mSpeedsGraph;
}

::SpeedsListbox *ResultsPage::CreateSpeedsListbox(const Placer &place, const QFont &font)
{
    mSpeedsListbox = new ::SpeedsListbox;
    place(mSpeedsListbox, "SpeedsListbox");
    // Before the model: the header is measured once, in the list's own font.
    mSpeedsListbox->setFont(font);
    mSpeedsListbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mSpeedsListbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mSpeedsListbox->setModel(&mListModel);
    return mSpeedsListbox;
}

QPushButton *ResultsPage::CreatePBSaveAsCSV(const Placer &place)
{
    mPBSaveAsCSV = new QPushButton;
    place(mPBSaveAsCSV, "PBSaveAsCSV");
    return mPBSaveAsCSV;
}

void ResultsPage::CreateSeriesBoxes(const Placer &place)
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
        *b.field = new QCheckBox;
        place(*b.field, b.name);
        (*b.field)->setChecked(b.ticked);
        connect(*b.field, &QCheckBox::toggled, this, Guard([this] { SeriesBox_ValueChanged(); }));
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
    if (!table)
        return;
    mSpeedsGraph->ShowContent(SpeedsChartContent(*table, SeriesChecked()));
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
