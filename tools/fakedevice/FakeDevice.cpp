/*
 * Stands in for a serial device by using a pseudo-terminal pair, with a symlink in a private
 * temporary directory pointing at the slave end. The program under test opens the link path. Bytes
 * it writes are read from the master end whenever the read notifier fires and are collected in
 * mReceived, where CommandLines picks them out. Send queues outgoing bytes and writes them without
 * blocking, and the write notifier finishes any remainder. Vanish closes both ends and removes the
 * link to mimic unplugging, and Return opens a fresh pair under the same path.
 */
#include "FakeDevice.h"

#include <QFile>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

FakeDevice::FakeDevice(QObject *parent) : QObject(parent)
{
    // Port lock files are named after the device's file name: every fake gets its own.
    static std::atomic<int> counter{0};
    // The process id plus a counter keeps names unique both across test processes and among fakes
    // in one process.
    mName = QStringLiteral("ttyFAKE%1_%2").arg(::getpid()).arg(counter++);
    if (!mDir.isValid())
        throw std::runtime_error("FakeDevice: no temporary directory");
    OpenPair();
}

FakeDevice::~FakeDevice()
{
    Vanish();
}

QString FakeDevice::DevicePath() const
{
    return mDir.filePath(mName);
}

void FakeDevice::OpenPair()
{
    termios raw{};
    cfmakeraw(&raw);
    cfsetspeed(&raw, B115200);
    char name[256] = {};
    // Raw mode stops the terminal layer from echoing or editing the bytes, so each side sees
    // exactly what the other wrote.
    if (openpty(&mMaster, &mSlave, name, &raw, nullptr) != 0)
        throw std::runtime_error("FakeDevice: openpty failed");
    ::fcntl(mMaster, F_SETFL, ::fcntl(mMaster, F_GETFL) | O_NONBLOCK);
    ::fcntl(mMaster, F_SETFD, FD_CLOEXEC);
    ::fcntl(mSlave, F_SETFD, FD_CLOEXEC);
    mSlavePath = QString::fromLocal8Bit(name);

    const QString link = DevicePath();
    QFile::remove(link);
    if (!QFile::link(mSlavePath, link))
        throw std::runtime_error("FakeDevice: cannot create the device symlink");

    // The master is non-blocking, so ReadMaster and FlushOutput stop on "would block" instead of
    // stalling the event loop.
    mReadNotifier = std::make_unique<QSocketNotifier>(mMaster, QSocketNotifier::Read);
    connect(mReadNotifier.get(), &QSocketNotifier::activated, this, &FakeDevice::ReadMaster);
    mWriteNotifier = std::make_unique<QSocketNotifier>(mMaster, QSocketNotifier::Write);
    // A pty master is usually writable, so this notifier stays off until a write is left
    // unfinished. Otherwise it would fire continuously.
    mWriteNotifier->setEnabled(false);
    connect(mWriteNotifier.get(), &QSocketNotifier::activated, this, &FakeDevice::FlushOutput);
}

void FakeDevice::ReadMaster()
{
    char chunk[65536];
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(mMaster, chunk, sizeof chunk);
        if (n > 0) {
            mReceived.append(chunk, n);
            any = true;
            continue;
        }
        // An interrupted read is retried. End of file or any other error ends the loop.
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (any)
        emit BytesReceived();
}

QByteArray FakeDevice::TakeReceived()
{
    // Clearing the buffer also empties what CommandLines sees afterwards.
    return std::exchange(mReceived, {});
}

QList<QByteArray> FakeDevice::CommandLines() const
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    for (;;) {
        // Example: for received bytes "x<VDM4|7|0>y<VDM", the scan yields "<VDM4|7|0>" and drops
        // the trailing "<VDM", which has no closing '>' yet.
        const qsizetype open = mReceived.indexOf("<VDM", from);
        if (open < 0)
            break;
        const qsizetype close = mReceived.indexOf('>', open);
        if (close < 0)
            break;
        lines.append(mReceived.mid(open, close - open + 1));
        from = close + 1;
    }
    return lines;
}

void FakeDevice::Send(const QByteArray &bytes)
{
    if (mMaster < 0)
        return;
    // The buffer is reset only once everything queued has been written, so unsent bytes are never
    // lost and the buffer does not keep growing.
    if (mOutputSent == mOutput.size()) {
        mOutput.clear();
        mOutputSent = 0;
    }
    mOutput.append(bytes);
    FlushOutput();
}

void FakeDevice::FlushOutput()
{
    while (mMaster >= 0 && mOutputSent < mOutput.size()) {
        const ssize_t n = ::write(mMaster, mOutput.constData() + mOutputSent,
                                  size_t(mOutput.size() - mOutputSent));
        if (n > 0) {
            mOutputSent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // full: wait until the terminal takes more
    }
    // The notifier is null after Vanish, and it is enabled only while queued bytes remain
    // unwritten.
    if (mWriteNotifier)
        mWriteNotifier->setEnabled(mOutputSent < mOutput.size());
}

void FakeDevice::Vanish()
{
    mReadNotifier.reset();
    mWriteNotifier.reset();
    if (mMaster >= 0)
        ::close(mMaster);
    if (mSlave >= 0)
        ::close(mSlave);
    // The value -1 marks the fake as gone, so Send and FlushOutput then do nothing until OpenPair
    // runs again.
    mMaster = mSlave = -1;
    mOutput.clear();
    mOutputSent = 0;
    QFile::remove(DevicePath());
}

void FakeDevice::Return()
{
    Vanish();
    OpenPair();
}

QByteArray FakeDevice::SampleCaptureLine()
{
    return QByteArrayLiteral(
        "<VDM_JSON>{\"DatasetType\":\"ResultSpeedTable\","
        "\"CaptureTime\":[0,1000,3000,4000],"
        "\"OpticalPin\":[1,2,3,4],"
        "\"TimeDelta\":[0,1000,2000,1000],"
        "\"IntervalSpeed\":[0,5,7,7.5],"
        "\"IntervalSpeedDelta\":[0,5,2,0.5],"
        "\"OverallSpeed\":[0,5,6,6.5]}\n");
}
