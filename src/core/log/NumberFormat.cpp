/*
 * Turns doubles into text under small digit patterns such as "#,##0.00", and into compact CSV
 * numbers. Pattern reads required integer digits, required and allowed decimals and a grouping
 * flag. Append rounds the magnitude to the allowed decimals, then writes the sign, zero-padded
 * integer digits with separators, and the padded decimals. RoundValue tries ScaledFast's integer
 * scaling and falls back to RoundSlow, which rounds the shortest round-trip digits half up.
 */
#include "log/NumberFormat.h"

#include "log/VandrelError.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace NumberFormat {
namespace {

constexpr double kPow10[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr int kMaxFastFrac = 9;
constexpr int kMaxFrac = 20;
// Below this scaled magnitude v * 10^frac is off the true product by far less
// than the 0.01 margin kept around halves, so the fast rounding is exact.
constexpr double kFastLimit = 1e12;

// The value rounded to a number of decimals: digits d[0..n) without trailing
// zeros, `point` of them before the decimal mark (may be <= 0 or > n).
struct Rounded
{
    // Holds the at most 17 shortest round-trip digits of a double, or the at most 13 digits of a
    // scaled value below kFastLimit.
    char d[32];
    int n = 0;
    int point = 0;
};

// Rounds the shortest round-trip digits of `a` (finite, >= 0), halves up.
void RoundSlow(double a, int frac, Rounded &r)
{
    r.n = 0;
    r.point = 0;
    if (a == 0)
        return;
    char buf[40];
    // Shortest scientific form, e.g. 1234.5 gives "1.2345e+03": the loop keeps digits 12345, and
    // the exponent 3 makes point 4.
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    const char *p = buf;
    const char *end = res.ptr;
    int n = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            r.d[n++] = *p;
    int exp = 0;
    if (p < end) {
        ++p;
        const bool negExp = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        std::from_chars(p, end, exp);
        if (negExp)
            exp = -exp;
    }
    int point = exp + 1;
    while (n > 0 && r.d[n - 1] == '0')
        --n;
    // Digits kept for frac decimals. E.g. 9.995 at two decimals has digits 9995, point 1 and keep
    // 3; the dropped 5 carries up through all three nines to digit 1 with point 2, which is 10.
    const int keep = point + frac;
    if (keep < 0) {
        n = 0;
    } else if (keep < n) {
        // With keep 0 the first digit alone decides: for 0.006 at two decimals the carry finds no
        // digit to raise, so it writes 1 with point -1, which is 0.01.
        const bool up = r.d[keep] >= '5';
        n = keep;
        if (up) {
            int i = n - 1;
            while (i >= 0 && r.d[i] == '9')
                --i;
            if (i < 0) {
                r.d[0] = '1';
                n = 1;
                ++point;
            } else {
                ++r.d[i];
                n = i + 1;
            }
        }
        while (n > 0 && r.d[n - 1] == '0')
            --n;
    }
    r.n = n;
    r.point = n == 0 ? 0 : point;
}

// Most values: scale, round and print the integer. Returns false near a half.
inline bool ScaledFast(double a, int frac, std::uint64_t &scaled)
{
    if (frac > kMaxFastFrac)
        return false;
    const double s = a * kPow10[frac];
    // Also false for NaN and infinities, since any comparison with NaN fails; AppendCsv relies on
    // this before it checks finiteness.
    if (!(s < kFastLimit))
        return false;
    const double f = std::floor(s);
    const double rest = s - f;
    // Rests within 0.01 of a half go to RoundSlow: 2.675 at two decimals scales to about 267.5
    // here, and there its digits 2675 round up to 2.68.
    if (rest < 0.49)
        scaled = static_cast<std::uint64_t>(f);
    else if (rest > 0.51)
        scaled = static_cast<std::uint64_t>(f) + 1;
    else
        return false;
    return true;
}

void RoundValue(double a, int frac, Rounded &r)
{
    std::uint64_t scaled;
    if (ScaledFast(a, frac, scaled)) {
        if (scaled == 0) {
            r.n = 0;
            r.point = 0;
            return;
        }
        const auto res = std::to_chars(r.d, r.d + sizeof r.d, scaled);
        int n = int(res.ptr - r.d);
        // The point is counted before trailing zeros are trimmed: scaled 12500 at two decimals
        // gives digits 125 and point 3, which is 125.
        r.point = n - frac;
        while (n > 0 && r.d[n - 1] == '0')
            --n;
        r.n = n;
        return;
    }
    RoundSlow(a, frac, r);
}

inline char *Put(char *out, const char *text)
{
    const std::size_t len = std::strlen(text);
    std::memcpy(out, text, len);
    return out + len;
}

// NaN and infinities read the same under every pattern.
inline char *PutNonFinite(double value, char *out)
{
    if (std::isnan(value))
        return Put(out, "NaN");
    return Put(out, value < 0 ? "-Infinity" : "Infinity");
}

} // namespace

Pattern::Pattern(const QString &pattern)
{
    int i = 0;
    const int len = int(pattern.size());
    if (i < len && pattern[i] == u'-')
        ++i;
    minInt = 0;
    for (; i < len && pattern[i] != u'.'; ++i) {
        const QChar c = pattern[i];
        if (c == u'0')
            ++minInt;
        else if (c == u',')
            grouping = true;
        else if (c != u'#')
            throw VandrelError(VandrelError::InvalidArgument,
                               QStringLiteral("Unsupported number pattern: ") + pattern);
    }
    if (i < len) {
        ++i; // the decimal mark
        bool optional = false;
        for (; i < len; ++i) {
            const QChar c = pattern[i];
            // Zeros count as required decimals only before the first #; a zero after a #, as in
            // "0.#0", is refused.
            if (c == u'0' && !optional)
                ++minFrac;
            else if (c == u'#')
                optional = true;
            else
                throw VandrelError(VandrelError::InvalidArgument,
                                   QStringLiteral("Unsupported number pattern: ") + pattern);
            // Every decimal place, required or not, counts toward maxFrac: "0.00#" gives minFrac 2
            // and maxFrac 3.
            ++maxFrac;
        }
    }
    if (maxFrac > kMaxFrac)
        throw VandrelError(VandrelError::InvalidArgument,
                           QStringLiteral("Too many decimals in number pattern: ") + pattern);
    // The output buffers hold the widest double (309 integer digits), no more.
    if (minInt > 309)
        throw VandrelError(VandrelError::InvalidArgument,
                           QStringLiteral("Too many required digits in number pattern: ") + pattern);
}

char *Append(double value, const Pattern &pattern, char *out, const char *groupSeparatorUtf8)
{
    if (!std::isfinite(value))
        return PutNonFinite(value, out);
    Rounded r;
    RoundValue(std::fabs(value), pattern.maxFrac, r);
    // The minus is written only when digits survive rounding, so -0.001 under "0.00" prints 0.00
    // and negative zero never gets a sign.
    if (r.n > 0 && std::signbit(value))
        *out++ = '-';

    const int intLen = r.point > 0 ? r.point : 0;
    // E.g. 1234.5 under "#,##0.00" with separator ",": digits 12345, point 4, so intLen 4, fracLen
    // 2 and total 4, and the output is "1,234.50".
    const int fracLen = std::max(pattern.minFrac, r.n - r.point);
    const int total = std::max(intLen, pattern.minInt);
    // Reached only when nothing else would be written: 0.4 under "#" gives "0", while 0.5 under
    // "#.##" writes just ".5".
    if (total == 0 && fracLen == 0) {
        *out++ = '0';
        return out;
    }
    // Leading zeros pad the integer part to minInt; indexes past n also print as zero, as for
    // 1200, whose digits are 12.
    const int zeros = total - intLen;
    const bool grouping = pattern.grouping && groupSeparatorUtf8 && *groupSeparatorUtf8;
    const std::size_t sepLen = grouping ? std::strlen(groupSeparatorUtf8) : 0;
    for (int k = 0; k < total; ++k) {
        if (grouping && k > 0 && (total - k) % 3 == 0) {
            std::memcpy(out, groupSeparatorUtf8, sepLen);
            out += sepLen;
        }
        const int idx = k - zeros;
        *out++ = (idx >= 0 && idx < r.n) ? r.d[idx] : '0';
    }
    if (fracLen > 0) {
        *out++ = '.';
        for (int j = 0; j < fracLen; ++j) {
            // A negative point yields leading decimal zeros: 0.05 has digit 5 and point -1, so j =
            // 0 prints 0 and j = 1 prints 5.
            const int idx = r.point + j;
            *out++ = (idx >= 0 && idx < r.n) ? r.d[idx] : '0';
        }
    }
    return out;
}

char *AppendCsv(double value, char *out)
{
    const double a = std::fabs(value);
    std::uint64_t scaled;
    // NaN, infinities, large values and near-half rests fail the fast path and go through the
    // "####.###" pattern instead.
    if (!ScaledFast(a, 3, scaled)) {
        if (!std::isfinite(value))
            return PutNonFinite(value, out);
        static const Pattern csv(QStringLiteral("####.###"));
        return Append(value, csv, out, nullptr);
    }
    if (scaled == 0) {
        *out++ = '0';
        return out;
    }
    if (std::signbit(value))
        *out++ = '-';
    // E.g. -12.5 scales to 12500: whole 12 and frac 500 give "-12.5". A whole part of 0 is left
    // out, so 0.25 gives ".25", as the pattern path does.
    const std::uint64_t whole = scaled / 1000;
    unsigned frac = unsigned(scaled % 1000);
    if (whole != 0)
        out = std::to_chars(out, out + 24, whole).ptr;
    if (frac != 0) {
        *out++ = '.';
        *out++ = char('0' + frac / 100);
        frac %= 100;
        if (frac != 0) {
            *out++ = char('0' + frac / 10);
            frac %= 10;
            if (frac != 0)
                *out++ = char('0' + frac);
        }
    }
    return out;
}

QString Format(double value, const Pattern &pattern, const QString &groupSeparator)
{
    const QByteArray sep = pattern.grouping ? groupSeparator.toUtf8() : QByteArray();
    // Allows kMaxChars plus 103 separators, enough for the 309 integer digits Pattern allows; a
    // wide separator moves the buffer to the heap.
    const std::size_t need = std::size_t(kMaxChars) + 103 * std::size_t(sep.size());
    char stack[1024];
    std::string heap;
    char *buf = stack;
    if (need > sizeof stack) {
        heap.resize(need);
        buf = heap.data();
    }
    char *end = Append(value, pattern, buf, sep.constData());
    return QString::fromUtf8(buf, end - buf);
}

QString Format(double value, const QString &pattern, const QString &groupSeparator)
{
    return Format(value, Pattern(pattern), groupSeparator);
}

QString Format(double value, const QString &pattern)
{
    const Pattern parsed(pattern);
    return Format(value, parsed, parsed.grouping ? QLocale().groupSeparator() : QString());
}

} // namespace NumberFormat
