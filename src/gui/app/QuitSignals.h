#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, kill, Ctrl+C) into
// QuitRequested, delivered by the event loop of the thread that made the object, so the
// program can end the way its quit command does. The handler only writes one byte to a
// socket pair. After one signal of a kind, the next of that kind ends the process at once,
// as it would have without this. A signal that was ignored when the object was made
// stays ignored (nohup). One object at a time; a second one watches nothing.
// Elsewhere than on Unix it watches nothing.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    bool IsWatching() const { return mReadFd >= 0; }

signals:
    void QuitRequested(int signalNumber);

private:
    void ReadSignals();

    int mReadFd = -1;
    int mWriteFd = -1;
    QSocketNotifier *mNotifier = nullptr;
};
