#pragma once

#include "results/ResultSpeedTable.h"

#include <QByteArray>
#include <QString>

// The capture's CSV file: a fixed header line, then one line of seven numbers
// per entry of OpticalPins, each line ending with the platform's line ending.
namespace CsvExport {

#ifdef Q_OS_WIN
inline constexpr char LineEnding[] = "\r\n";
#else
inline constexpr char LineEnding[] = "\n";
#endif

inline constexpr char HeaderLine[] =
    "OpticalPin, CaptureTime, Time Delta, IntervalSpeed, IntervalAcceleration, Overall Speed, Overall Acceleration";

// Longest text AppendNumber can produce (a sign, 309 digits, the mark, 3 decimals).
inline constexpr int MaxNumberLength = 320;

// Writes value as "####.###" with locale-independent symbols at out and returns
// the end: at most three decimals (trailing zeros and a bare mark dropped), no
// leading zero before the mark (".25", "-.5"), no grouping, never an exponent.
// A value that rounds to zero is "0". Not-a-number and infinities, which a
// decoded table never holds, are "NaN", "INF" and "-INF".
char *AppendNumber(char *out, double value);
QByteArray FormatNumber(double value);

// Appends sample line i (without line ending). The caller checks that every
// written series has an entry i.
void AppendSampleLine(QByteArray &out, const ResultSpeedTableClass &table, qsizetype i);

enum class WriteResult {
    Written,
    CannotCreate, // the file could not be created or replaced; nothing changed
};

// Writes the whole file through QSaveFile, so the old file stays untouched
// until the new one is complete. Throws VandrelError OutOfBounds when a written
// series is shorter than OpticalPins and IOError when writing fails; in both
// cases the file on disk is left as it was.
WriteResult WriteCSVFile(const QString &path, const ResultSpeedTableClass &table);

} // namespace CsvExport
