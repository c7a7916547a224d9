#include "results/CaptureResultsController.h"

#include "log/Dialogs.h"
#include "results/CaptureDecoder.h"
#include "results/CsvExport.h"
#include "results/ResultsContent.h"

#include <QStandardPaths>

CaptureResultsController::CaptureResultsController(ResultsView &view, PageSelector &pages,
                                                   ConsoleSink &console, FileChooser &files,
                                                   DialogPresenter &dialogs)
    : mView(view), mPages(pages), mConsole(console), mFiles(files), mDialogs(dialogs)
{
}

void CaptureResultsController::HandleJSONText(const QString &jsonText)
{
    Show(DecodeCaptureDataset(jsonText));
}

void CaptureResultsController::HandleJSONUtf8(QByteArray jsonText)
{
    Show(DecodeCaptureDataset(std::move(jsonText)));
}

void CaptureResultsController::Show(CaptureDecodeResult decoded)
{
    // Everything that can fail has happened, before the window changes.
    if (!decoded.isCapture()) {
        mConsole.StatusMessage(QStringLiteral("Received unknown Json dataset"));
        return;
    }
    LoadSpeedsGraph(decoded.table);
    LoadSpeedsListbox(decoded.table);
    mTable = std::move(decoded.table);
    mPages.SelectPage(PageSelector::CaptureResultsPage);
}

void CaptureResultsController::LoadSpeedsGraph(const ResultSpeedTablePtr &table)
{
    if (!table)
        return;
    mView.ShowChart(SpeedsChartContent(*table, mView.SeriesChecked()));
}

void CaptureResultsController::LoadSpeedsListbox(const ResultSpeedTablePtr &table)
{
    mListModel.SetTable(table);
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

void CaptureResultsController::AdjustGraphNListbox()
{
    const ListChartPlacement placement =
        PlaceListAndChart(mView.SpeedsListboxLeft(), mView.ConnectButtonLeft(), SpeedsListModel::ColumnCount);
    mView.SetSpeedsListboxWidth(placement.listWidth);
    mView.SetSpeedsGraphPlacement(placement.chartLeft, placement.chartWidth);
}
