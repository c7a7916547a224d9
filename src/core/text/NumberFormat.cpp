#include "text/NumberFormat.h"

#include "log/VandrelError.h"

#include <QLocale>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace NumberFormat {
namespace {

// Widest fixed text of a double: 309 whole digits, the mark, up to 21 decimals.
constexpr int kFixedChars = 340;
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
    char d[kFixedChars];
    int n = 0;
    int point = 0;
};

// True when `a` (finite, > 0) lies exactly halfway between two values of
// `frac` decimals. a = m * 2^-k with m odd has exactly k decimals, the last
// one a 5, so that is the case just when k == frac + 1.
inline bool IsExactHalf(double a, int frac)
{
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int biased = int(bits >> 52);
    if (biased == 0)
        return false; // subnormals have over a thousand decimals
    const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int k = 1075 - biased - std::countr_zero(m);
    return k == frac + 1;
}

// Rounds the exact binary value of `a` (finite, >= 0), halves away from zero.
// to_chars gives the exactly rounded fixed digits but breaks exact ties to
// even, so a tie is printed in full instead and rounded up here.
void RoundSlow(double a, int frac, Rounded &r)
{
    r.n = 0;
    r.point = 0;
    if (a == 0)
        return;
    const bool half = IsExactHalf(a, frac);
    char buf[kFixedChars];
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed,
                                   half ? frac + 1 : frac);
    int n = 0;
    int point = -1;
    for (const char *p = buf; p < res.ptr; ++p) {
        if (*p == '.')
            point = n;
        else
            r.d[n++] = *p;
    }
    if (point < 0)
        point = n;
    if (half && n > 0) { // a half always printed its digits; the test tells the compiler so
        // The dropped digit is the 5; carry the round-up.
        --n;
        int i = n - 1;
        while (i >= 0 && r.d[i] == '9')
            r.d[i--] = '0';
        if (i >= 0) {
            ++r.d[i];
        } else {
            std::memmove(r.d + 1, r.d, std::size_t(n));
            r.d[0] = '1';
            ++n;
            ++point;
        }
    }
    int lead = 0;
    while (lead < n && r.d[lead] == '0')
        ++lead;
    while (n > lead && r.d[n - 1] == '0')
        --n;
    if (n == lead)
        return;
    if (lead > 0)
        std::memmove(r.d, r.d + lead, std::size_t(n - lead));
    r.n = n - lead;
    r.point = point - lead;
}

// Most values: scale, round and print the integer. Returns false near a half.
inline bool ScaledFast(double a, int frac, std::uint64_t &scaled)
{
    if (frac > kMaxFastFrac)
        return false;
    const double s = a * kPow10[frac];
    if (!(s < kFastLimit))
        return false;
    const double f = std::floor(s);
    const double rest = s - f;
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
            if (c == u'0' && !optional)
                ++minFrac;
            else if (c == u'#')
                optional = true;
            else
                throw VandrelError(VandrelError::InvalidArgument,
                                   QStringLiteral("Unsupported number pattern: ") + pattern);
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
    if (r.n > 0 && std::signbit(value))
        *out++ = '-';

    const int intLen = r.point > 0 ? r.point : 0;
    const int fracLen = std::max(pattern.minFrac, r.n - r.point);
    const int total = std::max(intLen, pattern.minInt);
    if (total == 0 && fracLen == 0) {
        *out++ = '0';
        return out;
    }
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
