#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QSocketNotifier;

// A stand-in for the device on the master side of a pseudo-terminal pair.
// The console opens DevicePath(), a symlink that stays the same when the
// device goes away (Vanish) and comes back (Return) on a fresh terminal.
// Needs a running Qt event loop: input and queued output move in
// notifications.
class FakeDevice : public QObject
{
    Q_OBJECT

public:
    explicit FakeDevice(QObject *parent = nullptr);
    ~FakeDevice() override;

    // The stable path to open ("<temp dir>/ttyFAKE<pid>_<n>").
    QString DevicePath() const;
    // The terminal the symlink points at now, e.g. "/dev/pts/4".
    QString SlavePath() const { return mSlavePath; }
    bool IsPresent() const { return mMaster >= 0; }

    // Everything the console has written so far.
    const QByteArray &Received() const { return mReceived; }
    QByteArray TakeReceived();
    // The complete command lines ("<VDM...>") received so far, in order.
    QList<QByteArray> CommandLines() const;

    // Queues bytes for the console; they go out as the terminal takes them.
    void Send(const QByteArray &bytes);
    void SendLine(const QString &line) { Send(line.toUtf8() + '\n'); }
    qsizetype PendingOutput() const { return mOutput.size() - mOutputSent; }

    // Closes the master: the console's port fails as if unplugged.
    void Vanish();
    // A fresh terminal pair behind the same DevicePath().
    void Return();

    // A capture dataset line as the device sends it.
    static QByteArray SampleCaptureLine();

signals:
    void BytesReceived();

private:
    void OpenPair();
    void ReadMaster();
    void FlushOutput();

    QTemporaryDir mDir;
    QString mName;
    int mMaster = -1;
    int mSlave = -1; // kept open so the master never sees a hang-up between console sessions
    QString mSlavePath;
    std::unique_ptr<QSocketNotifier> mReadNotifier;
    std::unique_ptr<QSocketNotifier> mWriteNotifier;
    QByteArray mReceived;
    QByteArray mOutput;
    qsizetype mOutputSent = 0;
};
