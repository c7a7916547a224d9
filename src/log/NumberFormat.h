#pragma once

#include <QString>

// Number formatting by the patterns the program uses:
//   "-0.00"    results list          "0.000"   chart labels
//   "###,000"  trace times (locale grouping)
//   "####.###" CSV (locale independent) "-0"   integers
namespace NumberFormat {
QString Format(double value, const QString &pattern);
} // namespace NumberFormat
