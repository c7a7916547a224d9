#pragma once

#include "results/ResultSpeedTable.h"

#include <QByteArray>
#include <QString>

// The capture's CSV file: a fixed header line, then one line of seven numbers
// per entry of OpticalPins, each line ending with the platform's line ending.
namespace CsvExport {

inline constexpr char HeaderLine[] =
    "OpticalPin, CaptureTime, Time Delta, IntervalSpeed, IntervalAcceleration, Overall Speed, Overall Acceleration";

// Numbers are written by NumberFormat::AppendCsv ("####.###", locale
// independent); lines end with kPlatformLineEnding (log/LineEnding.h).
// Appends sample line i (without line ending). The caller checks that every
// written series has an entry i.
void AppendSampleLine(QByteArray &out, const ResultSpeedTableClass &table, qsizetype i);

enum class WriteResult {
    Written,
    CannotCreate, // the file could not be created, opened or replaced; nothing changed
};

// Writes the whole file through CheckedSaveFile::Output: a regular file stays
// untouched until the new one is complete; a named pipe or a device (or a
// symlink to one) is written into as a stream and stays what it is. Throws
// VandrelError OutOfBounds when a written series is shorter than OpticalPins
// and IOError when writing fails; in both cases a file on disk is left as it
// was (a stream keeps what it already took). CannotCreate is traced with its
// reason, e.g. a named pipe that nobody reads.
WriteResult WriteCSVFile(const QString &path, const ResultSpeedTableClass &table);

} // namespace CsvExport
