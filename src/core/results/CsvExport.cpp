/*
 * Writes a capture table as CSV text, either one sample line into a byte array or the whole file
 * through CheckedSaveFile::Output. The kColumns table drives both the line writer and the length
 * check, so the two always agree on which series are written and in what order. WriteCSVFile first
 * opens the output and checks series lengths, then builds lines in a large buffer that is flushed
 * in chunks, and finally commits the file. A stop request is told apart from a real failure: a
 * stop returns an outcome, while a failure throws VandrelError.
 */
#include "results/CsvExport.h"

#include "log/CheckedSaveFile.h"
#include "log/LineEnding.h"
#include "log/NumberFormat.h"
#include "log/VandrelError.h"
#include "log/Warnings.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace CsvExport {

namespace {

// Copies text without its terminator and returns the position just after it, so calls can be
// chained; the caller makes sure it fits.
char *Copy(char *out, const char *text)
{
    const size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
}

// The written series in file order, with their header names.
struct Column
{
    // A member pointer into the table. IntervalSpeedDeltas has no entry here, so it is never
    // written; the file order differs from the order the table declares its series.
    const QVector<double> ResultSpeedTableClass::*series;
    const char *name;
};
constexpr Column kColumns[] = {
    {&ResultSpeedTableClass::OpticalPins, "OpticalPins"},
    {&ResultSpeedTableClass::CaptureTimes, "CaptureTimes"},
    {&ResultSpeedTableClass::TimeDeltas, "TimeDeltas"},
    {&ResultSpeedTableClass::IntervalSpeeds, "IntervalSpeeds"},
    {&ResultSpeedTableClass::IntervalAccelerations, "IntervalAccelerations"},
    {&ResultSpeedTableClass::OverallSpeeds, "OverallSpeeds"},
    {&ResultSpeedTableClass::OverallAccelerations, "OverallAccelerations"},
};

// Sized for seven numbers of kMaxChars each plus two characters after each one for ", ", with room
// left over for a line ending of up to two characters.
constexpr qsizetype kMaxLineLength = 7 * (NumberFormat::kMaxChars + 2) + 2;

char *WriteSampleLine(char *out, const ResultSpeedTableClass &table, qsizetype i)
{
    bool first = true;
    for (const Column &column : kColumns) {
        if (!first) {
            *out++ = ',';
            *out++ = ' ';
        }
        first = false;
        // Index i must exist in every written series; WriteCSVFile ensures that through
        // CheckSeriesLengths, and AppendSampleLine leaves it to its caller.
        out = NumberFormat::AppendCsv((table.*column.series)[i], out);
    }
    return out;
}

} // namespace

void AppendSampleLine(QByteArray &out, const ResultSpeedTableClass &table, qsizetype i)
{
    char line[kMaxLineLength];
    out.append(line, WriteSampleLine(line, table, i) - line);
}

void CheckSeriesLengths(const ResultSpeedTableClass &table)
{
    // Lines are counted by OpticalPins; refuse before the first line rather
    // than stop half way.
    const qsizetype lines = table.OpticalPins.size();
    for (const Column &column : kColumns) {
        const qsizetype count = (table.*column.series).size();
        // Only shorter series are refused; extra entries in a longer series are ignored. Example:
        // OpticalPins has 5 entries and TimeDeltas has 4, so row 4 is missing and the message
        // reads "TimeDeltas has 4 entries, fewer than the 5 of OpticalPins (no row 4)".
        if (count < lines)
            throw VandrelError(VandrelError::OutOfBounds,
                               QStringLiteral("CSV export: %1 has %2 entries, fewer than the %3 of OpticalPins (no row %2)")
                                   .arg(QLatin1String(column.name))
                                   .arg(count)
                                   .arg(lines));
    }
}

QString CannotCreateWarning(const QString &path, const QString &reason)
{
    return QStringLiteral("CSV export: cannot write %1: %2").arg(path, reason);
}

WriteResult WriteCSVFile(const QString &path, const ResultSpeedTableClass &table)
{
    const WriteOutcome outcome = WriteCSVFile(path, table, nullptr);
    // The box the user gets says only that it failed; the trace keeps why.
    if (outcome.result == WriteResult::CannotCreate)
        ShowWarning(CannotCreateWarning(path, outcome.reason));
    return outcome.result;
}

WriteOutcome WriteCSVFile(const QString &path, const ResultSpeedTableClass &table,
                          const CheckedSaveFile::StopSignal *stop)
{
    CheckedSaveFile::Output file(path, stop);
    // A stop requested through the signal is reported as Stopped; any other reason for not writing
    // is reported as CannotCreate, with the file's error text as the reason.
    const auto notWritten = [&] {
        return WriteOutcome{file.WasStopped() ? WriteResult::Stopped : WriteResult::CannotCreate, file.errorString()};
    };
    if (!file.Open())
        return notWritten();

    // This check runs after a successful open but before any byte is written, so a throw leaves
    // the target as it was.
    CheckSeriesLengths(table);
    const qsizetype lines = table.OpticalPins.size();

    constexpr qsizetype kChunk = 1 << 20;
    // Before each line p is below kChunk, and one line plus its ending fits in kMaxLineLength, so
    // the extra tail keeps the buffer from overflowing. The buffer is flushed about every
    // 1,048,576 bytes.
    std::vector<char> buffer(kChunk + kMaxLineLength);
    char *const start = buffer.data();
    char *p = start;
    // A local type that carries a stop out of the nested flush lambda into the catch below; real
    // write failures leave as VandrelError instead.
    struct StoppedWrite
    {
    };
    const auto writeFailed = [&] {
        return VandrelError(VandrelError::IOError,
                            QStringLiteral("CSV export: writing %1 failed: %2").arg(path, file.errorString()));
    };
    const auto flush = [&] {
        if (!file.WriteAll(start, p - start)) {
            if (file.WasStopped())
                throw StoppedWrite{};
            throw writeFailed();
        }
        p = start;
    };

    try {
        p = Copy(p, HeaderLine);
        p = Copy(p, kPlatformLineEnding);
        for (qsizetype i = 0; i < lines; ++i) {
            p = WriteSampleLine(p, table, i);
            p = Copy(p, kPlatformLineEnding);
            if (p - start >= kChunk)
                flush();
        }
        flush();
    } catch (const StoppedWrite &) {
        return notWritten();
    }

    // A refused replace or a late stop still counts as "not written"; any other commit failure is
    // an IOError.
    if (!file.Commit()) {
        // The complete file could not take the old one's place.
        if (file.ReplaceRefused() || file.WasStopped())
            return notWritten();
        throw writeFailed();
    }
    return WriteOutcome{};
}

} // namespace CsvExport
