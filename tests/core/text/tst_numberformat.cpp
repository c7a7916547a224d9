/*
 * Checks NumberFormat, which renders doubles through small patterns. Going by the rows below, 0 is
 * a required digit, # an optional one, a dot marks the decimal point and a comma marks grouping.
 * The five patterns the program uses are tried against worked rows. They are then tried against
 * ExactDecimal, the reference that rounds the exact binary value, over several hundred thousand
 * seeded random and hand-picked hard values. The CSV pattern also has a char-buffer path,
 * AppendCsv, which must agree with Format. NumberFormat::Pattern exposes the parsed digit counts
 * and grouping that the reference takes.
 */
#include "text/NumberFormat.h"
#include "log/VandrelError.h"
#include "common/ExactDecimal.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

#include <cfloat>
#include <limits>

using NumberFormat::Format;

class TestNumberFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void patterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");

        auto row = [](const char *pattern, double value, const QString &expected) {
            // Each row's name holds the pattern and the value to 17 significant digits, which is
            // enough to tell any two doubles apart.
            QTest::addRow("%s %.17g", pattern, value) << QString::fromLatin1(pattern) << value << expected;
        };

        // Results list.
        row("-0.00", 1234.5, "1234.50");
        row("-0.00", -2.5, "-2.50");
        row("-0.00", 0, "0.00");
        row("-0.00", 10000, "10000.00");
        row("-0.00", 7.5, "7.50");
        row("-0.00", 100000.00000000001, "100000.00");
        row("-0.00", 0.9999, "1.00");
        // 99.996 carries into a new integer digit.
        row("-0.00", 99.996, "100.00");
        row("-0.00", 0.125, "0.13");      // exact half: away from zero
        row("-0.00", -0.125, "-0.13");
        row("-0.00", -0.001, "0.00");     // rounds to zero: no sign
        row("-0.00", -0.0049, "0.00");
        row("-0.00", -0.005, "-0.01");
        row("-0.00", -0.0, "0.00");
        row("-0.00", 1234567.891, "1234567.89");
        row("-0.00", 1.005, "1.00");      // 1.004999...: below the half
        // This gives -0.01, so the binary value of 0.015 lies just under the half.
        row("-0.00", -0.015, "-0.01");

        // Chart labels: i * 0.99 / 25.4.
        row("0.000", 1 * 0.99 / 25.4, "0.039");
        // 2 * 0.99 / 25.4 = 0.07795, which rounds up to 0.078.
        row("0.000", 2 * 0.99 / 25.4, "0.078");
        row("0.000", 3 * 0.99 / 25.4, "0.117");
        row("0.000", 26 * 0.99 / 25.4, "1.013");
        row("0.000", 100 * 0.99 / 25.4, "3.898");
        row("0.000", 0, "0.000");
        row("0.000", 9.9996, "10.000");
        row("0.000", -1.5, "-1.500");
        // 1.0005 is stored just below the half, so it stays 1.000.
        row("0.000", 1.0005, "1.000");
        // 2.0625 is an exact binary half and rounds away from zero to 2.063.
        row("0.000", 2.0625, "2.063");

        // CSV.
        row("####.###", 3, "3");
        // The CSV pattern drops trailing zeros, a point with nothing after it and a lone leading
        // zero, as .25 and -.5 below show.
        row("####.###", 1000000, "1000000");
        row("####.###", 7.5, "7.5");
        row("####.###", 3.14159, "3.142");
        row("####.###", 1234567.891, "1234567.891");
        row("####.###", -2.5, "-2.5");
        row("####.###", 0.25, ".25");
        row("####.###", -0.5, "-.5");
        row("####.###", 0, "0");
        row("####.###", -0.0, "0");
        row("####.###", 100000.00000000001, "100000");
        row("####.###", 9.9996, "10");
        row("####.###", 0.9996, "1");
        row("####.###", 0.0004, "0");
        row("####.###", -0.0004, "0");
        // As a double, 0.0005 lies just past the half, so this value keeps its sign at -.001.
        row("####.###", -0.0005, "-.001");
        row("####.###", 0.0625, ".063");  // exact binary half
        row("####.###", -0.0625, "-.063");
        // The binary value is rounded, not its shortest decimal text.
        row("####.###", 1.0005, "1");   // 1.000499999...
        // The fraction here is 2^-11 = 0.00048828125, under the half 0.0005, so it rounds down.
        row("####.###", 137455994574.00048828125, "137455994574");
        // The fraction 2^-6 = 0.015625 lies above .0155, giving .016.
        row("####.###", 70368744177664.015625, "70368744177664.016");
        // Below 2^52, doubles are 0.5 apart, so this value is exact and keeps its one decimal.
        row("####.###", 4503599627370495.5, "4503599627370495.5");
        row("####.###", 2.0004999, "2");
        row("####.###", 0.1, ".1");
        row("####.###", 0.010, ".01");
        row("####.###", 10000, "10000");
        row("####.###", 5000, "5000");
        row("####.###", 999999.9999, "1000000");
        row("####.###", 123456789012.5, "123456789012.5");
        row("####.###", 1e20, "100000000000000000000");
        row("####.###", -1e15, "-1000000000000000");
        // Large doubles are whole numbers and print all their digits.
        row("####.###", 1e23, "99999999999999991611392");
        row("####.###", 0x1p60, "1152921504606846976");
        row("####.###", 1e300, "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160");
        row("####.###", DBL_MAX, "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368");
        // Values under half a thousandth, down to the smallest subnormal, print as 0.
        row("####.###", 1e-7, "0");
        row("####.###", 5e-324, "0");

        // Integers.
        row("-0", 0, "0");
        row("-0", 4096, "4096");
        row("-0", -5, "-5");
        row("-0", 2.5, "3");
        row("-0", -2.5, "-3");
        row("-0", 2.4999, "2");
        row("-0", -0.4, "0");
        row("-0", 1e20, "100000000000000000000");
        // 9007199254740993 is 2^53 + 1, which no double holds, so the literal becomes 2^53 =
        // 9007199254740992.
        row("-0", 9007199254740993.0, "9007199254740992");
        // The largest double below one half rounds down to 0.
        row("-0", 0.49999999999999994, "0");
        row("-0", 4503599627370496.5, "4503599627370496"); // not a double: ...496

        // Trace times, with "," as the separator.
        row("###,000", 0, "000");
        row("###,000", 5, "005");
        row("###,000", 12.4, "012");
        // 999.5 rounds up and carries into a fourth digit, which starts a new group.
        row("###,000", 999.5, "1,000");
        row("###,000", 1234567, "1,234,567");
        row("###,000", 123456, "123,456");
        row("###,000", 1e12, "1,000,000,000,000");
        // 8.5 is an exact half, so it goes away from zero to 9 and is padded to three digits.
        row("###,000", 8.5, "009");
        // Near 1e20, doubles are 2^14 = 16384 apart, so this is the next double after 1e20, and
        // all its digits print exactly.
        row("###,000", 1e20 + 16384, "100,000,000,000,000,016,384");

        // Not a number and infinities, the same under every pattern.
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (const char *p : {"-0.00", "0.000", "####.###", "-0", "###,000"}) {
            row(p, nan, "NaN");
            row(p, inf, "Infinity");
            row(p, -inf, "-Infinity");
        }
    }

    void patterns()
    {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, expected);
        // The separator is passed in, so the result does not depend on the default locale.
        QCOMPARE(Format(value, pattern, QStringLiteral(",")), expected);
        // The reference of the random checks below agrees with every row.
        const NumberFormat::Pattern parsed(pattern);
        QCOMPARE(ExactDecimal::Format(value, parsed.minInt, parsed.minFrac, parsed.maxFrac,
                                      parsed.grouping, QStringLiteral(",")),
                 expected);
        if (pattern == QLatin1String("####.###")) {
            char buf[NumberFormat::kMaxChars];
            // AppendCsv writes the text into the buffer and returns one past its last char; the
            // text must match Format's.
            char *end = NumberFormat::AppendCsv(value, buf);
            QCOMPARE(QString::fromLatin1(buf, end - buf), expected);
        }
    }

    void longestTextFitsTheBuffer()
    {
        const NumberFormat::Pattern widest(QStringLiteral("-0.") + QString(20, u'0'));
        char buf[NumberFormat::kMaxChars];
        // -DBL_MAX with 20 required decimals needs a sign, 309 integer digits, a point and 20
        // zeros: 331 chars, all within kMaxChars.
        char *end = NumberFormat::Append(-DBL_MAX, widest, buf, nullptr);
        QCOMPARE(end - buf, 1 + 309 + 1 + 20);
        // The leading digits are DBL_MAX's own, so the integer part is written in full rather than
        // in exponent form.
        QCOMPARE(QString::fromLatin1(buf, 18), QStringLiteral("-17976931348623157"));
    }

    void groupSeparators_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dot") << "." << "12.345.678";
        QTest::newRow("narrow no-break space") << QString::fromUtf8("\u202F")
                                               << QString::fromUtf8("12\u202F345\u202F678");
        // An empty separator leaves the groups unmarked.
        QTest::newRow("none") << "" << "12345678";
    }

    void groupSeparators()
    {
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        // 12345678 splits into the groups 12, 345 and 678.
        QCOMPARE(Format(12345678, QStringLiteral("###,000"), separator), expected);
    }

    void groupingFollowsTheDefaultLocale()
    {
        // The default locale is restored before any comparison, because a failing QCOMPARE returns
        // at once and would leave the changed default for later tests.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Without a separator argument, grouping takes the default locale's group separator.
        const QString german = Format(1234567, QStringLiteral("###,000"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString english = Format(1234567, QStringLiteral("###,000"));
        // Only grouping follows the locale; the CSV pattern never does.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString csv = Format(1234.5, QStringLiteral("####.###"));
        const QString list = Format(1234.5, QStringLiteral("-0.00"));
        QLocale::setDefault(saved);
        QCOMPARE(german, QStringLiteral("1.234.567"));
        QCOMPARE(english, QStringLiteral("1,234,567"));
        QCOMPARE(csv, QStringLiteral("1234.5"));
        QCOMPARE(list, QStringLiteral("1234.50"));
    }

    void badPatternsRaise_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("letter") << "0.0x";
        QTest::newRow("currency") << "$0.00";
        QTest::newRow("two marks") << "0.0.0";
        // 21 places, one more than the 20 that the widest valid pattern uses.
        QTest::newRow("too many decimals") << "0." + QString(21, u'0');
        // 2000 required integer digits exceed the 309 that any double can need.
        QTest::newRow("more required digits than a double has") << QString(2000, u'0');
    }

    void badPatternsRaise()
    {
        QFETCH(QString, pattern);
        try {
            Format(1.0, pattern);
            // Reaching this line means Format returned normally, which fails the test.
            QFAIL("no error");
        } catch (const VandrelError &e) {
            // The error carries the InvalidArgument number and names the pattern that caused it.
            QCOMPARE(e.number(), qint64(VandrelError::InvalidArgument));
            QVERIFY(e.message().contains(pattern));
        }
    }

    // Random values away from halves, across the fast and the slow path, must
    // match the exact rounding of the binary value.
    void csvMatchesExactRounding()
    {
        // A fixed seed makes every run test the same values.
        QRandomGenerator rng(20261212);
        char buf[NumberFormat::kMaxChars];
        for (int i = 0; i < 200000; ++i) {
            const double magnitude = std::pow(10.0, rng.bounded(11)); // 1 .. 1e10
            const double thousandths = std::floor(rng.generateDouble() * magnitude * 1000.0);
            // The offset stays within 0.00045 of a thousandth, so it is at least 0.00005 from any
            // half, and QString::number's three-place rounding is right whatever rule it uses for
            // ties.
            const double offset = (rng.generateDouble() - 0.5) * 0.0009;
            double v = thousandths / 1000.0 + offset;
            if (rng.bounded(2))
                v = -v;
            // The three-place text is cut to CSV form: trailing zeros and a bare point go, a lone
            // leading zero goes, and a negative zero becomes 0.
            QString expected = QString::number(v, 'f', 3);
            while (expected.endsWith(u'0'))
                expected.chop(1);
            if (expected.endsWith(u'.'))
                expected.chop(1);
            if (expected.startsWith(QLatin1String("0.")))
                expected.remove(0, 1);
            else if (expected.startsWith(QLatin1String("-0.")))
                expected.remove(1, 1);
            if (expected == QLatin1String("-0") || expected.isEmpty())
                expected = QStringLiteral("0");
            char *end = NumberFormat::AppendCsv(v, buf);
            const QString got = QString::fromLatin1(buf, end - buf);
            // The test stops at the first mismatch and reports the value to 17 digits.
            if (got != expected)
                QFAIL(qPrintable(QStringLiteral("%1: got %2, expected %3")
                                     .arg(QString::number(v, 'g', 17), got, expected)));
        }
    }

    void matchesExactReference_data()
    {
        QTest::addColumn<QString>("pattern");
        for (const char *p : {"-0.00", "0.000", "###,000", "####.###", "-0"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }

    // Random doubles of every magnitude, and the hard ones: just either side
    // of a decimal half, exact binary halves, and short decimals like 1.0005
    // whose binary value lies a hair off the half.
    void matchesExactReference()
    {
        QFETCH(QString, pattern);
        const NumberFormat::Pattern parsed(pattern);
        // Places after the point: 2 for -0.00, 3 for 0.000 and the CSV pattern, 0 for the integer
        // patterns.
        const int places = parsed.maxFrac;
        const QString comma = QStringLiteral(",");
        QRandomGenerator rng(20261213);
        auto sign = [&](double v) { return rng.bounded(2) ? -v : v; };
        auto wholeBelow = [&](int bits) { // uniform in magnitude, up to 2^bits
            // Shifting a random 64-bit word right by 64 - k, with k from 1 to bits, leaves an
            // integer below 2^k, so each bit length is equally likely.
            return double(rng.generate64() >> (64 - rng.bounded(1, bits + 1)));
        };

        std::vector<double> values;
        // Raw bit patterns reach every magnitude, as well as subnormals, NaNs and infinities.
        for (int i = 0; i < 10000; ++i) {
            double v;
            const quint64 bits = rng.generate64();
            std::memcpy(&v, &bits, sizeof v);
            values.push_back(v);
        }
        for (int i = 0; i < 20000; ++i)
            values.push_back(sign(std::ldexp(1.0 + rng.generateDouble(), rng.bounded(-40, 90))));
        const double scale = std::pow(10.0, places + 1);
        for (int i = 0; i < 40000; ++i) {
            // (n + 0.5) / 10^places and its neighbours.
            double v = (wholeBelow(60) * 10.0 + 5.0) / scale;
            // For two places, n * 10 + 5 over 1000 is the half n + 0.5 hundredths, so n = 3 gives
            // 0.035; the loop then moves up to two doubles either way from it.
            for (int step = rng.bounded(-2, 3); step != 0; step += step > 0 ? -1 : 1)
                v = std::nextafter(v, step > 0 ? HUGE_VAL : 0.0);
            values.push_back(sign(v));
        }
        for (int i = 0; i < 20000; ++i) {
            // An exact binary half at the last decimal: n + odd / 2^(places + 1).
            const int fracBits = places + 1;
            const double odd = double(2 * rng.bounded(quint32(1) << std::min(fracBits - 1, 30)) + 1);
            // For two places, fracBits is 3 and odd is 1, 3, 5 or 7, so v = n + odd / 8, such as n
            // + 0.125, exactly halfway between two hundredths. Keeping n under 2^(52 - fracBits)
            // makes the sum exact, and for the integer patterns it is always n + 0.5.
            const double v = wholeBelow(52 - fracBits) + std::ldexp(odd, -fracBits);
            values.push_back(sign(v));
            values.push_back(sign(std::nextafter(v, 0.0)));
            values.push_back(sign(std::nextafter(v, HUGE_VAL)));
        }
        for (int i = 0; i < 20000; ++i) {
            // Short decimals a digit or more beyond the pattern's.
            const int digits = places + rng.bounded(1, 5);
            // An integer below 2^50 divided by 10^digits gives a short decimal with one to four
            // digits more than the pattern keeps.
            values.push_back(sign(wholeBelow(50) / std::pow(10.0, digits)));
        }

        char buf[NumberFormat::kMaxChars];
        const bool csv = pattern == QLatin1String("####.###");
        int wrong = 0;
        for (const double v : values) {
            const QString expected = ExactDecimal::Format(v, parsed.minInt, parsed.minFrac, places,
                                                          parsed.grouping, comma);
            QString got = NumberFormat::Format(v, parsed, comma);
            // For the CSV pattern, the buffer path is checked too, once Format itself has matched.
            if (got == expected && csv)
                got = QString::fromLatin1(buf, NumberFormat::AppendCsv(v, buf) - buf);
            // Every mismatch is counted, but only the first five are logged, each with its bit
            // pattern so the value can be rebuilt exactly.
            if (got != expected && ++wrong <= 5) {
                quint64 bits;
                std::memcpy(&bits, &v, sizeof bits);
                qWarning("%.17g (0x%016llx): got %s, expected %s", v, static_cast<unsigned long long>(bits),
                         qPrintable(got.left(60)), qPrintable(expected.left(60)));
            }
        }
        QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 of %2 values differ").arg(wrong).arg(values.size())));
    }
};

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
