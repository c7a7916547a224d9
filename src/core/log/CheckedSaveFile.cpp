#include "log/CheckedSaveFile.h"

namespace CheckedSaveFile {

bool Open(QSaveFile &file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool WriteAll(QSaveFile &file, const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.write(data + done, size - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool Commit(QSaveFile &file)
{
    // commit() would ignore a failed flush of the buffered tail.
    if (!file.flush())
        return false;
    return file.commit();
}

} // namespace CheckedSaveFile
