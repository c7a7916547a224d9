#pragma once

#include "results/CaptureDecoder.h"
#include "view/WindowInterfaces.h"
#include "results/ResultSpeedTable.h"
#include "results/SpeedsListModel.h"

class DialogPresenter;

// The capture results of one main window: its table (absent until the first
// capture), the list model its QTableView shows, and the handlers of the
// capture-results page. It reaches the window only through the interfaces
// given to it, which must outlive it; the CSV message box goes through the
// dialog presenter it is given.
class CaptureResultsController : public DatasetReceiver
{
public:
    CaptureResultsController(ResultsView &view, PageSelector &pages, ConsoleSink &console,
                             FileChooser &files, DialogPresenter &dialogs);
    CaptureResultsController(const CaptureResultsController &) = delete;
    CaptureResultsController &operator=(const CaptureResultsController &) = delete;

    // Decodes first and changes nothing visible unless the dataset is a good
    // capture; then chart, list, the window's table and the results page, in
    // that order. Another dataset type only adds "Received unknown Json
    // dataset" to the console. Throws VandrelError (see CaptureDecoder.h).
    void HandleJSONText(const QString &jsonText);
    // The same for the text as UTF-8.
    void HandleJSONUtf8(QByteArray jsonText) override;

    // Rebuilds the chart from table and the ticked check boxes; no table: no change.
    void LoadSpeedsGraph(const ResultSpeedTablePtr &table);
    // Shows table in the list (a model reset).
    void LoadSpeedsListbox(const ResultSpeedTablePtr &table);

    // Shared handler of the four series check boxes.
    void SeriesCheckBoxesChanged() { LoadSpeedsGraph(mTable); }

    // "Save to CSV": asks for a file and writes table to it; no table or
    // cancel: nothing happens. A file that cannot be created or replaced gives
    // the message box "Unable to Overwrite or Create a new CSV file". Other
    // write failures throw VandrelError, leaving any old file as it was.
    void SaveCSVfile(const ResultSpeedTablePtr &table);
    void SaveCSVfile() { SaveCSVfile(mTable); }

    // Once, when the list opens: list width and chart placement.
    void AdjustGraphNListbox();

    const ResultSpeedTablePtr &ResultSpeedTable() const { return mTable; }
    SpeedsListModel *ListModel() { return &mListModel; }
    const SpeedsListModel *ListModel() const { return &mListModel; }

private:
    void Show(CaptureDecodeResult decoded);

    ResultsView &mView;
    PageSelector &mPages;
    ConsoleSink &mConsole;
    FileChooser &mFiles;
    DialogPresenter &mDialogs;
    SpeedsListModel mListModel;
    ResultSpeedTablePtr mTable;
};
