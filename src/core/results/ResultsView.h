#pragma once

#include "results/ResultsContent.h"

// What the capture-results page of a main window offers the results logic
// (CaptureResultsController). The list is not part of it: the window shows
// the controller's SpeedsListModel in its QTableView, so a new capture reaches
// the list as a model reset.
class ResultsView
{
public:
    virtual ~ResultsView() = default;

    // Replaces everything SpeedsGraph shows: series, x-axis labels, axis and
    // grid visibility. Called after each capture and each check-box change.
    virtual void ShowChart(const ChartContent &content) = 0;

    // The four series check boxes as they are now.
    virtual SeriesSelection SeriesChecked() const = 0;

    // Geometry for the one-time placement of list and chart, in whole pixels
    // of the page's content area.
    virtual int SpeedsListboxLeft() const = 0;
    virtual int ConnectButtonLeft() const = 0; // left edge of PBConnect
    virtual void SetSpeedsListboxWidth(int width) = 0;
    virtual void SetSpeedsGraphPlacement(int left, int width) = 0;
};
