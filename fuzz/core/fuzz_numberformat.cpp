// Input: 8 bytes of a double, then an optional pattern (Latin-1).
// Checks the CSV fast path against Qt's exact fixed-point text away from
// halves, and that any pattern either is refused or stays within kMaxChars.
#include "log/NumberFormat.h"
#include "log/VandrelError.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
[[noreturn]] void Fail(const char *what, double v, const QString &got, const QString &expected)
{
    fprintf(stderr, "%s: %.17g got '%s' expected '%s'\n", what, v, qPrintable(got), qPrintable(expected));
    abort();
}

QString CsvOracle(double v)
{
    QString s = QString::number(v, 'f', 3);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    if (s == QLatin1String("-0") || s.isEmpty())
        s = QStringLiteral("0");
    return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 8)
        return 0;
    double v;
    std::memcpy(&v, data, 8);

    char buf[NumberFormat::kMaxChars];
    char *end = NumberFormat::AppendCsv(v, buf);
    if (end - buf > NumberFormat::kMaxChars)
        abort();
    const QString csv = QString::fromLatin1(buf, end - buf);
    const QString general = NumberFormat::Format(v, QStringLiteral("####.###"), QString());
    if (csv != general)
        Fail("fast and general paths differ", v, csv, general);

    const double scaled = std::fabs(v) * 1000.0;
    if (std::isfinite(v) && scaled < 1e15) {
        const double rest = scaled - std::floor(scaled);
        if (std::fabs(rest - 0.5) > 1e-3) {
            const QString expected = CsvOracle(v);
            if (csv != expected)
                Fail("csv", v, csv, expected);
        }
    }

    if (size > 8) {
        const QString pattern = QString::fromLatin1(reinterpret_cast<const char *>(data) + 8, qsizetype(std::min<size_t>(size - 8, 64)));
        try {
            const NumberFormat::Pattern parsed(pattern);
            char out[NumberFormat::kMaxChars + 103];
            char *e = NumberFormat::Append(v, parsed, out, ",");
            if (e - out > NumberFormat::kMaxChars + 103)
                abort();
        } catch (const VandrelError &) {
        }
    }
    return 0;
}
