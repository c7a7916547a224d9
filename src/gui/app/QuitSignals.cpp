/*
 * A signal handler may only do async-signal-safe work, so the handler writes the signal number as
 * one byte to one end of a socket pair, and a QSocketNotifier on the other end wakes ReadSignals
 * from the event loop, which emits QuitRequested once per byte. The write descriptor, the earlier
 * handlers and which ones were replaced live in file-level globals shared by the handler, the
 * constructor and the destructor. The destructor puts back exactly the handlers the constructor
 * replaced.
 */
#include "app/QuitSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kSignalCount = int(std::size(kSignals));

// The only state the handler reads; -1 also marks that no object is watching, which the
// constructor checks.
volatile sig_atomic_t gWriteFd = -1;
struct sigaction gPrevious[kSignalCount];
bool gInstalled[kSignalCount] = {};

extern "C" void OnQuitSignal(int signalNumber)
{
    // write() can change errno, and restoring it keeps the interrupted code's errno as it was.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // The socket is non-blocking, so a full buffer makes the write fail instead of stalling the
    // handler; the result is ignored.
    [[maybe_unused]] const ssize_t written = ::write(gWriteFd, &byte, 1);
    errno = savedErrno;
}

} // namespace
#endif

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
#ifdef Q_OS_UNIX
    // A second object returns here with mReadFd still -1, so IsWatching is false and its
    // destructor does nothing.
    if (gWriteFd >= 0)
        return;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0)
        return;
    mReadFd = fds[0];
    mWriteFd = fds[1];
    // Set before any handler is installed, so a signal arriving at once already finds a
    // descriptor.
    gWriteFd = mWriteFd;
    mNotifier = new QSocketNotifier(mReadFd, QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &QuitSignals::ReadSignals);

    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction current = {};
        if (::sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART resumes system calls the signal interrupts instead of failing them with
        // EINTR.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        // Records only successful installs, so the destructor restores just those.
        gInstalled[i] = ::sigaction(kSignals[i], &action, &gPrevious[i]) == 0;
    }
#endif
}

QuitSignals::~QuitSignals()
{
#ifdef Q_OS_UNIX
    if (mReadFd < 0)
        return;
    for (int i = 0; i < kSignalCount; ++i) {
        if (gInstalled[i])
            ::sigaction(kSignals[i], &gPrevious[i], nullptr);
        gInstalled[i] = false;
    }
    gWriteFd = -1;
    // The notifier goes before the descriptor it watches is closed.
    delete mNotifier;
    ::close(mWriteFd);
    ::close(mReadFd);
#endif
}

void QuitSignals::ReadSignals()
{
#ifdef Q_OS_UNIX
    unsigned char bytes[16];
    // Reads until the socket is empty (a non-blocking read then fails) or closed, so several
    // pending signals each emit once.
    for (;;) {
        const ssize_t n = ::read(mReadFd, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i)
            emit QuitRequested(bytes[i]);
    }
#endif
}
