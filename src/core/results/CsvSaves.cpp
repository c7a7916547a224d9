/*
 * Runs each CSV write on a thread of its own and keeps a record of the saves for the GUI thread.
 * Each Save holds a resolved target path, a stop signal, an ended flag set by its worker, and the
 * thread itself. Start reaps ended saves, refuses a target that is still being written, and
 * launches a worker that writes, marks itself ended, and queues done onto the receiver. Stop,
 * StopAll and Reap are the only places that join threads and drop saves.
 */
#include "results/CsvSaves.h"

#include "log/CheckedSaveFile.h"
#include "results/CsvExport.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <thread>

class CsvSaves::Save
{
public:
    QString target;
    CheckedSaveFile::StopSignal stop;
    // Written by the worker and read on the GUI thread. A save counts as running until this flag
    // is set.
    std::atomic<bool> ended{false};
    std::thread thread;
};

namespace {

// One name per file: links and "." or ".." resolved, also for a file that is
// not there yet.
QString TargetOf(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // A canonical path is empty for a file that does not exist yet. In that case the folder is
    // resolved and the file name appended; if the folder is missing too, the cleaned absolute path
    // is used.
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : QDir(folder).filePath(info.fileName());
}

CsvSaves::Result Write(const QString &path, const ResultSpeedTableClass &table,
                       const CheckedSaveFile::StopSignal &stop)
{
    CsvSaves::Result result;
    try {
        const CsvExport::WriteOutcome written = CsvExport::WriteCSVFile(path, table, &stop);
        switch (written.result) {
        case CsvExport::WriteResult::Written: result.outcome = CsvSaves::Outcome::Written; break;
        case CsvExport::WriteResult::CannotCreate: result.outcome = CsvSaves::Outcome::CannotCreate; break;
        case CsvExport::WriteResult::Stopped: result.outcome = CsvSaves::Outcome::Stopped; break;
        }
        result.reason = written.reason;
    } catch (...) {
        result.outcome = CsvSaves::Outcome::Failed;
        result.error = std::current_exception();
    }
    return result;
}

} // namespace

CsvSaves::CsvSaves() = default;

CsvSaves::~CsvSaves()
{
    StopAll();
}

std::shared_ptr<CsvSaves::Save> CsvSaves::Start(const QString &path,
                                                 std::shared_ptr<const ResultSpeedTableClass> table,
                                                 QObject *receiver, Done done)
{
    // Joins and frees finished workers first, so that mSaves does not keep growing.
    Reap();
    const QString target = TargetOf(path);
    for (const std::shared_ptr<Save> &save : mSaves) {
        if (!save->ended.load() && save->target == target)
            return nullptr;
    }
    auto save = std::make_shared<Save>();
    save->target = target;
    Save *const raw = save.get();
    // The thread holds the table, shared and only read, and the save, which
    // outlives it: Stop, StopAll and Reap join before a save goes.
    raw->thread = std::thread([raw, path, table = std::move(table), receiver, done = std::move(done)] {
        const Result result = Write(path, *table, raw->stop);
        // The flag is set before done is posted, so once done runs the save no longer counts in
        // Running.
        raw->ended.store(true);
        QMetaObject::invokeMethod(receiver, [done, result] { done(result); }, Qt::QueuedConnection);
    });
    mSaves.push_back(save);
    return save;
}

void CsvSaves::Stop(const std::shared_ptr<Save> &save)
{
    if (!save)
        return;
    save->stop.Request();
    if (save->thread.joinable())
        save->thread.join();
    Reap();
}

void CsvSaves::StopAll()
{
    // All stops are requested before any join, so the writes wind down together instead of one
    // after another.
    for (const std::shared_ptr<Save> &save : mSaves)
        save->stop.Request();
    for (const std::shared_ptr<Save> &save : mSaves) {
        if (save->thread.joinable())
            save->thread.join();
    }
    mSaves.clear();
}

int CsvSaves::Running() const
{
    int running = 0;
    for (const std::shared_ptr<Save> &save : mSaves)
        running += save->ended.load() ? 0 : 1;
    return running;
}

void CsvSaves::Reap()
{
    // Only ended saves are removed. Their workers have already posted done, so the join waits at
    // most for the thread to return.
    std::erase_if(mSaves, [](const std::shared_ptr<Save> &save) {
        if (!save->ended.load())
            return false;
        if (save->thread.joinable())
            save->thread.join();
        return true;
    });
}
