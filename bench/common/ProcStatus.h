#pragma once

// What the kernel says of this process's memory.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace harness {

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when it cannot be read.
inline long StatusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace harness
