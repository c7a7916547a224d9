/*
 * Tests DecodeCaptureDataset, which takes JSON text as a QString or as bytes and has three
 * outcomes: it reports a dataset of another type, returns a ResultSpeedTableClass with eight
 * series and derived accelerations, or throws VandrelError with a number and a message. Each slot
 * builds its input with helpers from the included sample headers, decodes it, and compares series
 * bit for bit through COMPARE_SERIES. The checks cover the worked arithmetic, how dataset types
 * and member names are matched, strict JSON syntax with located messages, reading numbers as the
 * nearest double, and two corpora under VANDREL_SOURCE_DIR, one of them also run against the
 * reference reader.
 */
#include "results/CaptureDecoder.h"
#include "results/JSONDict.h"
#include "log/VandrelError.h"

#include "CaptureSamples.h"
#include "ReferenceDecode.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cstring>
#include <functional>

namespace {

// Unwraps a decode that must yield a table. A dataset of another type throws std::runtime_error,
// so the calling slot stops at once instead of going on without a table. A VandrelError from the
// decoder passes through unchanged.
ResultSpeedTablePtr DecodeCapture(const QString &json)
{
    const CaptureDecodeResult result = DecodeCaptureDataset(json);
    if (!result.isCapture())
        throw std::runtime_error("not a capture");
    return result.table;
}

// Bit for bit: QCOMPARE on doubles is fuzzy.
bool Same(const QVector<double> &actual, const QVector<double> &expected)
{
    // memcmp on the raw bytes tells -0.0 from 0.0, which the negative-zero rows depend on. Sizes
    // are compared first, so the byte count always comes from two vectors of equal length.
    return actual.size() == expected.size()
        && std::memcmp(actual.constData(), expected.constData(), sizeof(double) * actual.size()) == 0;
}

// Prints each value with 17 significant digits, which is enough to tell any two doubles apart, so
// a failure message shows a difference even in the last bit.
QString Text(const QVector<double> &values)
{
    QStringList parts;
    for (double v : values)
        parts << QString::number(v, 'g', 17);
    return parts.join(", ");
}

// Takes the expected values as a list without braces, so one macro serves both literal values and
// a fetched QVector. The do-while makes it a single statement, and QFAIL returns from the calling
// slot at the first mismatch.
#define COMPARE_SERIES(actual, ...)                                                       \
    do {                                                                                  \
        const QVector<double> expected_{__VA_ARGS__};                                     \
        if (!Same(actual, expected_))                                                     \
            QFAIL(qPrintable(QStringLiteral(#actual ": %1, expected %2")                  \
                                 .arg(Text(actual), Text(expected_))));                   \
    } while (false)

} // namespace

// Each private slot is one test. A slot with a _data twin runs once per row added there and reads
// that row's columns with QFETCH.
class TestCaptureDecoder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newTableHasEightEmptySeries()
    {
        const ResultSpeedTableClass table;
        for (const QVector<double> *series : {&table.CaptureTimes, &table.OpticalPins, &table.TimeDeltas,
                                              &table.IntervalSpeeds, &table.IntervalSpeedDeltas, &table.OverallSpeeds,
                                              &table.IntervalAccelerations, &table.OverallAccelerations})
            QVERIFY(series->isEmpty());
    }

    // Times are scaled by 1e-7. TimeDeltas and IntervalSpeedDeltas are differences from the
    // previous sample. The interval acceleration at sample 2 is (7 - 5) / (2000 * 1e-7) = 10000.
    // The overall one is measured from sample 1, so at sample 3 it is (6.5 - 5) / ((4000 - 1000) *
    // 1e-7) = 5000. Samples 0 and 1 get 0.
    void decodesWorkedExample()
    {
        const ResultSpeedTablePtr t = DecodeCapture(Json(WorkedExample()));
        COMPARE_SERIES(t->CaptureTimes, 0, 1000, 3000, 4000);
        COMPARE_SERIES(t->OpticalPins, 1, 2, 1, 2);
        COMPARE_SERIES(t->TimeDeltas, 0, 1000, 2000, 1000);
        COMPARE_SERIES(t->IntervalSpeeds, 0, 5, 7, 7.5);
        COMPARE_SERIES(t->IntervalSpeedDeltas, 0, 5, 2, 0.5);
        COMPARE_SERIES(t->OverallSpeeds, 0, 5, 6, 6.5);
        COMPARE_SERIES(t->IntervalAccelerations, 0, 0, 10000, 5000);
        COMPARE_SERIES(t->OverallAccelerations, 0, 0, 5000, 5000);
    }

