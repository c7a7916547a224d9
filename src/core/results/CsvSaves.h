#pragma once

#include "results/ResultSpeedTable.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QObject;

// The CSV files being written, each on a thread of its own, so that a slow
// reader or a big capture never holds up the GUI thread. The application makes
// one and hands it to every window; before it quits it stops what still runs.
// Start, Stop and StopAll are called on one thread (the GUI thread).
class CsvSaves
{
public:
    enum class Outcome {
        Written,
        CannotCreate, // the file could not be created or replaced; nothing changed
        Failed,       // writing failed: error holds the VandrelError
        Stopped,      // Stop or StopAll came first: a file on disk is as it was
    };
    struct Result
    {
        Outcome outcome = Outcome::Written;
        QString reason;            // CannotCreate, Stopped: why
        std::exception_ptr error;  // Failed: what was raised
    };
    using Done = std::function<void(const Result &)>;
    class Save;

    CsvSaves();
    // Stops every save that runs.
    ~CsvSaves();
    CsvSaves(const CsvSaves &) = delete;
    CsvSaves &operator=(const CsvSaves &) = delete;

    // Starts writing table to path; it is only read, never copied. Null when
    // that file (whatever the path's spelling or links) is being written
    // already: never two writers on one target. done runs on receiver's thread
    // once the write has ended, unless receiver is gone by then; whoever owns
    // receiver stops its save before it goes.
    std::shared_ptr<Save> Start(const QString &path, std::shared_ptr<const ResultSpeedTableClass> table,
                                QObject *receiver, Done done);

    // Ends the save if it still runs and waits for its thread: a regular file
    // is then whole, the old one or (if it was already complete) the new one;
    // a stream stops at once, whatever its reader does.
    void Stop(const std::shared_ptr<Save> &save);
    void StopAll();

    // Saves started and not yet ended.
    int Running() const;

private:
    void Reap();

    std::vector<std::shared_ptr<Save>> mSaves;
};
