#include "results/CaptureResultsController.h"

#include "view/WindowInterfaces.h"
#include "log/Dialogs.h"
#include "view/WindowInterfaces.h"
#include "results/CaptureDecoder.h"
#include "results/CsvExport.h"
#include "view/WindowInterfaces.h"

#include <QStandardPaths>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A long capture's decode allocates blocks of tens of megabytes and grows six
// series by reallocation. Once glibc has raised its mmap threshold (it does so
// on freeing a mapped block, up to 32 MB), those come from the heap, where
// growth copies and what is freed stays resident; mapped, every block goes
// back when freed. Afterwards the raised threshold returns, so that the
// chart's copies on each redraw keep reusing heap memory instead of faulting
// in fresh pages.
template <typename F>
CaptureDecodeResult Decode(F decode)
{
#ifdef __GLIBC__
    struct MappedLargeBlocks
    {
        MappedLargeBlocks() { mallopt(M_MMAP_THRESHOLD, 128 * 1024); }
        ~MappedLargeBlocks() { mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); }
    } mapped;
#endif
    return decode();
}

} // namespace

CaptureResultsController::CaptureResultsController(ResultsView &view, PageSelector &pages,
                                                   ConsoleSink &console, FileChooser &files,
                                                   DialogPresenter &dialogs)
    : mView(view), mPages(pages), mConsole(console), mFiles(files), mDialogs(dialogs)
{
}

void CaptureResultsController::HandleJSONText(QByteArray jsonText)
{
    CaptureDecodeResult decoded = Decode([&] { return DecodeCaptureDataset(std::move(jsonText)); });
    // Everything that can fail has happened, before the window changes.
    if (!decoded.isCapture()) {
        mConsole.StatusMessage(QStringLiteral("Received unknown Json dataset"));
        return;
    }
    mView.LoadSpeedsGraph(decoded.table);
    mView.LoadSpeedsListbox(decoded.table);
    mTable = std::move(decoded.table);
    mPages.SelectPage(PageSelector::CaptureResultsPage);
}

void CaptureResultsController::SaveCSVfile(const ResultSpeedTablePtr &table)
{
    if (!table)
        return;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = mFiles.ChooseSaveFile(documents, QStringLiteral("Choose file name and location"),
                                               QStringLiteral("Vandrel Data.csv"),
                                               QStringLiteral("Saving a CSV file"));
    if (path.isEmpty())
        return;
    if (CsvExport::WriteCSVFile(path, *table) == CsvExport::WriteResult::CannotCreate)
        mDialogs.ShowMessageBox(QStringLiteral("Unable to Overwrite or Create a new CSV file"));
}
