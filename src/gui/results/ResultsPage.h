#pragma once

#include "results/ResultSpeedTable.h"
#include "results/ResultsContent.h"
#include "results/SpeedsListModel.h"
#include "view/WindowInterfaces.h"

#include <QFont>
#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;
class SpeedsChart;
class SpeedsListbox;

// The capture-results page of a main window: the list, the chart, "Save to CSV" and the
// four series check boxes. It shows the capture it is given and keeps it, so a change of a
// box redraws the chart from that capture without asking anyone else.
//
// The window makes the page's controls when its creation order reaches each of them and
// places them where its layout has them (the place function); the page sets them up, and
// binds the boxes to itself once each is set up and placed. A control the layout puts past
// the page panel's edge (the chart, the boxes) the window stands in its content area over
// the page, shown with the page only: the page still sets it up and binds it, and it goes
// when the window goes.
class ResultsPage : public QWidget, public ResultsView
{
    Q_OBJECT
public:
    using Placer = std::function<void(QWidget *control, const char *name)>;

    explicit ResultsPage(QWidget *parent = nullptr);

    SpeedsChart *CreateSpeedsGraph(const Placer &place);
    ::SpeedsListbox *CreateSpeedsListbox(const Placer &place, const QFont &font = QFont());
    QPushButton *CreatePBSaveAsCSV(const Placer &place);
    // CBIntervalSpeed, CBIntervalAccel, CBOverallAccel, CBOverallSpeed, in this order.
    void CreateSeriesBoxes(const Placer &place);

    SpeedsChart *SpeedsGraph() const { return mSpeedsGraph; }
    ::SpeedsListbox *SpeedsListbox() const { return mSpeedsListbox; }
    QPushButton *PBSaveAsCSV() const { return mPBSaveAsCSV; }
    QCheckBox *CBIntervalSpeed() const { return mCBIntervalSpeed; }
    QCheckBox *CBIntervalAccel() const { return mCBIntervalAccel; }
    QCheckBox *CBOverallAccel() const { return mCBOverallAccel; }
    QCheckBox *CBOverallSpeed() const { return mCBOverallSpeed; }

    // The four boxes as they are now.
    SeriesSelection SeriesChecked() const;

    // ResultsView
    void LoadSpeedsGraph(const ResultSpeedTablePtr &table) override;
    void LoadSpeedsListbox(const ResultSpeedTablePtr &table) override;

signals:
    // A box was ticked or unticked. The page redraws its chart from it.
    void SeriesCheckedChanged(SeriesSelection ticked);

private:
    // One body for all four boxes.
    void SeriesBox_ValueChanged();

    SpeedsListModel mListModel;
    // The capture the chart shows; none before the first.
    ResultSpeedTablePtr mShown;

    SpeedsChart *mSpeedsGraph = nullptr;
    ::SpeedsListbox *mSpeedsListbox = nullptr;
    QPushButton *mPBSaveAsCSV = nullptr;
    QCheckBox *mCBIntervalSpeed = nullptr;
    QCheckBox *mCBIntervalAccel = nullptr;
    QCheckBox *mCBOverallAccel = nullptr;
    QCheckBox *mCBOverallSpeed = nullptr;
};