    // Every row fits interval[i] = (is[i] - is[i-1]) / ((ct[i] - ct[i-1]) * 1e-7) and overall[i] =
    // (os[i] - os[1]) / ((ct[i] - ct[1]) * 1e-7) for i >= 2. The result is 0 wherever the time
    // difference is 0 or the quotient is not finite.
    void accelerations_data()
    {
        QTest::addColumn<QVector<double>>("ct");
        QTest::addColumn<QVector<double>>("is");
        QTest::addColumn<QVector<double>>("os");
        QTest::addColumn<QVector<double>>("interval");
        QTest::addColumn<QVector<double>>("overall");
        // 2 / (200 * 1e-7); dividing by 1e7 instead would give 99999.99999999999.
        QTest::newRow("multiplied by 1e-7") << QVector<double>{0, 100, 300} << QVector<double>{0, 5, 7}
                                            << QVector<double>{0, 5, 7} << QVector<double>{0, 0, 100000.00000000001}
                                            << QVector<double>{0, 0, 100000.00000000001};
        // With only two samples nothing is computed: both accelerations stay 0 even though the
        // speed rose from 3 to 5.
        QTest::newRow("two samples") << QVector<double>{0, 1000} << QVector<double>{3, 5} << QVector<double>{3, 5}
                                     << QVector<double>{0, 0} << QVector<double>{0, 0};
        // At sample 3 the time repeats, so the interval acceleration is 0. The overall one still
        // has a base at sample 1: (7 - 5) / (1000 * 1e-7) = 20000.
        QTest::newRow("equal neighbour times") << QVector<double>{0, 1000, 2000, 2000} << QVector<double>{0, 5, 6, 9}
                                               << QVector<double>{0, 5, 6, 7} << QVector<double>{0, 0, 10000, 0}
                                               << QVector<double>{0, 0, 10000, 20000};
        // A time that goes backwards is not refused. The interval value at sample 3 is -1 / (-1000
        // * 1e-7) = 10000. The overall value is 0 because ct[3] equals ct[1].
        QTest::newRow("time back at sample 1") << QVector<double>{0, 1000, 2000, 1000} << QVector<double>{0, 5, 6, 5}
                                               << QVector<double>{0, 5, 6, 7} << QVector<double>{0, 0, 10000, 10000}
                                               << QVector<double>{0, 0, 10000, 0};
        // No two times differ, so every acceleration is 0 whatever the speeds do.
        QTest::newRow("all times equal") << QVector<double>{7, 7, 7, 7} << QVector<double>{1, 2, 3, 4}
                                         << QVector<double>{4, 3, 2, 1} << QVector<double>{0, 0, 0, 0}
                                         << QVector<double>{0, 0, 0, 0};
        // 1.7e308 - (-1.7e308) overflows to infinity, and (1.7e308 - 1) / 1e-7 does too; both are
        // stored as 0.
        QTest::newRow("overflow to infinity") << QVector<double>{0, 1, 2} << QVector<double>{0, -1.7e308, 1.7e308}
                                              << QVector<double>{0, 1, 1.7e308} << QVector<double>{0, 0, 0}
                                              << QVector<double>{0, 0, 0};
        // OverallSpeed may be longer than CaptureTime. Its extra value 99 is never used, and the
        // result keeps three samples.
        QTest::newRow("longer OverallSpeed is accepted")
            << QVector<double>{0, 1000, 3000} << QVector<double>{0, 5, 7} << QVector<double>{0, 5, 6, 99}
            << QVector<double>{0, 0, 10000} << QVector<double>{0, 0, 5000};
    }

    // Starts from a capture of the row's length and overwrites the three series the accelerations
    // read. Every other member keeps what CaptureOfLength put there.
    void accelerations()
    {
        QFETCH(QVector<double>, ct);
        QFETCH(QVector<double>, is);
        QFETCH(QVector<double>, os);
        QFETCH(QVector<double>, interval);
        QFETCH(QVector<double>, overall);
        const auto array = [](const QVector<double> &v) {
            QJsonArray a;
            for (double x : v)
                a.append(x);
            return a;
        };
        QJsonObject object = CaptureOfLength(int(ct.size()));
        object.insert("CaptureTime", array(ct));
        object.insert("IntervalSpeed", array(is));
        object.insert("OverallSpeed", array(os));
        const ResultSpeedTablePtr t = DecodeCapture(Json(object));
        COMPARE_SERIES(t->IntervalAccelerations, interval);
        COMPARE_SERIES(t->OverallAccelerations, overall);
        // The decoder keeps exactly the given capture times, even when OverallSpeed is longer.
        QCOMPARE(t->CaptureTimes.size(), ct.size());
    }

