// Input: 8 bytes of a double, then an optional pattern (Latin-1).
// Checks the CSV writer and any pattern the formatter accepts against the
// exact big-decimal reference, and that the text stays within its buffer.
#include "text/NumberFormat.h"
#include "log/VandrelError.h"
#include "common/ExactDecimal.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// %.17g prints enough digits to reproduce the double before aborting.
[[noreturn]] void Fail(const char *what, double v, const QString &got, const QString &expected)
{
    fprintf(stderr, "%s: %.17g got '%s' expected '%s'\n", what, v, qPrintable(got), qPrintable(expected));
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first 8 bytes are taken as raw bits, so any double, NaN and the infinities included, can
    // arrive.
    if (size < 8)
        return 0;
    double v;
    std::memcpy(&v, data, 8);

    char buf[NumberFormat::kMaxChars];
    // The length check aborts when AppendCsv reports more than kMaxChars characters.
    char *end = NumberFormat::AppendCsv(v, buf);
    if (end - buf > NumberFormat::kMaxChars)
        abort();
    const QString csv = QString::fromLatin1(buf, end - buf);
    // The CSV path must equal both the general formatter and the exact reference with 0 whole
    // digits, 0 to 3 decimals and no grouping.
    const QString general = NumberFormat::Format(v, QStringLiteral("####.###"), QString());
    if (csv != general)
        Fail("fast and general paths differ", v, csv, general);

    const QString expected = ExactDecimal::Format(v, 0, 0, 3, false, QString());
    if (csv != expected)
        Fail("csv", v, csv, expected);

    if (size > 8) {
        // At most 64 bytes of pattern, read as Latin-1.
        const QString pattern = QString::fromLatin1(reinterpret_cast<const char *>(data) + 8, qsizetype(std::min<size_t>(size - 8, 64)));
        try {
            // Patterns the parser refuses throw VandrelError, caught below, and skip this check.
            const NumberFormat::Pattern parsed(pattern);
            char out[NumberFormat::kMaxChars + 103];
            char *e = NumberFormat::Append(v, parsed, out, ",");
            if (e - out > NumberFormat::kMaxChars + 103)
                abort();
            const QString got = QString::fromLatin1(out, e - out);
            // The reference takes the parsed digit counts and grouping, with the same "," as the
            // Append call.
            const QString want = ExactDecimal::Format(v, parsed.minInt, parsed.minFrac, parsed.maxFrac,
                                                      parsed.grouping, QStringLiteral(","));
            if (got != want)
                Fail(qPrintable(pattern), v, got, want);
        } catch (const VandrelError &) {
        }
    }
    return 0;
}
