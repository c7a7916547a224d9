#pragma once

// A real, small filesystem that a test fills up: a tmpfs mounted on a temporary
// folder. Mounting needs root (CI runs as root); where it is refused, reason()
// says why and the test skips with it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

class SmallTmpfs
{
public:
    explicit SmallTmpfs(const char *size = "1m")
    {
        if (!mDir.isValid()) {
            mReason = QStringLiteral("no temporary folder for the mount point");
            return;
        }
        const QByteArray options = QByteArray("size=") + size + ",mode=0700";
        if (::mount("tmpfs", QFile::encodeName(mDir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
            const int error = errno;
            mReason = QStringLiteral("cannot mount a tmpfs on %1 (%2); mounting needs root")
                          .arg(mDir.path(), QString::fromLocal8Bit(std::strerror(error)));
            return;
        }
        mMounted = true;
    }
    ~SmallTmpfs()
    {
        // Lazily, so that a file a failed test left open cannot keep it mounted.
        if (mMounted)
            ::umount2(QFile::encodeName(mDir.path()).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    bool mounted() const { return mMounted; }
    const QString &reason() const { return mReason; }
    QString path() const { return mDir.path(); }
    QString filePath(const QString &name) const { return mDir.filePath(name); }

    // Bytes that files can still take.
    qint64 freeBytes() const
    {
        struct statvfs s;
        if (::statvfs(QFile::encodeName(mDir.path()).constData(), &s) != 0)
            return -1;
        return qint64(s.f_bavail) * qint64(s.f_frsize);
    }

    // Writes a filler file until only `leave` bytes (whole pages) stay free, or,
    // with leave 0, until the filesystem refuses every further byte. True when
    // exactly that much is left.
    bool fill(qint64 leave = 0)
    {
        const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return false;
        static const QByteArray block(4096, 'f');
        qint64 toWrite = leave > 0 ? freeBytes() - leave : std::numeric_limits<qint64>::max();
        qint64 chunk = block.size();
        bool refused = false;
        while (toWrite > 0 && !refused) {
            const ssize_t n = ::write(fd, block.constData(), size_t(std::min(chunk, toWrite)));
            if (n > 0) {
                toWrite -= n;
            } else if (n < 0 && errno == ENOSPC && chunk > 1) {
                chunk /= 2; // the last bytes of a partly used page still fit
            } else {
                refused = true;
            }
        }
        ::close(fd);
        return freeBytes() == leave;
    }

private:
    QTemporaryDir mDir;
    QString mReason;
    bool mMounted = false;
};
