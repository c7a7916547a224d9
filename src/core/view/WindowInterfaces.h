#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class ResultSpeedTableClass;
struct SerialDeviceInfo;

// Everything the core logic reaches a main window through. The window's own
// widgets implement these (the console, the page panel, the results page), or
// a test's fakes; the logic gets them through its constructor.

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
    virtual void HandleJSONText(QByteArray jsonText) = 0;
};

// The capture-results page of a main window as the results logic
// (CaptureResultsController) sees it: it shows a capture in its chart, with
// the series its own check boxes tick, and in its list.
class ResultsView
{
public:
    virtual ~ResultsView() = default;

    // Rebuilds SpeedsGraph from table and the ticked check boxes, and keeps the
    // table for later changes of the boxes; no table: no change.
    virtual void LoadSpeedsGraph(const std::shared_ptr<const ResultSpeedTableClass> &table) = 0;
    // Shows table in SpeedsListbox.
    virtual void LoadSpeedsListbox(const std::shared_ptr<const ResultSpeedTableClass> &table) = 0;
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
