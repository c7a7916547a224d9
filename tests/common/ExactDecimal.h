#pragma once

// Reference for number patterns, written apart from the production formatter:
// the double's exact decimal expansion by big-integer arithmetic, rounded to
// the pattern's decimals with halves away from zero. Slow; tests and fuzzing only.

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ExactDecimal {

// Little-endian base 1e9 limbs.
class BigDecimal
{
public:
    explicit BigDecimal(std::uint64_t v)
    {
        do {
            limbs.push_back(std::uint32_t(v % kBase));
            v /= kBase;
        } while (v != 0);
    }

    void Multiply(std::uint32_t factor) // factor < 2^32
    {
        std::uint64_t carry = 0;
        for (auto &limb : limbs) {
            const std::uint64_t x = std::uint64_t(limb) * factor + carry;
            limb = std::uint32_t(x % kBase);
            carry = x / kBase;
        }
        while (carry != 0) {
            limbs.push_back(std::uint32_t(carry % kBase));
            carry /= kBase;
        }
    }

    std::string Digits() const
    {
        std::string s = std::to_string(limbs.back());
        for (auto it = limbs.rbegin() + 1; it != limbs.rend(); ++it) {
            const std::string part = std::to_string(*it);
            s += std::string(9 - part.size(), '0') + part;
        }
        return s;
    }

private:
    static constexpr std::uint64_t kBase = 1000000000;
    std::vector<std::uint32_t> limbs;
};

// |v| exactly (v finite): whole digits (at least "0") and every decimal.
struct Expansion
{
    std::string whole;
    std::string decimals;
};

inline Expansion Expand(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int biased = int((bits >> 52) & 0x7FF);
    std::uint64_t m = bits & ((std::uint64_t(1) << 52) - 1);
    int e = -1074;
    if (biased != 0) {
        m |= std::uint64_t(1) << 52;
        e = biased - 1075;
    }
    BigDecimal n(m);
    if (e >= 0) {
        for (int left = e; left > 0; left -= 29)
            n.Multiply(std::uint32_t(1) << std::min(left, 29));
        return {n.Digits(), {}};
    }
    // m * 2^e = m * 5^-e / 10^-e
    const int places = -e;
    for (int left = places; left > 0; left -= 13) {
        std::uint32_t f = 1;
        for (int i = 0; i < std::min(left, 13); ++i)
            f *= 5;
        n.Multiply(f);
    }
    std::string digits = n.Digits();
    if (int(digits.size()) <= places)
        digits.insert(0, std::size_t(places + 1 - int(digits.size())), '0');
    const std::size_t split = digits.size() - std::size_t(places);
    return {digits.substr(0, split), digits.substr(split)};
}

// The pattern's text of `value`: at least minInt whole digits, minFrac to
// maxFrac decimals, `separator` between groups of three when grouping.
inline QString Format(double value, int minInt, int minFrac, int maxFrac, bool grouping,
                      const QString &separator)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");

    const Expansion x = Expand(value);
    std::string digits = x.whole + x.decimals.substr(0, std::size_t(maxFrac));
    std::string decimalsTail = x.decimals.size() > std::size_t(maxFrac) ? x.decimals.substr(std::size_t(maxFrac)) : "";
    digits.append(std::size_t(maxFrac) - (digits.size() - x.whole.size()), '0');
    // The first dropped digit decides: 5 or more is at least half, and a half
    // goes away from zero.
    if (!decimalsTail.empty() && decimalsTail[0] >= '5') {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[std::size_t(i)] == '9')
            digits[std::size_t(i--)] = '0';
        if (i < 0)
            digits.insert(0, "1");
        else
            ++digits[std::size_t(i)];
    }
    std::string whole = digits.substr(0, digits.size() - std::size_t(maxFrac));
    std::string decimals = digits.substr(digits.size() - std::size_t(maxFrac));
    const bool zero = digits.find_first_not_of('0') == std::string::npos;

    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (int(whole.size()) < minInt)
        whole.insert(0, std::size_t(minInt) - whole.size(), '0');
    while (int(decimals.size()) > minFrac && decimals.back() == '0')
        decimals.pop_back();

    QString out;
    if (std::signbit(value) && !zero)
        out += u'-';
    if (whole.empty() && decimals.empty())
        return out + u'0';
    for (std::size_t k = 0; k < whole.size(); ++k) {
        if (grouping && k > 0 && (whole.size() - k) % 3 == 0)
            out += separator;
        out += QLatin1Char(whole[k]);
    }
    if (!decimals.empty())
        out += u'.' + QString::fromLatin1(decimals.data(), qsizetype(decimals.size()));
    return out;
}

} // namespace ExactDecimal
