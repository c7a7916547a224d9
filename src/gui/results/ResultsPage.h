#pragma once

#include "results/ResultSpeedTable.h"
#include "results/ResultsContent.h"
#include "results/SpeedsListModel.h"
#include "view/WindowInterfaces.h"

#include <QFont>
#include <QList>
#include <QWidget>

class AnchorLayout;
class QCheckBox;
class QPushButton;
class SpeedsChart;
class SpeedsListbox;

// The capture-results page of a main window: the list, the chart, "Save to CSV" and the
// four series check boxes. It shows the capture it is given and keeps it, so a change of a
// box redraws the chart from that capture without asking anyone else; "Save to CSV" it
// reports with its own signal.
//
// The page places its controls itself, where the window's layout has them, through the
// anchor layout of the area it stands in; the window makes each when its creation order
// reaches it. The chart and the boxes stand past the page panel's edge, where the panel
// would cut them: the page stands them in the area over itself, shown with the page only,
// keeps the boxes spread under the chart whenever the area is resized, and they go when
// the area goes.
class ResultsPage : public QWidget, public ResultsView
{
    Q_OBJECT
public:
    // `anchors` places controls in the window's content area and must outlive the page.
    explicit ResultsPage(AnchorLayout &anchors, QWidget *parent = nullptr);

    SpeedsChart *CreateSpeedsGraph();
    ::SpeedsListbox *CreateSpeedsListbox(const QFont &font = QFont());
    QPushButton *CreatePBSaveAsCSV();
    // CBIntervalSpeed, CBIntervalAccel, CBOverallAccel, CBOverallSpeed, in this order.
    void CreateSeriesBoxes();

    // The list opens: its columns shared out, the chart beside it, ending 15 pixels
    // before `chartEnd` (the left edge of Connect, in the area's coordinates).
    void SpeedsListbox_Opening(int chartEnd);

    SpeedsChart *SpeedsGraph() const { return mSpeedsGraph; }
    ::SpeedsListbox *SpeedsListbox() const { return mSpeedsListbox; }
    QPushButton *PBSaveAsCSV() const { return mPBSaveAsCSV; }
    QCheckBox *CBIntervalSpeed() const { return mCBIntervalSpeed; }
    QCheckBox *CBIntervalAccel() const { return mCBIntervalAccel; }
    QCheckBox *CBOverallAccel() const { return mCBOverallAccel; }
    QCheckBox *CBOverallSpeed() const { return mCBOverallSpeed; }
    // The controls that take the focus, in the layout's Tab order.
    QList<QWidget *> TabOrder() const;

    // The four boxes as they are now.
    SeriesSelection SeriesChecked() const;

    // ResultsView
    void LoadSpeedsGraph(const ResultSpeedTablePtr &table) override;
    void LoadSpeedsListbox(const ResultSpeedTablePtr &table) override;

signals:
    // A box was ticked or unticked. The page redraws its chart from it.
    void SeriesCheckedChanged(SeriesSelection ticked);
    // "Save to CSV" was pressed.
    void SaveAsCSVPressed();

private:
    void Place(QWidget *control, const char *name);
    // One body for all four boxes.
    void SeriesBox_ValueChanged();
    void AdjustGraphNListbox(int chartEnd);
    // Spreads the boxes evenly under the chart, and where they would not fit there apart,
    // lets them take the room their texts need between "Save to CSV" and the window's edge;
    // runs on every resize of the area.
    void AdjustCBPositions();

    AnchorLayout &mAnchors;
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
