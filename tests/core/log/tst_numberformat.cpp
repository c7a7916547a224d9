/*
 * Checks NumberFormat against fixed rows for each pattern the program uses: results lists, chart
 * labels, CSV, integers and grouped trace times. For the CSV pattern, the text Format returns must
 * match what AppendCsv writes into a kMaxChars buffer. Other slots check that the widest allowed
 * pattern fits that buffer, that the grouping character comes from the default locale only when no
 * separator is given, and that bad patterns raise VandrelError with InvalidArgument. A seeded
 * random run compares AppendCsv with QString::number rounding on values kept away from halves.
 */
#include "log/NumberFormat.h"
#include "log/VandrelError.h"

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
            // The row name holds the pattern and the value printed with 17 significant digits, so
            // values that print alike at lower precision still get distinct names.
            QTest::addRow("%s %.17g", pattern, value) << QString::fromLatin1(pattern) << value << expected;
        };

        // Results list.
        row("-0.00", 1234.5, "1234.50");
        // The pattern's leading "-" is not required for a sign: negative results keep theirs under
        // "0.000" and "####.###" too.
        row("-0.00", -2.5, "-2.50");
        row("-0.00", 0, "0.00");
        row("-0.00", 10000, "10000.00");
        row("-0.00", 7.5, "7.50");
        row("-0.00", 100000.00000000001, "100000.00");
        row("-0.00", 0.9999, "1.00");
        // Rounding can carry into a new integer digit: 99.996 becomes "100.00".
        row("-0.00", 99.996, "100.00");
        row("-0.00", 0.125, "0.13");      // exact half: away from zero
        row("-0.00", -0.125, "-0.13");
        row("-0.00", -0.001, "0.00");     // rounds to zero: no sign
        row("-0.00", -0.0049, "0.00");
        // The sign is kept whenever the rounded result is not zero, and dropped when it rounds to
        // zero, as in the two rows above.
        row("-0.00", -0.005, "-0.01");
        row("-0.00", -0.0, "0.00");
        row("-0.00", 1234567.891, "1234567.89");

        // Chart labels: i * 0.99 / 25.4.
        row("0.000", 1 * 0.99 / 25.4, "0.039");
        row("0.000", 2 * 0.99 / 25.4, "0.078");
        row("0.000", 3 * 0.99 / 25.4, "0.117");
        row("0.000", 26 * 0.99 / 25.4, "1.013");
        row("0.000", 100 * 0.99 / 25.4, "3.898");
        row("0.000", 0, "0.000");
        row("0.000", 9.9996, "10.000");
        // "0.000" pads to exactly three decimals, including for zero and negative values.
        row("0.000", -1.5, "-1.500");

        // CSV.
        row("####.###", 3, "3");
        row("####.###", 1000000, "1000000");
        row("####.###", 7.5, "7.5");
        row("####.###", 3.14159, "3.142");
        row("####.###", 1234567.891, "1234567.891");
        row("####.###", -2.5, "-2.5");
        // Under "####.###", a zero integer part is left out and trailing zeros are dropped: 0.25
        // gives ".25", and 7.5 gives "7.5", not "7.500".
        row("####.###", 0.25, ".25");
        row("####.###", -0.5, "-.5");
        row("####.###", 0, "0");
        row("####.###", -0.0, "0");
        row("####.###", 100000.00000000001, "100000");
        row("####.###", 9.9996, "10");
        row("####.###", 0.9996, "1");
        row("####.###", 0.0004, "0");
        // Rounds to zero at three decimals, so it prints "0" with no sign. -0.0005 just below is
        // kept as "-.001".
        row("####.###", -0.0004, "0");
        row("####.###", -0.0005, "-.001");
        row("####.###", 0.0625, ".063");  // exact binary half
        row("####.###", -0.0625, "-.063");
        row("####.###", 1.0005, "1.001"); // rounded as it prints
        row("####.###", 2.0004999, "2");
        row("####.###", 0.1, ".1");
        row("####.###", 0.010, ".01");
        row("####.###", 10000, "10000");
        row("####.###", 5000, "5000");
        // Rounding carries through every digit: 999999.9999 becomes "1000000", with no point left.
        row("####.###", 999999.9999, "1000000");
        row("####.###", 123456789012.5, "123456789012.5");
        // Large values are always written out in full digits and never in exponent form.
        row("####.###", 1e20, "100000000000000000000");
        row("####.###", -1e15, "-1000000000000000");
        row("####.###", 1e300, "1" + QString(300, u'0'));
        // DBL_MAX prints its 17 significant digits followed by zeros, 309 integer digits in all.
        row("####.###", DBL_MAX, "17976931348623157" + QString(292, u'0'));
        row("####.###", 1e-7, "0");
        // The smallest positive double rounds to "0" at three decimals.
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
        // 2^53 + 1 cannot be held in a double, so the literal is already 9007199254740992 before
        // formatting.
        row("-0", 9007199254740993.0, "9007199254740992");

        // Trace times, with "," as the separator.
        row("###,000", 0, "000");
        // "000" after the group mark requires at least three digits, so 5 is padded to "005".
        row("###,000", 5, "005");
        row("###,000", 12.4, "012");
        // 999.5 rounds to 1000 first, which then gains a group separator.
        row("###,000", 999.5, "1,000");
        row("###,000", 1234567, "1,234,567");
        row("###,000", 123456, "123,456");
        row("###,000", 1e12, "1,000,000,000,000");

        // Not a number and infinities, the same under every pattern.
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Every pattern gives the same three texts for NaN and the infinities.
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
        // The separator is passed explicitly so these rows do not depend on the default locale.
        QCOMPARE(Format(value, pattern, QStringLiteral(",")), expected);
        if (pattern == QLatin1String("####.###")) {
            // The raw-buffer path is checked only for the CSV pattern; the returned end pointer
            // marks how many characters were written.
            char buf[NumberFormat::kMaxChars];
            char *end = NumberFormat::AppendCsv(value, buf);
            QCOMPARE(QString::fromLatin1(buf, end - buf), expected);
        }
    }

    void longestTextFitsTheBuffer()
    {
        // Twenty decimals is the most a pattern may ask for (21 is rejected below). With -DBL_MAX
        // that makes 1 sign + 309 integer digits + 1 point + 20 decimals = 331 characters, which
        // must fit kMaxChars.
        const NumberFormat::Pattern widest(QStringLiteral("-0.") + QString(20, u'0'));
        char buf[NumberFormat::kMaxChars];
        char *end = NumberFormat::Append(-DBL_MAX, widest, buf, nullptr);
        QCOMPARE(end - buf, 1 + 309 + 1 + 20);
        // The sign followed by the 17 significant digits of DBL_MAX.
        QCOMPARE(QString::fromLatin1(buf, 18), QStringLiteral("-17976931348623157"));
    }

    void groupSeparators_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dot") << "." << "12.345.678";
        // A separator longer than one byte in UTF-8 works, and an empty separator removes
        // grouping.
        QTest::newRow("narrow no-break space") << QString::fromUtf8("\u202F")
                                               << QString::fromUtf8("12\u202F345\u202F678");
        QTest::newRow("none") << "" << "12345678";
    }

    void groupSeparators()
    {
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        QCOMPARE(Format(12345678, QStringLiteral("###,000"), separator), expected);
    }

    void groupingFollowsTheDefaultLocale()
    {
        // The previous default is restored before any comparison, so a failing QCOMPARE cannot
        // leave the German locale in place for later slots.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // With no separator argument, Format takes the group separator from the default locale:
        // "." for German and "," for US English.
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
        QTest::newRow("too many decimals") << "0." + QString(21, u'0');
        // A pattern asking for more required digits than a double can hold is refused even though
        // it has no decimals.
        QTest::newRow("more required digits than a double has") << QString(2000, u'0');
    }

    void badPatternsRaise()
    {
        QFETCH(QString, pattern);
        try {
            Format(1.0, pattern);
            QFAIL("no error");
        } catch (const VandrelError &e) {
            QCOMPARE(e.number(), qint64(VandrelError::InvalidArgument));
            // The message must name the rejected pattern.
            QVERIFY(e.message().contains(pattern));
        }
    }

    // Random values away from halves, across the fast and the slow path, must
    // match the exact rounding of the binary value.
    void csvMatchesExactRounding()
    {
        // The fixed seed makes the 200000 values the same on every run.
        QRandomGenerator rng(20261212);
        char buf[NumberFormat::kMaxChars];
        for (int i = 0; i < 200000; ++i) {
            // bounded(11) yields 0 to 10, so the magnitude is a power of ten from 1 to 1e10.
            const double magnitude = std::pow(10.0, rng.bounded(11)); // 1 .. 1e10
            const double thousandths = std::floor(rng.generateDouble() * magnitude * 1000.0);
            // The offset stays within ±0.00045, less than half a thousandth, so v stays at least
            // 0.00005 from a rounding half. Both rounding methods then agree on the exact binary
            // value.
            const double offset = (rng.generateDouble() - 0.5) * 0.0009;
            double v = thousandths / 1000.0 + offset;
            if (rng.bounded(2))
                v = -v;
            // Builds the CSV form from three fixed decimals: trailing zeros and a bare point are
            // dropped, a zero integer part goes, and "-0" becomes "0". For example, -0.250 becomes
            // "-0.25", then "-.25".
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
            if (got != expected)
                QFAIL(qPrintable(QStringLiteral("%1: got %2, expected %3")
                                     .arg(QString::number(v, 'g', 17), got, expected)));
        }
    }
};

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
