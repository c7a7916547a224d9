// CSV lines and the list and chart number texts for any doubles: ASCII,
// never an exponent, and within rounding of the value.
#include "text/NumberFormat.h"
#include "results/CsvExport.h"
#include "results/ResultsContent.h"
#include "results/SpeedsListModel.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Aborting is what makes the fuzzer record the input as a failure.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// text must read as value with at most `decimals` decimals (exactly `decimals`
// when fixed), "." as the mark and no exponent.
void CheckNumber(const std::string &text, double value, int decimals, bool fixed, bool leadingZero)
{
    // NaN and the infinities have fixed texts and skip the digit checks.
    if (std::isnan(value)) {
        Check(text == "NaN");
        return;
    }
    if (std::isinf(value)) {
        Check(text == (value < 0 ? "-Infinity" : "Infinity"));
        return;
    }
    Check(!text.empty());
    // Reads an optional "-", digits, then an optional "." and digits; any other character leaves i
    // short of the end and fails the check below.
    std::size_t i = text[0] == '-' ? 1 : 0;
    const std::size_t digitsStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    const std::size_t wholeDigits = i - digitsStart;
    std::size_t fraction = 0;
    if (i < text.size()) {
        Check(text[i] == '.');
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++fraction;
        }
    }
    Check(i == text.size());
    Check(fraction <= std::size_t(decimals));
    // Fixed with 2 decimals wants "1.50"; otherwise trailing zeros must be trimmed, so "1.5"
    // passes and "1.50" fails.
    if (fixed)
        Check(fraction == std::size_t(decimals));
    else
        Check(fraction == 0 || text.back() != '0');
    // With leadingZero "0.5" is required, not ".5"; without it ".5" passes, but a bare "-" or "."
    // does not.
    if (leadingZero)
        Check(wholeDigits >= 1);
    else
        Check(wholeDigits >= 1 || fraction >= 1);
    const double parsed = std::strtod(text.c_str(), nullptr);
    // Half a unit in the last decimal plus a small relative margin: with 3 decimals 0.0005 * (1 +
    // 1e-9), plus 1e-12 for a value of 1000.
    const double tolerance = 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + std::fabs(value) * 1e-15;
    Check(std::fabs(parsed - value) <= tolerance);
    // A "-" is allowed only if the text reads as nonzero, so -0.0001 at 3 decimals must not print
    // "-0".
    if (text[0] == '-')
        Check(parsed != 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Bytes after the last whole double are ignored; fewer than 8 bytes test nothing.
    const std::size_t count = size / sizeof(double);
    if (count == 0)
        return 0;
    ResultSpeedTableClass table;
    // The seven series in the order of the CSV fields, so field k is compared with written[k].
    QVector<double> *const written[] = {&table.OpticalPins, &table.CaptureTimes, &table.TimeDeltas,
                                        &table.IntervalSpeeds, &table.IntervalAccelerations,
                                        &table.OverallSpeeds, &table.OverallAccelerations};
    // Seven values a line, taken round-robin so every position sees every kind.
    std::vector<double> values(count);
    std::memcpy(values.data(), data, count * sizeof(double));
    // Lines round up, and the index wraps modulo count: with 10 values, 2 lines, the second using
    // values 7, 8, 9, 0, 1, 2, 3.
    const std::size_t lines = (count + 6) / 7;
    for (std::size_t line = 0; line < lines; ++line)
        for (std::size_t k = 0; k < 7; ++k)
            written[k]->append(values[(line * 7 + k) % count]);

    // Each line is written alone and must split into seven fields, every field after the first led
    // by one space.
    for (std::size_t line = 0; line < lines; ++line) {
        QByteArray text;
        CsvExport::AppendSampleLine(text, table, qsizetype(line));
        const QList<QByteArray> fields = text.split(',');
        Check(fields.size() == 7);
        for (std::size_t k = 0; k < 7; ++k) {
            QByteArray field = fields[k];
            if (k > 0) {
                Check(field.startsWith(' '));
                field.remove(0, 1);
            }
            const double value = (*written[k])[qsizetype(line)];
            CheckNumber(field.toStdString(), value, 3, false, false);
            // It must also equal the general formatter's text for "####.###".
            Check(field == NumberFormat::Format(value, QStringLiteral("####.###")).toLatin1());
        }
    }
    for (double value : values) {
        // List cells: exactly 2 decimals and at least one whole digit.
        CheckNumber(SpeedsListModel::CellText(value).toStdString(), value, 2, true, true);
    }
    // Chart labels for indices taken from the input.
    for (double value : values) {
        // The index is the value's magnitude taken modulo 1e9 and truncated, with non-finite
        // values as 0: 12.7 gives 12.
        const qsizetype k = qsizetype(std::fmod(std::fabs(std::isfinite(value) ? value : 0), 1e9));
        const QString label = SpeedsChartXLabel(k);
        Check(label.endsWith(QLatin1Char('"')));
        // The label is a number then '"'; for k 0 the number must read as 0.99 / 25.4, about
        // 0.03898, so "0.039".
        CheckNumber(label.chopped(1).toStdString(), double(k + 1) * 0.99 / 25.4, 3, true, true);
    }
    return 0;
}
