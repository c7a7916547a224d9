/*
 * Tells what a path names and opens only regular files for reading, with one version for Unix and
 * one for other systems. On Unix it uses stat, then checks the opened descriptor again with fstat
 * so the decision rests on the object actually opened; elsewhere it relies on QFileInfo and QFile.
 * Both open functions call At first and refuse folders and other kinds without opening them.
 */
#include "files/FileKind.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileKind {

#ifdef Q_OS_UNIX

namespace {

Kind KindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return Kind::RegularFile;
    if (S_ISDIR(mode))
        return Kind::Folder;
    return Kind::Other;
}

} // namespace

Kind At(const QString &path)
{
    struct stat s;
    if (::stat(QFile::encodeName(path).constData(), &s) != 0)
        return errno == ENOENT ? Kind::Missing : Kind::Unknown;
    return KindOfMode(s.st_mode);
}

ReadOpen OpenRegularForReading(QFile &file)
{
    const QString path = file.fileName();
    const Kind kind = At(path);
    // Missing and Unknown still try the open, which then reports Failed or the descriptor's real
    // kind.
    if (kind == Kind::Folder || kind == Kind::Other)
        return ReadOpen::NotRegular;
    // Non-blocking, in case a pipe took the file's place since the look above;
    // the descriptor's own type settles it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return ReadOpen::Failed;
    struct stat s;
    if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
        ::close(fd);
        return ReadOpen::NotRegular;
    }
    // On success the QFile owns the descriptor and closes it; on failure it is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return ReadOpen::Failed;
    }
    return ReadOpen::Opened;
}

#else

Kind At(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Kind::Missing;
    if (info.isFile())
        return Kind::RegularFile;
    return info.isDir() ? Kind::Folder : Kind::Other;
}

ReadOpen OpenRegularForReading(QFile &file)
{
    const Kind kind = At(file.fileName());
    if (kind == Kind::Folder || kind == Kind::Other)
        return ReadOpen::NotRegular;
    return file.open(QIODevice::ReadOnly) ? ReadOpen::Opened : ReadOpen::Failed;
}

#endif

} // namespace FileKind
