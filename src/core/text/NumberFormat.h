#pragma once

#include <QString>

// Number formatting by the patterns the program uses:
//   "-0.00"    results list          "0.000"   chart labels
//   "###,000"  trace times (locale grouping)
//   "####.###" CSV (locale independent) "-0"   integers
//
// Pattern characters: an optional leading "-" (negative values get "-" with or
// without it), "#" optional digit, "0" required digit, "," grouping by threes,
// "." decimal mark. Any other character is a programming error and raises
// VandrelError(InvalidArgument).
//
// Rules shared by every pattern:
// - The exact binary value is rounded, halves away from zero: 2.5 -> "3" with
//   "-0", 0.0625 -> ".063" with "####.###", but 1.0005 (1.000499999...) ->
//   "1". Large doubles print all their digits: 1e23 -> "99999999999999991611392".
// - Digits are ASCII, the decimal mark is always "."; "," groups with the
//   current QLocale()'s group separator unless one is passed.
// - Never an exponent: 1e20 with "-0" gives 21 digits.
// - A value that rounds to zero has no sign: -0.001 with "-0.00" is "0.00".
// - NaN gives "NaN", infinities "Infinity" and "-Infinity", whatever the pattern.
namespace NumberFormat {
QString Format(double value, const QString &pattern);
QString Format(double value, const QString &pattern, const QString &groupSeparator);

// A parsed pattern, for callers that format many values with one pattern.
struct Pattern
{
    explicit Pattern(const QString &pattern);
    int minInt = 1;
    int minFrac = 0;
    int maxFrac = 0;
    bool grouping = false;
};
QString Format(double value, const Pattern &pattern, const QString &groupSeparator);

// Room that AppendCsv and Append may need at `out`: sign, 309 whole digits,
// the mark and at most 20 decimals (patterns allow no more).
inline constexpr int kMaxChars = 336;

// Fast path of the CSV writer: writes `value` with "####.###" (ASCII, no
// terminator) at `out` and returns the end. `out` needs kMaxChars free bytes.
//     char buf[NumberFormat::kMaxChars];
//     line.append(buf, int(NumberFormat::AppendCsv(v, buf) - buf));
char *AppendCsv(double value, char *out);

// The same for any parsed pattern; `groupSeparatorUtf8` (may be null when the
// pattern has no grouping) is copied between groups. Needs kMaxChars plus the
// separators' bytes (at most 103 separators).
char *Append(double value, const Pattern &pattern, char *out, const char *groupSeparatorUtf8);
} // namespace NumberFormat
