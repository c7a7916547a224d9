#pragma once

#include "results/CaptureDecoder.h"
#include "results/CsvSaves.h"
#include "view/WindowInterfaces.h"
#include "results/ResultSpeedTable.h"

#include <QObject>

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
                             FileChooser &files, DialogPresenter &dialogs, CsvSaves &saves);
    // Stops a save that still runs (the old file stays).
    ~CaptureResultsController() override;
    CaptureResultsController(const CaptureResultsController &) = delete;
    CaptureResultsController &operator=(const CaptureResultsController &) = delete;

    // Decodes the received UTF-8 text first and changes nothing visible unless
    // the dataset is a good capture; then chart, list, the window's table and
    // the results page, in that order. Another dataset type only adds
    // "Received unknown Json dataset" to the console. Throws VandrelError (see
    // CaptureDecoder.h).
    void HandleJSONText(QByteArray jsonText) override;

    // "Save to CSV": asks for a file and starts writing table to it, off the
    // GUI thread; no table or cancel: nothing happens. While a save of this
    // window runs, or another window writes the chosen file, a second one is
    // refused with kSaveRunningMessage. The outcome comes on the GUI thread
    // when the write ends: a file that cannot be created or replaced gives the
    // message box "Unable to Overwrite or Create a new CSV file"; another
    // write failure goes to the unhandled-exception report, leaving any old
    // file as it was. A table with a short series throws VandrelError here.
    void SaveCSVfile(const ResultSpeedTablePtr &table);

    // A save started here has not ended yet.
    bool IsSaving() const { return mSave != nullptr; }

    const ResultSpeedTablePtr &ResultSpeedTable() const { return mTable; }

    static constexpr char kSaveRunningMessage[] =
        "The CSV file is still being saved. Try again once that save is done.";

private:
    ResultsView &mView;
    PageSelector &mPages;
    ConsoleSink &mConsole;
    FileChooser &mFiles;
    DialogPresenter &mDialogs;
    CsvSaves &mSaves;
    ResultSpeedTablePtr mTable;
    // Outcomes of saves arrive through it on the GUI thread.
    QObject mReceiver;
    std::shared_ptr<CsvSaves::Save> mSave;

    void SaveEnded(const QString &path, const CsvSaves::Result &result);
};
