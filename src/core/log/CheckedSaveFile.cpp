#include "log/CheckedSaveFile.h"

#include "log/FileKind.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace CheckedSaveFile {

bool Open(QSaveFile &file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool WriteAll(QSaveFile &file, const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.write(data + done, size - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool Commit(QSaveFile &file)
{
    // commit() would ignore a failed flush of the buffered tail.
    if (!file.flush())
        return false;
    return file.commit();
}

#ifdef Q_OS_UNIX

StopSignal::StopSignal()
{
    if (::pipe2(mWake, O_CLOEXEC | O_NONBLOCK) != 0)
        mWake[0] = mWake[1] = -1;
}

StopSignal::~StopSignal()
{
    for (int fd : mWake) {
        if (fd >= 0)
            ::close(fd);
    }
}

void StopSignal::Request()
{
    if (mRequested.exchange(true, std::memory_order_acq_rel))
        return;
    if (mWake[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = ::write(mWake[1], &byte, 1);
    }
}

namespace {

QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Keeps SIGPIPE from this thread while it writes to a stream: a reader that
// went away then shows as EPIPE. The process's own handling of the signal is
// not touched, and a SIGPIPE that was pending before is left pending.
class SigPipeHeld
{
public:
    SigPipeHeld()
    {
        sigemptyset(&mPipe);
        sigaddset(&mPipe, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        mWasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &mPipe, &mOld);
    }
    ~SigPipeHeld()
    {
        if (mRaised && !mWasPending) {
            // The write raised one for this thread; take it before unblocking.
            const timespec now = {0, 0};
            while (sigtimedwait(&mPipe, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &mOld, nullptr);
    }
    void Raised() { mRaised = true; }

private:
    sigset_t mPipe;
    sigset_t mOld;
    bool mWasPending = false;
    bool mRaised = false;
};

} // namespace

Output::Output(const QString &path, const StopSignal *stop) : mPath(path), mStop(stop), mFile(path)
{
}

Output::~Output()
{
    if (mFd >= 0)
        ::close(mFd);
}

bool Output::Fail(const QString &reason)
{
    mError = reason;
    return false;
}

bool Output::Open()
{
    if (Stopped())
        return false;
    const FileKind::Kind kind = FileKind::At(mPath);
    if (kind == FileKind::Kind::Other || kind == FileKind::Kind::Unknown) {
        // No O_CREAT: this only ever opens what is there. Non-blocking, so that
        // a pipe without a reader fails at once instead of waiting for one.
        const QByteArray native = QFile::encodeName(mPath);
        const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            const int error = errno;
            struct stat s;
            if (error == ENXIO && ::stat(native.constData(), &s) == 0 && S_ISFIFO(s.st_mode))
                return Fail(QStringLiteral("no program is reading from the named pipe"));
            return Fail(ErrnoText(error));
        }
        struct stat s;
        if (::fstat(fd, &s) == 0 && !S_ISREG(s.st_mode) && !S_ISDIR(s.st_mode)) {
            mFd = fd;
            return true;
        }
        // A file took the pipe's place meanwhile: it gets the file's treatment.
        ::close(fd);
    }
    if (!CheckedSaveFile::Open(mFile))
        return Fail(mFile.errorString());
    return true;
}

bool Output::WriteAll(const char *data, qint64 size)
{
    if (Stopped())
        return false;
    if (mFd < 0) {
        if (!CheckedSaveFile::WriteAll(mFile, data, size))
            return Fail(mFile.errorString());
        return true;
    }

    SigPipeHeld held;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(mFd, data + done, size_t(size - done));
        if (n > 0) {
            done += n;
            continue;
        }
        const int error = n < 0 ? errno : EIO;
        if (error == EINTR)
            continue;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            // The reader is behind: wait until it takes something, for a while,
            // or until the save is stopped.
            pollfd p[2] = {{mFd, POLLOUT, 0}, {mStop ? mStop->WaitHandle() : -1, POLLIN, 0}};
            const int r = ::poll(p, 2, kStallSeconds * 1000);
            if (r == 0)
                return Fail(QStringLiteral("the reader took no data for %1 seconds").arg(kStallSeconds));
            if (r < 0 && errno != EINTR)
                return Fail(ErrnoText(errno));
            if (Stopped())
                return false;
            continue; // writable, or an error the next write reports
        }
        if (error == EPIPE)
            held.Raised();
        return Fail(ErrnoText(error));
    }
    return true;
}

bool Output::Commit()
{
    // A stopped file is not completed: the old one stays.
    if (Stopped())
        return false;
    if (mFd < 0) {
        if (!CheckedSaveFile::Commit(mFile))
            return Fail(mFile.errorString());
        return true;
    }
    const int fd = mFd;
    mFd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        return Fail(ErrnoText(errno));
    return true;
}

#else

StopSignal::StopSignal() = default;
StopSignal::~StopSignal() = default;

void StopSignal::Request()
{
    mRequested.store(true, std::memory_order_release);
}

Output::Output(const QString &path, const StopSignal *stop) : mPath(path), mStop(stop), mFile(path)
{
}

Output::~Output() = default;

bool Output::Fail(const QString &reason)
{
    mError = reason;
    return false;
}

bool Output::Open()
{
    return !Stopped() && (CheckedSaveFile::Open(mFile) || Fail(mFile.errorString()));
}

bool Output::WriteAll(const char *data, qint64 size)
{
    return !Stopped() && (CheckedSaveFile::WriteAll(mFile, data, size) || Fail(mFile.errorString()));
}

bool Output::Commit()
{
    return !Stopped() && (CheckedSaveFile::Commit(mFile) || Fail(mFile.errorString()));
}

#endif

bool Output::Stopped()
{
    if (!mStop || !mStop->Requested())
        return false;
    Fail(QStringLiteral("the save was stopped"));
    return true;
}

bool Output::WasStopped() const
{
    return mStop && mStop->Requested();
}

QString Output::errorString() const
{
    return mError;
}

bool Output::ReplaceRefused() const
{
    return mFd < 0 && mFile.error() == QFileDevice::RenameError;
}

} // namespace CheckedSaveFile
