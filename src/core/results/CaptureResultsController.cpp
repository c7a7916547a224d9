#include "results/CaptureResultsController.h"

#include "log/Dialogs.h"
#include "log/FileKind.h"
#include "log/HandlerGuard.h"
#include "log/Trace.h"
#include "log/Warnings.h"
#include "results/CaptureDecoder.h"
#include "results/CsvExport.h"
#include "view/WindowInterfaces.h"

#include <QDir>
#include <QStandardPaths>

CaptureResultsController::CaptureResultsController(ResultsView &view, PageSelector &pages,
                                                   ConsoleSink &console, FileChooser &files,
                                                   DialogPresenter &dialogs, CsvSaves &saves)
    : mView(view), mPages(pages), mConsole(console), mFiles(files), mDialogs(dialogs), mSaves(saves)
{
}

CaptureResultsController::~CaptureResultsController()
{
    mSaves.Stop(mSave);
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
    if (mSave) {
        mDialogs.ShowMessageBox(QString::fromLatin1(kSaveRunningMessage));
        return;
    }
    // Without a Documents folder the dialog starts at home, so that the offered
    // name is one that saves.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || FileKind::At(folder) != FileKind::Kind::Folder)
        folder = QDir::homePath();
    const QString path = mFiles.ChooseSaveFile(folder, QStringLiteral("Choose file name and location"),
                                               QStringLiteral("Vandrel Data.csv"),
                                               QStringLiteral("Saving a CSV file"));
    if (path.isEmpty())
        return;
    CsvExport::CheckSeriesLengths(*table);
    // The receiver goes with this controller, and the save is stopped before:
    // an outcome is never delivered to a controller that is gone.
    std::shared_ptr<CsvSaves::Save> save =
        mSaves.Start(path, table, &mReceiver, [this, path](const CsvSaves::Result &result) {
            Guarded([&] { SaveEnded(path, result); });
        });
    if (!save) {
        mDialogs.ShowMessageBox(QString::fromLatin1(kSaveRunningMessage));
        return;
    }
    mSave = std::move(save);
}

void CaptureResultsController::SaveEnded(const QString &path, const CsvSaves::Result &result)
{
    mSave.reset();
    switch (result.outcome) {
    case CsvSaves::Outcome::Written:
        break;
    case CsvSaves::Outcome::CannotCreate:
        // The box says only that it failed; the trace keeps why.
        ShowWarning(CsvExport::CannotCreateWarning(path, result.reason));
        mDialogs.ShowMessageBox(QStringLiteral("Unable to Overwrite or Create a new CSV file"));
        break;
    case CsvSaves::Outcome::Failed:
        std::rethrow_exception(result.error);
    case CsvSaves::Outcome::Stopped:
        LogMsg(QStringLiteral("CSV export: the save of ") + path + QStringLiteral(" was stopped"), 0xFFFF);
        break;
    }
}
