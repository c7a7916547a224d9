#pragma once

#include "results/CaptureDecoder.h"
#include "view/WindowInterfaces.h"
#include "results/ResultSpeedTable.h"

class DialogPresenter;

// The capture results of one main window: its table (absent until the first
// capture) and the "Save to CSV" handler. A capture goes to the window's
// results page; the page keeps what it shows and redraws itself when its
// check boxes change. It reaches the window only through the interfaces given
// to it, which must outlive it; the CSV message box goes through the dialog
// presenter it is given.
class CaptureResultsController : public DatasetReceiver
{
public:
    CaptureResultsController(ResultsView &view, PageSelector &pages, ConsoleSink &console,
                             FileChooser &files, DialogPresenter &dialogs);
    CaptureResultsController(const CaptureResultsController &) = delete;
    CaptureResultsController &operator=(const CaptureResultsController &) = delete;

    // Decodes the received UTF-8 text first and changes nothing visible unless
    // the dataset is a good capture; then chart, list, the window's table and
    // the results page, in that order. Another dataset type only adds
    // "Received unknown Json dataset" to the console. Throws VandrelError (see
    // CaptureDecoder.h).
    void HandleJSONText(QByteArray jsonText) override;

    // "Save to CSV": asks for a file and writes table to it; no table or
    // cancel: nothing happens. A file that cannot be created or replaced gives
    // the message box "Unable to Overwrite or Create a new CSV file". Other
    // write failures throw VandrelError, leaving any old file as it was.
    void SaveCSVfile(const ResultSpeedTablePtr &table);

    const ResultSpeedTablePtr &ResultSpeedTable() const { return mTable; }

private:
    ResultsView &mView;
    PageSelector &mPages;
    ConsoleSink &mConsole;
    FileChooser &mFiles;
    DialogPresenter &mDialogs;
    ResultSpeedTablePtr mTable;
};
