#pragma once

#include <QFile>
#include <QString>

// What a path names, for the places that must not treat a named pipe or a
// device as a file: opening a pipe for reading waits for a writer, a zero
// device never ends, and renaming a new file over either destroys it.
namespace FileKind {

enum class Kind {
    Missing,     // nothing there (or a symlink to nothing)
    RegularFile,
    Folder,
    Other,       // a named pipe, a device, a socket
    Unknown,     // cannot be looked at: no search permission, a loop of links, a file used as a folder
};

// Follows symbolic links.
Kind At(const QString &path);

enum class ReadOpen { Opened, NotRegular, Failed };

// Opens file (at its fileName()) read-only when it is a regular file, after
// following links. Anything else is refused without opening it, so nothing
// waits for a writer and no device sees an open.
ReadOpen OpenRegularForReading(QFile &file);

} // namespace FileKind
