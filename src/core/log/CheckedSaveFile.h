#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <atomic>

// Checks for writing through QSaveFile. On Qt 6.4, commit() renames the new file
// over the old one even when flushing its buffered tail failed (a full disk), so
// the old file would be replaced by an empty or cut-off one. With every write
// and the final flush checked, a save either completes or leaves the old file
// as it was.
//
// After a failure, file.errorString() gives the reason; do not commit then. The
// temporary file goes when the QSaveFile is destroyed.
namespace CheckedSaveFile {

// Opens for writing without Qt's write buffer: each write reaches the file at
// once, so a failure is seen where it happens and with its reason.
bool Open(QSaveFile &file);

// Writes every byte; false when any was refused. A short write is followed up,
// so that a real failure shows with its reason instead of being lost.
bool WriteAll(QSaveFile &file, const char *data, qint64 size);
inline bool WriteAll(QSaveFile &file, const QByteArray &bytes)
{
    return WriteAll(file, bytes.constData(), bytes.size());
}

// Flushes anything still buffered and only then commits. False when either
// failed; file.error() is QFileDevice::RenameError when the complete new file
// could not take the old one's place.
bool Commit(QSaveFile &file);

// Lets another thread end a write that runs, e.g. when the program quits
// during a save. Output's writes then fail at once with "the save was
// stopped", also while they wait for a slow reader, and a stopped regular file
// is never committed.
class StopSignal
{
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal &) = delete;
    StopSignal &operator=(const StopSignal &) = delete;

    // Any thread, any number of times.
    void Request();
    bool Requested() const { return mRequested.load(std::memory_order_acquire); }
    // Readable once requested (-1 where there is none): a wait can watch it.
    int WaitHandle() const { return mWake[0]; }

private:
    std::atomic<bool> mRequested{false};
    int mWake[2] = {-1, -1};
};

// A whole file written to a path a user chose. A regular file (followed through
// symlinks, which stay) or a path with nothing there yet gets the checked
// QSaveFile replace above. Anything else there, a named pipe or a device or a
// symlink to one, is written into directly as a stream, the way any program
// writes to it: renaming over it would put a plain file in its place.
//
// A stream has no old content to keep, so a failure there leaves what was
// already written. A named pipe that nobody reads cannot be opened, and one
// whose reader stops taking data for kStallSeconds fails the write: the
// calling thread never waits on a pipe for ever. A reader that goes away is a
// write failure ("Broken pipe"), not a SIGPIPE that ends the program.
class Output
{
public:
    static constexpr int kStallSeconds = 10;

    // stop, when given, must outlive the Output.
    explicit Output(const QString &path, const StopSignal *stop = nullptr);
    ~Output();
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    bool Open();
    bool WriteAll(const char *data, qint64 size);
    // Completes the file; for a stream, closes it.
    bool Commit();

    // After a failure: why.
    QString errorString() const;
    // Commit failed only because the complete new file could not take the
    // old one's place (the old one is as it was).
    bool ReplaceRefused() const;
    // The failure came from a stop request.
    bool WasStopped() const;

private:
    bool Fail(const QString &reason);
    bool Stopped();

    QString mPath;
    const StopSignal *mStop;
    QSaveFile mFile;
    int mFd = -1;
    QString mError;
};

} // namespace CheckedSaveFile
