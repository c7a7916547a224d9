#pragma once

#include <QByteArray>
#include <QSaveFile>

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

} // namespace CheckedSaveFile
