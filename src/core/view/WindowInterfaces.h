#pragma once

#include <QString>
#include <QByteArray>

#include <optional>

struct ChartContent;
struct SerialDeviceInfo;
struct SeriesSelection;

// Everything the core logic reaches a main window through. The window (or a
// test's fake) implements these; the logic gets them through its constructor.

// Where the core's user-visible text goes: the main window's console.
class ConsoleSink
{
public:
    virtual ~ConsoleSink() = default;
    // The text and the platform's line ending.
    virtual void StatusMessage(const QString &text) = 0;
    // A line received from the device, with a single line feed.
    virtual void AppendReceivedLine(const QString &line) = 0;
};

// The main window's page panel (PanelPages), seen from the logic that switches it.
class PageSelector
{
public:
    // Zero-based page indices of PanelPages.
    enum Page : int { ConsolePage = 0, CaptureResultsPage = 1, WiFiPage = 2 };

    virtual ~PageSelector() = default;
    virtual void SelectPage(int index) = 0;
};

// A status lamp as the link sees it: on (green) or off (red).
class LampStatus
{
public:
    virtual ~LampStatus() = default;
    virtual void SetStatus(bool on) = 0;
};

// The drop-down list a port chooser is built on: rows with a text and a tag,
// and a selected row (-1: none). The window implements it on its widget.
class PopupMenu
{
public:
    virtual ~PopupMenu() = default;
    virtual void RemoveAllRows() = 0;
    virtual void AddRow(const QString &text) = 0;
    // The index of the row added last.
    virtual int LastAddedIndex() const = 0;
    virtual int RowCount() const = 0;
    virtual QString RowText(int row) const = 0;
    virtual void SetRowTag(int row, const std::optional<SerialDeviceInfo> &tag) = 0;
    virtual std::optional<SerialDeviceInfo> RowTag(int row) const = 0;
    virtual int SelectedRowIndex() const = 0;
    // Must not report a selection change: only a user's choice connects.
    virtual void SetSelectedRowIndex(int row) = 0;
};

// Takes the JSON text of every dataset line a device link receives (the text
// after the line's first ">"). The window hands its CaptureResultsController
// to its link; the link calls it on the GUI thread, once per line, in arrival
// order. The text is UTF-8 and the receiver's to keep or change: a long
// capture's line is handed over, not copied.
class DatasetReceiver
{
public:
    virtual ~DatasetReceiver() = default;
    // Throws VandrelError when the text is not a dataset the program can
    // decode; whatever the window shows then stays as it was.
    virtual void HandleJSONUtf8(QByteArray jsonText) = 0;
};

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

// The modal save-file dialog, seen from the logic that asks for a file name.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // Shows the dialog (no file-type filter) and returns the chosen path, or an
    // empty string when the user cancels.
    virtual QString ChooseSaveFile(const QString &initialFolder, const QString &prompt,
                                   const QString &suggestedName, const QString &title) = 0;
};
