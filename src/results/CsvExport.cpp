/*
 * Writes a results table as CSV, one line per sample with seven numbers in kColumns order, and
 * formats single numbers for other callers. WriteCSVFile first checks that every series has at
 * least as many entries as OpticalPins. It then fills a buffer with the header and sample lines,
 * writes the buffer out whenever it passes a megabyte, and commits the file only after the last
 * line. AppendNumber writes NaN and INF as words, whole values as integers, and other values at
 * three decimals with trailing zeros dropped.
 */
#include "results/CsvExport.h"

#include "log/VandrelError.h"

#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace CsvExport {

namespace {

// Copies text without its terminator and returns the new end, so calls chain. The caller must
// leave room for the text.
char *Copy(char *out, const char *text)
{
    const size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
}

// The written series in file order, with their header names.
struct Column
{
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

// An upper bound on one sample line: seven numbers of at most MaxNumberLength characters, each
// allowed a ", " separator, plus two more.
constexpr qsizetype kMaxLineLength = 7 * (MaxNumberLength + 2) + 2;

char *WriteSampleLine(char *out, const ResultSpeedTableClass &table, qsizetype i)
{
    bool first = true;
    for (const Column &column : kColumns) {
        if (!first) {
            *out++ = ',';
            *out++ = ' ';
        }
        first = false;
        // Reads entry i of each series through its member pointer. WriteCSVFile has already
        // checked that i is in range for every series.
        out = AppendNumber(out, (table.*column.series)[i]);
    }
    return out;
}

} // namespace

char *AppendNumber(char *out, double value)
{
    if (std::isnan(value))
        return Copy(out, "NaN");
    if (std::isinf(value))
        return Copy(out, value < 0 ? "-INF" : "INF");

    // Whole numbers (pins, times, most speeds) skip the decimal conversion.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return std::to_chars(out, out + MaxNumberLength, static_cast<long long>(value)).ptr;

    char digits[MaxNumberLength];
    // Fixed notation always writes three decimals, so 2.5 becomes "2.500" before trimming.
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 3);
    Q_ASSERT(ec == std::errc());
    const char *begin = digits;
    const char *last = end;
    // The loop stops at the '.' that fixed format always writes, so zeros in the whole part stay.
    // For example, 1.9999 gives "2.000", then "2.", then "2".
    while (last[-1] == '0')
        --last;
    if (last[-1] == '.')
        --last;
    const bool negative = *begin == '-';
    if (negative)
        ++begin;
    // A value that rounds to zero has no sign, and "0" is its only digit.
    if (last - begin == 1 && *begin == '0') {
        *out++ = '0';
        return out;
    }
    if (negative)
        *out++ = '-';
    // No digit before the mark when the whole part is 0: ".25", "-.5".
    if (begin[0] == '0' && begin + 1 < last && begin[1] == '.')
        ++begin;
    std::memcpy(out, begin, last - begin);
    return out + (last - begin);
}

QByteArray FormatNumber(double value)
{
    // AppendNumber writes at most MaxNumberLength characters, because both of its conversions are
    // bounded by that length.
    char buffer[MaxNumberLength];
    return QByteArray(buffer, AppendNumber(buffer, value) - buffer);
}

void AppendSampleLine(QByteArray &out, const ResultSpeedTableClass &table, qsizetype i)
{
    char line[kMaxLineLength];
    out.append(line, WriteSampleLine(line, table, i) - line);
}

WriteResult WriteCSVFile(const QString &path, const ResultSpeedTableClass &table)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit. A throw before
    // commit therefore leaves any old file as it was.
    if (!file.open(QIODevice::WriteOnly))
        return WriteResult::CannotCreate;

    // Lines are counted by OpticalPins; refuse before the first line rather
    // than stop half way.
    const qsizetype lines = table.OpticalPins.size();
    for (const Column &column : kColumns) {
        const qsizetype count = (table.*column.series).size();
        if (count < lines)
            throw VandrelError(VandrelError::OutOfBounds,
                               QStringLiteral("CSV export: %1 has %2 entries, fewer than the %3 of OpticalPins (no row %2)")
                                   .arg(QLatin1String(column.name))
                                   .arg(count)
                                   .arg(lines));
    }

    constexpr qsizetype kChunk = 1 << 20;
    // The extra kMaxLineLength of room lets a line cross kChunk before the flush check runs.
    std::vector<char> buffer(kChunk + kMaxLineLength);
    char *const start = buffer.data();
    char *p = start;
    // flush writes the buffered bytes and rewinds p to the start. A short write throws.
    const auto flush = [&] {
        const qint64 length = p - start;
        if (length > 0 && file.write(start, length) != length)
            throw VandrelError(VandrelError::IOError,
                               QStringLiteral("CSV export: writing %1 failed: %2").arg(path, file.errorString()));
        p = start;
    };

    p = Copy(p, HeaderLine);
    p = Copy(p, LineEnding);
    for (qsizetype i = 0; i < lines; ++i) {
        p = WriteSampleLine(p, table, i);
        p = Copy(p, LineEnding);
        if (p - start >= kChunk)
            flush();
    }
    flush();

    if (!file.commit()) {
        // The complete file could not take the old one's place.
        if (file.error() == QFileDevice::RenameError)
            return WriteResult::CannotCreate;
        // Any commit failure other than the rename is thrown, not returned.
        throw VandrelError(VandrelError::IOError,
                           QStringLiteral("CSV export: writing %1 failed: %2").arg(path, file.errorString()));
    }
    return WriteResult::Written;
}

} // namespace CsvExport