    // The type value matches in lower and in upper case alike; the near-miss row of
    // otherDatasetTypes shows that a longer word does not match.
    void datasetTypeIgnoresCaseOfItsValue()
    {
        QVERIFY(DecodeCaptureDataset(Json(With(WorkedExample(), "DatasetType", "resultspeedtable"))).isCapture());
        QVERIFY(DecodeCaptureDataset(Json(With(WorkedExample(), "DatasetType", "RESULTSPEEDTABLE"))).isCapture());
    }

    // Another dataset type is not an error; isCapture is just false. The rows show that the arrays
    // are then not read (a string CaptureTime passes), and that one extra letter already makes a
    // different type. A number, boolean, null or empty text as the type also counts as another
    // type.
    void otherDatasetTypes_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("Status without arrays") << "{\"DatasetType\":\"Status\"}";
        QTest::newRow("Status with broken arrays") << "{\"DatasetType\":\"Status\",\"CaptureTime\":\"x\"}";
        QTest::newRow("near miss") << Json(With(WorkedExample(), "DatasetType", "ResultSpeedTables"));
        QTest::newRow("number") << "{\"DatasetType\":5}";
        QTest::newRow("true") << "{\"DatasetType\":true}";
        QTest::newRow("null") << "{\"DatasetType\":null}";
        QTest::newRow("empty text") << "{\"DatasetType\":\"\"}";
    }

    void otherDatasetTypes()
    {
        QFETCH(QString, json);
        QVERIFY(!DecodeCaptureDataset(json).isCapture());
    }

    // A null series decodes as empty rather than failing, and unknown members of any shape are
    // skipped. The accelerations are still derived from CaptureTime and the speeds.
    void acceptsNullsExtrasAndIntegers()
    {
        QJsonObject object = WorkedExample();
        object.insert("OpticalPin", QJsonValue::Null);
        object.insert("TimeDelta", QJsonValue::Null);
        object.insert("IntervalSpeedDelta", QJsonValue::Null);
        object.insert("Firmware", "2.0");
        object.insert("Extra", QJsonObject{{"nested", QJsonArray{1, "two"}}});
        const ResultSpeedTablePtr t = DecodeCapture(Json(object));
        QVERIFY(t->OpticalPins.isEmpty());
        QVERIFY(t->TimeDeltas.isEmpty());
        QVERIFY(t->IntervalSpeedDeltas.isEmpty());
        COMPARE_SERIES(t->IntervalAccelerations, 0, 0, 10000, 5000);

        // Integers, reals, exponents and extreme magnitudes all become doubles.
        const ResultSpeedTablePtr u = DecodeCapture(
            "{\"DatasetType\":\"ResultSpeedTable\",\"CaptureTime\":[0,1.0,2e0,-3],\"OpticalPin\":[9223372036854775807,"
            "18446744073709551616,1.7976931348623157e308,4.9e-324],\"TimeDelta\":[],\"IntervalSpeed\":[1,2,3,4],"
            "\"IntervalSpeedDelta\":[],\"OverallSpeed\":[-0.5,0.25,1E2,1e-300]}");
        COMPARE_SERIES(u->CaptureTimes, 0, 1, 2, -3);
        // Integer text wider than 64 bits is read as a double like any other number, with no
        // integer overflow: 18446744073709551616 comes out exactly.
        COMPARE_SERIES(u->OpticalPins, 9223372036854775807.0, 18446744073709551616.0, 1.7976931348623157e308, 4.9e-324);
        COMPARE_SERIES(u->OverallSpeeds, -0.5, 0.25, 100, 1e-300);
    }

    void otherArrayLengthsAreKept()
    {
        // Only the speed series are checked against CaptureTime; the others are
        // kept as they came (the CSV writer refuses a short one).
        QJsonObject object = WorkedExample();
        // Six pins, one delta and no interval speed deltas against four capture times all decode
        // without complaint.
        object.insert("OpticalPin", Numbers({1, 2, 1, 2, 1, 2}));
        object.insert("TimeDelta", Numbers({0}));
        object.insert("IntervalSpeedDelta", Numbers({}));
        const ResultSpeedTablePtr t = DecodeCapture(Json(object));
        QCOMPARE(t->OpticalPins.size(), 6);
        QCOMPARE(t->TimeDeltas.size(), 1);
        QCOMPARE(t->IntervalSpeedDeltas.size(), 0);
    }

    // Each row comes from BadCaptures and holds the JSON, the expected VandrelError number and a
    // piece of the message.
    void refusesBadDatasets_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("messagePart");
        for (const BadCapture &bad : BadCaptures())
            QTest::newRow(qPrintable(bad.name)) << bad.json << bad.code << bad.messagePart;
    }

    // A refusal must be a VandrelError; a normal return reaches QFAIL.
    void refusesBadDatasets()
    {
        QFETCH(QString, json);
        QFETCH(qint64, code);
        QFETCH(QString, messagePart);
        try {
            DecodeCaptureDataset(json);
            QFAIL("accepted");
        } catch (const VandrelError &e) {
            QVERIFY2(e.message().contains(messagePart), qPrintable(e.message()));
            QCOMPARE(e.number(), code);
        }
    }

    // Bytes are read as UTF-8, so the invalid bytes inside the type string make decoding throw.
    void refusesInvalidUtf8()
    {
        QVERIFY_THROWS_EXCEPTION(VandrelError,
                                 DecodeCaptureDataset(QByteArray("{\"DatasetType\":\"Result\xff\xfeSpeedTable\"}")));
        // Text from a link may carry a lone surrogate; it is replaced, not fatal.
        QString json = "{\"DatasetType\":\"Status\",\"Note\":\"x\"}";
        // Index size - 3 is the x in the Note value, so the lone surrogate sits in an unread
        // member of a Status dataset.
        json[json.size() - 3] = QChar(0xD800);
        QVERIFY(!DecodeCaptureDataset(json).isCapture());
    }

    void decodesFiftyMegabyteLine()
    {
        // Over 50 MB of JSON: 1,000,000 samples of six arrays.
        const int n = 1000000;
        QByteArray json = "{\"DatasetType\":\"ResultSpeedTable\"";
        // Each value is 10000000 + 3i, which is eight digits plus a comma. Six arrays of 1,000,000
        // values therefore take about 54,000,000 bytes, past the 52,428,800 of 50 << 20. Reserving
        // 56 << 20 up front avoids growing the buffer again and again.
        json.reserve(56 << 20);
        for (const char *key : kArrayKeys) {
            json += ",\"" + QByteArray(key) + "\":[";
            for (int i = 0; i < n; ++i) {
                if (i)
                    json += ',';
                json += QByteArray::number(10000000 + i * 3);
            }
            json += ']';
        }
        json += '}';
        QVERIFY(json.size() > 50 << 20);
        const CaptureDecodeResult result = DecodeCaptureDataset(QString::fromLatin1(json));
        QVERIFY(result.isCapture());
        QCOMPARE(result.table->IntervalAccelerations.size(), n);
        // Every series holds the same values, so each step is 3 in speed over 3 in time: 3 / (3 *
        // 1e-7) = 1e7, written here as 30000000.0 / 3.
        QCOMPARE(result.table->IntervalAccelerations[n - 1], 30000000.0 / 3);

        // The same line cut off in the middle of its last array.
        json.chop(json.size() / 3);
        // Chopping a third leaves the arrays and the object unclosed, which must raise a
        // VandrelError rather than yield a partial table.
        QVERIFY_THROWS_EXCEPTION(VandrelError, DecodeCaptureDataset(QString::fromLatin1(json)));
    }

    // Fuzzing seeds and every input a fuzzer ever crashed on: each is refused
    // with a VandrelError or gives a table that keeps the invariants.
    void fuzzCorpus()
    {
        const QDir dir(qEnvironmentVariable("VANDREL_SOURCE_DIR") + "/fuzz/corpus/decode");
        const QStringList files = dir.entryList(QDir::Files);
        // QVERIFY2 prints the directory it looked in when fewer than five files are found there.
        QVERIFY2(files.size() >= 5, qPrintable(dir.path()));
        int captures = 0;
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            try {
                const CaptureDecodeResult result = DecodeCaptureDataset(file.readAll());
                // A dataset of another type is skipped; only tables are checked and counted.
                if (!result.isCapture())
                    continue;
                const ResultSpeedTableClass &t = *result.table;
                // Each accepted table must keep these invariants: at least two samples, interval
                // speeds and both accelerations exactly as long as CaptureTime, and overall speeds
                // at least as long.
                QVERIFY2(t.CaptureTimes.size() >= 2 && t.IntervalSpeeds.size() == t.CaptureTimes.size()
                             && t.OverallSpeeds.size() >= t.CaptureTimes.size()
                             && t.IntervalAccelerations.size() == t.CaptureTimes.size()
                             && t.OverallAccelerations.size() == t.CaptureTimes.size(),
                         qPrintable(name));
                ++captures;
            } catch (const VandrelError &e) {
                // A refusal passes as long as it carries a message. Exceptions of other types are
                // not caught here.
                QVERIFY2(!e.message().isEmpty(), qPrintable(name));
            }
        }
        // At least one file must decode to a table, so the invariant check cannot pass without
        // checking anything.
        QVERIFY(captures > 0);
    }

    // The differential fuzzer's corpus and the decode corpus: against the
    // decoder built on QJsonDocument, tables agree to the bit and verdicts
    // differ only where Qt is lenient or cannot read a number.
    void agreesWithQtReaderOnCorpus()
    {
        // differing counts files where this decoder and the Qt-based reference reach different
        // kinds of verdict. Explain judges every difference and returns empty text when the
        // difference is allowed.
        int differing = 0, files = 0;
        for (const char *folder : {"/fuzz/corpus/decode_diff", "/fuzz/corpus/decode"}) {
            const QDir dir(qEnvironmentVariable("VANDREL_SOURCE_DIR") + folder);
            for (const QString &name : dir.entryList(QDir::Files)) {
                QFile file(dir.filePath(name));
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QByteArray bytes = file.readAll();
                const reference::Verdict mine = reference::Decoder(bytes);
                const reference::Verdict qt = reference::Reference(bytes);
                const QString why = reference::Explain(bytes, mine, qt);
                QVERIFY2(why.isEmpty(), qPrintable(name + ": " + why));
                // Decoded in an array handed over: the same verdict.
                const reference::Verdict owned = reference::Run([&] { return DecodeCaptureDataset(QByteArray(bytes)).table; });
                QCOMPARE(owned.kind, mine.kind);
                QCOMPARE(owned.message, mine.message);
                if (mine.kind == reference::Verdict::Table)
                    QVERIFY(reference::SameTable(*owned.table, *mine.table));
                differing += mine.kind != qt.kind;
                ++files;
            }
        }
        // Both floors keep the test from passing on an empty or thinned corpus: more than 100
        // files, and at least one file where the verdicts differ.
        QVERIFY(files > 100);
        QVERIFY(differing > 0); // the lenient and number seeds
    }

    // JSONDictClass finds member names regardless of case ("a" finds A) and turns a null member
    // into an empty array. It throws VandrelError for a missing member, and for DatasetType on an
    // empty object.
    void jsonDictReadsMemberNames()
    {
        const JSONDictClass dict(ParseJSONObject(QStringView(u"{\"DatasetType\":\"Status\",\"A\":[1.5,2],\"N\":null}")));
        QCOMPARE(dict.DatasetType(), QStringLiteral("Status"));
        COMPARE_SERIES(dict.GetDoublesArray("A"), 1.5, 2);
        COMPARE_SERIES(dict.GetDoublesArray("a"), 1.5, 2);
        QVERIFY(dict.GetDoublesArray("N").isEmpty());
        QVERIFY_THROWS_EXCEPTION(VandrelError, dict.GetDoublesArray("B"));
        QVERIFY_THROWS_EXCEPTION(VandrelError, JSONDictClass(JSONObject()).DatasetType());
    }

    // Member names match whatever their ASCII letter case, also when written
    // with escapes; of two names that differ only in case the later counts,
    // as with two equal names. Other letters are not folded.
    void memberNamesIgnoreLetterCase_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QVector<double>>("captureTimes"); // empty: no capture
        QTest::addColumn<qint64>("code");                  // 0: no error

        const QString example = Json(WorkedExample());
        // Rewrites each known name only where it appears as "Name":, so "IntervalSpeed": does not
        // also hit "IntervalSpeedDelta":, whose quote comes after more letters.
        const auto renamed = [&](const std::function<QString(const QString &)> &rename) {
            QString json = example;
            for (const char *key : {"DatasetType", "CaptureTime", "OpticalPin", "TimeDelta", "IntervalSpeed",
                                    "IntervalSpeedDelta", "OverallSpeed"})
                json.replace(QStringLiteral("\"%1\":").arg(QLatin1String(key)),
                             QStringLiteral("\"%1\":").arg(rename(QLatin1String(key))));
            return json;
        };
        const QVector<double> worked{0, 1000, 3000, 4000};
        const QVector<double> twin{0, 2000, 6000, 8000};

        QTest::newRow("lower case") << renamed([](const QString &k) { return k.toLower(); }) << worked << qint64(0);
        QTest::newRow("upper case") << renamed([](const QString &k) { return k.toUpper(); }) << worked << qint64(0);
        // Flips the case of every other letter, starting with the first, so DatasetType becomes
        // daTaSeTTYpE.
        QTest::newRow("mixed case") << renamed([](const QString &k) {
            QString out = k;
            for (qsizetype i = 0; i < out.size(); i += 2)
                out[i] = out[i].isUpper() ? out[i].toLower() : out[i].toUpper();
            return out;
        }) << worked << qint64(0);
        QTest::newRow("escaped lower-case letters")
            << renamed([](const QString &k) { return k == u"CaptureTime" ? QStringLiteral("\\u0063apture\\u0074ime") : k; })
            << worked << qint64(0);
        // CAPTURETIME is appended after the exact name, and the later member wins, giving the twin
        // times 0, 2000, 6000, 8000.
        QTest::newRow("case twin written later wins")
            << example.chopped(1) + ",\"CAPTURETIME\":[0,2000,6000,8000]}" << twin << qint64(0);
        // capturetime is placed first, and the example's exact CaptureTime comes later and wins,
        // so the worked times stay.
        QTest::newRow("exact name written later wins")
            << "{\"capturetime\":[0,2000,6000,8000]," + example.mid(1) << worked << qint64(0);
        // A lower-case name still finds the type. Since the type is Status, the result is no
        // capture and no error.
        QTest::newRow("lower-case type of another dataset")
            << "{\"datasettype\":\"Status\"}" << QVector<double>() << qint64(0);
        // U+017F case-folds to s in Unicode but is not ASCII, so it is not matched. IntervalSpeed
        // is then missing, and KeyNotFound is expected.
        QTest::newRow("long s is not an s")
            << renamed([](const QString &k) { return k == u"IntervalSpeed" ? QStringLiteral("Interval\u017Fpeed") : k; })
            << QVector<double>() << qint64(VandrelError::KeyNotFound);
    }

    void memberNamesIgnoreLetterCase()
    {
        QFETCH(QString, json);
        QFETCH(QVector<double>, captureTimes);
        QFETCH(qint64, code);
        // Each row runs twice, once as a QString and once as UTF-8 bytes, so both entry points
        // must match names the same way. A code of 0 demands that no exception is thrown, and an
        // empty captureTimes demands that no table is returned.
        for (const bool utf8 : {false, true}) {
            try {
                const CaptureDecodeResult result = utf8 ? DecodeCaptureDataset(json.toUtf8()) : DecodeCaptureDataset(json);
                QCOMPARE(code, qint64(0));
                QCOMPARE(result.isCapture(), !captureTimes.isEmpty());
                if (result.isCapture())
                    COMPARE_SERIES(result.table->CaptureTimes, captureTimes);
            } catch (const VandrelError &e) {
                QVERIFY2(code != 0, qPrintable(e.message()));
                QCOMPARE(e.number(), code);
            }
        }
    }

    void duplicateMemberKeepsLastValue()
    {
        // When two members share the exact same name, the appended one replaces the first.
        const ResultSpeedTablePtr t = DecodeCapture(Json(WorkedExample()).chopped(1) + ",\"CaptureTime\":[0,2000,6000,8000]}");
        COMPARE_SERIES(t->CaptureTimes, 0, 2000, 6000, 8000);
    }

    // Text that is not JSON, wherever it stands: in a member that is read, in
    // one that is ignored, in a dataset of another type.
    void refusesTextThatIsNotJson_data()
    {
        QTest::addColumn<QString>("json");
        const QString capture = Json(WorkedExample());
        // inArray swaps the element 4000 of the array written [0,1000,3000,4000] for a bad
        // element. extra appends a member the decoder never reads.
        const auto inArray = [&](const QString &element) {
            return QString(capture).replace("[0,1000,3000,4000]", "[0,1000,3000," + element + "]");
        };
        const auto extra = [&](const QString &value) { return capture.chopped(1) + ",\"Extra\":" + value + "}"; };
        QTest::newRow("number without integer part") << inArray(".5");
        QTest::newRow("number ending in a point") << inArray("1.");
        QTest::newRow("number with leading zero") << inArray("01");
        QTest::newRow("number with plus sign") << inArray("+1");
        QTest::newRow("exponent without digits") << inArray("1e");
        QTest::newRow("lone minus") << inArray("-");
        QTest::newRow("hexadecimal") << inArray("0x10");
        QTest::newRow("Infinity") << inArray("Infinity");
        QTest::newRow("trailing comma") << inArray("4000,");
        QTest::newRow("cut literal") << inArray("nul");
        QTest::newRow("invalid escape in ignored member") << extra("\"a\\qb\"");
        QTest::newRow("raw control character in ignored member") << extra(QString("\"a") + QChar(1) + "b\"");
        QTest::newRow("raw line feed in a string") << extra("\"a\nb\"");
        QTest::newRow("raw tab in a key") << capture.chopped(1) + ",\"Ex\ttra\":1}";
        QTest::newRow("number without integer part in nested object") << extra("{\"a\":[1,{\"b\":.5}]}");
        QTest::newRow("single quotes") << extra("'x'");
        // Even a dataset of another type is checked in full before its type settles the outcome.
        QTest::newRow("invalid escape in other dataset") << "{\"DatasetType\":\"Sta\\qtus\"}";
        QTest::newRow("number ending in a point in other dataset") << "{\"DatasetType\":\"Status\",\"x\":[1.]}";
        QTest::newRow("not JSON inside an array root") << "[1,.5]";
        // Only whitespace may follow the object: a second value, an extra brace or a comment is
        // refused.
        QTest::newRow("second value after the object") << capture + "{}";
        QTest::newRow("closing brace too many") << capture + "}";
        QTest::newRow("comment") << capture + "//";
    }

    // Every syntax fault carries the JSONError number and a message saying not JSON, whichever
    // member holds it.
    void refusesTextThatIsNotJson()
    {
        QFETCH(QString, json);
        try {
            DecodeCaptureDataset(json);
            QFAIL("accepted");
        } catch (const VandrelError &e) {
            QCOMPARE(e.number(), qint64(VandrelError::JSONError));
            QVERIFY2(e.message().contains("not JSON"), qPrintable(e.message()));
        }
    }

    // The message ends up inside a sentence of the error box: a phrase of its own in
    // lower case without a full stop, and the offset where the fault is (the end of
    // the text when the text stops short), or none where that is not known.
    void notJsonSaysWhatAndWhere_data()
    {
        // Offsets count characters from 0. In {"a" 1} the 1 stands at 5, where a colon was due,
        // and in {"a":1}} the surplus brace is at 7. When the text ends early the offset is its
        // length, as 51 for the cut array line. Faults inside strings give no offset.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("message");
        const QString endsEarly = QStringLiteral("it ends inside an object or array at offset %1");
        QTest::newRow("lone brace") << "{" << endsEarly.arg(1);
        QTest::newRow("lone bracket") << "[" << endsEarly.arg(1);
        QTest::newRow("cut after a colon") << "{\"a\":" << endsEarly.arg(5);
        QTest::newRow("cut inside an array")
            << "{\"DatasetType\":\"ResultSpeedTable\",\"CaptureTime\":[1,"
            << endsEarly.arg(51);
        QTest::newRow("empty") << "" << QStringLiteral("there is no value");
        QTest::newRow("blank") << "  " << QStringLiteral("there is no value");
        QTest::newRow("missing colon") << "{\"a\" 1}"
                                       << QStringLiteral("a comma, colon, brace or bracket is missing or out of place at offset 5");
        QTest::newRow("number without integer part") << "{\"a\":.5}"
                                                     << QStringLiteral("a comma, colon, brace or bracket is missing or out of place at offset 5");
        QTest::newRow("leading zero") << "{\"a\":01}" << QStringLiteral("malformed number at offset 5");
        QTest::newRow("cut literal") << "{\"a\":tru}" << QStringLiteral("invalid value at offset 5");
        QTest::newRow("word") << "not json" << QStringLiteral("invalid literal at offset 0");
        QTest::newRow("brace too many") << "{\"a\":1}}" << QStringLiteral("more text follows the value at offset 7");
        QTest::newRow("unclosed string") << "{\"a\":\"x}" << QStringLiteral("a string is not closed");
        QTest::newRow("invalid escape") << "{\"a\":\"\\q\"}" << QStringLiteral("a string is not well formed");
        QTest::newRow("control character") << QStringLiteral("{\"a\":\"") + QChar(1) + QStringLiteral("\"}")
                                           << QStringLiteral("a string holds a control character that is not escaped");
    }

    void notJsonSaysWhatAndWhere()
    {
        QFETCH(QString, json);
        QFETCH(QString, message);
        try {
            DecodeCaptureDataset(json);
            QFAIL("accepted");
        } catch (const VandrelError &e) {
            QCOMPARE(e.number(), qint64(VandrelError::JSONError));
            // The row's phrase sits inside a fixed frame, so the whole message is compared
            // exactly.
            QCOMPARE(e.message(), QStringLiteral("Capture dataset: the text is not JSON (") + message + u')');
        }
    }

    // Every valid number becomes its nearest double, down to zero.
    void readsNumbersAsNearestDouble_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // Half the least subnormal is the tie point between 0 and 4.9406564584124654e-324. Digits
        // just under it round to 0, and digits just over it round up.
        QTest::newRow("just below half the least subnormal") << "2.4703282292062327e-324" << 0.0;
        QTest::newRow("just above half the least subnormal") << "2.4703282292062328e-324" << 4.9406564584124654e-324;
        QTest::newRow("least subnormal") << "4.9406564584124654e-324" << 4.9406564584124654e-324;
        QTest::newRow("subnormal") << "1e-320" << 1e-320;
        // Underflow keeps the sign, so -1e-400 gives -0.0, which the bitwise compare tells apart
        // from 0.0.
        QTest::newRow("negative underflow") << "-1e-400" << -0.0;
        QTest::newRow("underflow far out") << "1e-99999999999" << 0.0;
        QTest::newRow("many digits underflowing") << "123456789012345678901234567890e-400" << 0.0;
        // A zero mantissa gives zero whatever the exponent, even one that would overflow a 64-bit
        // integer.
        QTest::newRow("zero with huge exponent") << "0e999999" << 0.0;
        QTest::newRow("zero with exponent beyond 64 bits") << "0e88888888888888888888888888" << 0.0;
        QTest::newRow("negative zero, exponent beyond 64 bits") << "-0.0e-88888888888888888888888888" << -0.0;
        QTest::newRow("negative zero") << "-0" << -0.0;
        QTest::newRow("largest double") << "1.7976931348623157e308" << 1.7976931348623157e308;
        // This value lies below the halfway point above the largest double, so it rounds down
        // rather than to infinity.
        QTest::newRow("rounds to largest double") << "1.7976931348623158e308" << 1.7976931348623157e308;
        QTest::newRow("upper case exponent") << "1E+2" << 100.0;
        // 2^53 + 1 lies halfway between 2^53 and 2^53 + 2, and it goes to the one with the even
        // mantissa, 2^53.
        QTest::newRow("halfway, even") << "9007199254740993" << 9007199254740992.0;
        // The exact binary value of the double nearest 0.1, written out in full, must come back as
        // 0.1.
        QTest::newRow("long fraction") << "0.1000000000000000055511151231257827021181583404541015625" << 0.1;
        QTest::newRow("23 digits") << "0.12345678901234567890123" << 0.12345678901234568;
        QTest::newRow("23 digits, integer") << "-12345678901234567890123" << -1.2345678901234568e22;
        // 1.2345678901234e-322 is about 24.99 times the least subnormal, so it becomes 25 of them,
        // which prints as 1.24e-322.
        QTest::newRow("25 digits, subnormal") << "0.0000000000012345678901234e-310" << 1.24e-322;
    }

    void readsNumbersAsNearestDouble()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // In the middle of the array, so that the element after it is read too.
        const QString json = Json(WorkedExample()).replace("\"OpticalPin\":[1,2,1,2]", "\"OpticalPin\":[1," + text + ",2]");
        const ResultSpeedTablePtr t = DecodeCapture(json);
        // Only the middle element varies; the fixed neighbours 1 and 2 show that reading continues
        // correctly after the number.
        COMPARE_SERIES(t->OpticalPins, 1, value, 2);
    }

    // A number whose nearest double would be infinite is refused, not read as infinity or clamped.
    void refusesNumberBeyondDoubleRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("1e400") << "1e400";
        QTest::newRow("-1e400") << "-1e400";
        // 1.7976931348623159e308 is past the halfway point above the largest double, so it would
        // round to infinity.
        QTest::newRow("just past the largest double") << "1.7976931348623159e308";
        QTest::newRow("huge exponent") << "1e99999999999999999999";
        QTest::newRow("400 digits") << "1" + QString(400, '0');
        QTest::newRow("22 digits beyond") << "0.9986120552585533139544e309";
    }

    void refusesNumberBeyondDoubleRange()
    {
        QFETCH(QString, text);
        // Also where nothing reads it: the whole text is checked before anything else.
        for (const QString &json : {Json(WorkedExample()).replace("[0,1000,3000,4000]", "[0,1000,3000," + text + "]"),
                                    "{\"DatasetType\":\"Status\",\"x\":" + text + "}"}) {
            try {
                DecodeCaptureDataset(json);
                QFAIL("accepted");
            } catch (const VandrelError &e) {
                QCOMPARE(e.number(), qint64(VandrelError::JSONError));
                // The message quotes no more than the first 40 characters of the number, which
                // matters for the 401-character row.
                QVERIFY2(e.message().contains("the number " + text.left(40) + " at offset ")
                             && e.message().contains("is beyond the range of a double"),
                         qPrintable(e.message()));
            }
        }
    }
};

// Runs every test slot under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestCaptureDecoder)
#include "tst_capturedecoder.moc"
