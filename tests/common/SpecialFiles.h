#pragma once

// Paths that are not regular files, for the tests of what a save or a read does
// with them: named pipes with a reader on the far end, device nodes of the
// test's own, and a way to run an action that might block for ever (opening a
// pipe nobody writes to) or read for ever (a zero device) without taking the
// test run with it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace SpecialFiles {

inline QByteArray Native(const QString &path) { return QFile::encodeName(path); }

// What path names, in words: "regular file", "named pipe", "character device",
// "folder", "symlink" (only with follow false), "other" or "missing".
inline QString TypeOf(const QString &path, bool follow = true)
{
    struct stat s;
    const int r = follow ? ::stat(Native(path).constData(), &s) : ::lstat(Native(path).constData(), &s);
    if (r != 0)
        return QStringLiteral("missing");
    switch (s.st_mode & S_IFMT) {
    case S_IFREG: return QStringLiteral("regular file");
    case S_IFIFO: return QStringLiteral("named pipe");
    case S_IFCHR: return QStringLiteral("character device");
    case S_IFDIR: return QStringLiteral("folder");
    case S_IFLNK: return QStringLiteral("symlink");
    default: return QStringLiteral("other");
    }
}

inline bool MakeFifo(const QString &path) { return ::mkfifo(Native(path).constData(), 0600) == 0; }

// A character device node of the test's own (major, minor as in /dev), so that
// nothing the test does can touch the system's. Empty on success, else why not.
inline QString MakeCharDevice(const QString &path, unsigned major, unsigned minor)
{
    if (::mknod(Native(path).constData(), S_IFCHR | 0600, makedev(major, minor)) == 0)
        return QString();
    const int error = errno;
    return QStringLiteral("cannot make a device node (%1)%2")
        .arg(QString::fromLocal8Bit(std::strerror(error)),
             error == EPERM ? QStringLiteral("; that needs root") : QString());
}

// The read end of a named pipe, opened at once so that a writer finds a reader,
// and a thread that collects what arrives. It reads everything until the writer
// closes, or, with a limit, closes its end after that many bytes (a reader that
// goes away); with limit 0 it holds the end open and takes nothing.
class FifoReader
{
public:
    explicit FifoReader(const QString &path, qint64 limit = -1) : mLimit(limit)
    {
        mFd = ::open(Native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (mFd < 0 || ::pipe2(mStop, O_CLOEXEC) != 0)
            return;
        mOpened = true;
        mThread = std::thread([this] { Run(); });
    }
    ~FifoReader() { finish(); }
    FifoReader(const FifoReader &) = delete;
    FifoReader &operator=(const FifoReader &) = delete;

    bool isOpen() const { return mOpened; }

    // Takes what is still in the pipe and ends the thread; the bytes read.
    QByteArray finish()
    {
        if (mThread.joinable()) {
            const char byte = 0;
            [[maybe_unused]] const ssize_t n = ::write(mStop[1], &byte, 1);
            mThread.join();
        }
        for (int *fd : {&mFd, &mStop[0], &mStop[1]}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
        return mBytes;
    }
    // The writer closed its end (rather than the test stopping the reader).
    bool sawEnd() const { return mSawEnd; }

private:
    // False once the reader is done with the pipe.
    bool Drain()
    {
        char buffer[65536];
        for (;;) {
            qint64 room = sizeof buffer;
            if (mLimit >= 0)
                room = std::min<qint64>(room, mLimit - mBytes.size());
            if (room == 0) {
                ::close(mFd); // goes away: the writer's next write fails
                mFd = -1;
                return false;
            }
            const ssize_t n = ::read(mFd, buffer, size_t(room));
            if (n > 0) {
                mBytes.append(buffer, n);
            } else if (n == 0) {
                mSawEnd = true;
                return false;
            } else {
                return errno == EAGAIN || errno == EINTR;
            }
        }
    }

    void Run()
    {
        for (;;) {
            pollfd fds[2] = {{mFd, short(mLimit == 0 ? 0 : POLLIN), 0}, {mStop[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[1].revents) {
                if (mLimit != 0)
                    Drain();
                return;
            }
            // POLLHUP only once a writer has come and gone.
            if (fds[0].revents && !Drain())
                return;
        }
    }

    int mFd = -1;
    int mStop[2] = {-1, -1};
    qint64 mLimit;
    QByteArray mBytes;
    bool mSawEnd = false;
    bool mOpened = false;
    std::thread mThread;
};

// Runs action in a child process and waits for the child to end, for at most
// timeoutMs. A child still running then is killed. True when the child ended by
// itself with status 0 (the action returned); an action that throws gives status 3.
inline bool EndsInChild(const std::function<void()> &action, int timeoutMs, QString *why = nullptr)
{
    const pid_t pid = ::fork();
    if (pid < 0) {
        if (why)
            *why = QStringLiteral("fork failed");
        return false;
    }
    if (pid == 0) {
        try {
            action();
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    // Without a process descriptor to wait on, the child is not waited for at all.
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    bool ended = false;
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        int r;
        do
            r = ::poll(&p, 1, timeoutMs);
        while (r < 0 && errno == EINTR);
        ended = r > 0;
        ::close(pidfd);
    }
    if (!ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (why) {
        if (pidfd < 0)
            *why = QStringLiteral("cannot wait for the child: no process descriptor");
        else if (!ended)
            *why = QStringLiteral("still running after %1 ms").arg(timeoutMs);
        else if (WIFSIGNALED(status))
            *why = QStringLiteral("died of signal %1").arg(WTERMSIG(status));
        else
            *why = QStringLiteral("ended with status %1").arg(WEXITSTATUS(status));
    }
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace SpecialFiles
