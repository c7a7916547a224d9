#include "results/CaptureResultsController.h"

#include "log/Dialogs.h"
#include "results/CaptureDecoder.h"
#include "results/CsvExport.h"
#include "view/WindowInterfaces.h"

#include <QStandardPaths>

CaptureResultsController::CaptureResultsController(ResultsView &view, PageSelector &pages,
                                                   ConsoleSink &console, FileChooser &files,
                                                   DialogPresenter &dialogs)
    : mView(view), mPages(pages), mConsole(console), mFiles(files), mDialogs(dialogs)
{
}

void CaptureResultsController::HandleJSONText(QByteArray jsonText)
{
    CaptureDecodeResult decoded = DecodeCaptureDataset(std::move(jsonText));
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
