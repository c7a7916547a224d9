#pragma once

#include "results/ResultSpeedTable.h"

namespace CheckedSaveFile {
class StopSignal;
}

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
    Stopped,      // stopped on request before it was complete; a file on disk is as it was
};

struct WriteOutcome
{
    WriteResult result = WriteResult::Written;
    QString reason; // why, when not Written
};

// Writes the whole file through CheckedSaveFile::Output: a regular file stays
// untouched until the new one is complete; a named pipe or a device (or a
// symlink to one) is written into as a stream and stays what it is. Throws
// VandrelError OutOfBounds when a written series is shorter than OpticalPins
// and IOError when writing fails; in both cases a file on disk is left as it
// was (a stream keeps what it already took). CannotCreate is traced with its
// reason, e.g. a named pipe that nobody reads.
WriteResult WriteCSVFile(const QString &path, const ResultSpeedTableClass &table);

// The same write, stoppable from another thread through stop, tracing
// nothing: it may run off the GUI thread, and whoever gets the outcome traces
// CannotCreateWarning on the GUI thread.
WriteOutcome WriteCSVFile(const QString &path, const ResultSpeedTableClass &table,
                          const CheckedSaveFile::StopSignal *stop);

// The trace line of a file that could not be created.
QString CannotCreateWarning(const QString &path, const QString &reason);

// Throws VandrelError OutOfBounds when a written series is shorter than
// OpticalPins (nothing is written then).
void CheckSeriesLengths(const ResultSpeedTableClass &table);

} // namespace CsvExport
