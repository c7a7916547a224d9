/*
 * Tests the preference store end to end: where it puts its file, how items are registered, and how
 * Set checks values against that registration. They also cover how the getters convert, the exact
 * text the store writes, and how it reads broken, huge, binary or special files. Every test uses
 * the same two temporary folders: one acts as the program folder and one as the preferences
 * folder. Many tests save with one store and read back with a second one from newStore, so values
 * pass through the file as they would across a restart. TraceCapture collects the store's traced
 * lines and warnings so they can be compared exactly.
 */
#include "PrefsTestSupport.h"
#include "common/FullDisk.h"
#include "common/PrefsPointPref.h"
#include "common/SpecialFiles.h"

#include "log/VandrelError.h"
#include "prefs/PrefManager.h"
#include "prefs/PrefValue.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#include <limits>

// Forwards to the store's MakeBaseTypeItem and GetDictItem. Tests can then parse one text by an
// item's registration, and read the raw stored value with its kind rather than a getter's
// converted one.
class PrefManagerTestAccess
{
public:
    static PrefValue MakeBaseTypeItem(PrefManagerClass &m, const QString &key, const QString &text)
    {
        return m.MakeBaseTypeItem(key, text);
    }
    static PrefValue GetDictItem(PrefManagerClass &m, const QString &key) { return m.GetDictItem(key); }
};

namespace {

// The store's file name, and also the name the tests use when planting files or folders beside the
// program and in the preferences folder.
const QString FileName = QStringLiteral("Vandrel Preferences");


// A pickler that tests either register or leave unregistered. Set must refuse it for an item
// registered with another class, and SaveFile must skip it when its class is unknown.
class OtherPickler final : public PicklerInterface
{
public:
    QString Pickle() const override { return QStringLiteral("other"); }
    PrefValue UnPickle(const QString &) const override { return PrefValue(); }
    QString GetPickleName() const override { return QStringLiteral("Other"); }
};

// Its Pickle throws, so a SaveFile that reaches an item holding it fails partway through, and the
// test can check that the previous file survives.
class FailingPickler final : public PicklerInterface
{
public:
    QString Pickle() const override { throw VandrelError(VandrelError::General, QStringLiteral("pickle failed")); }
    PrefValue UnPickle(const QString &) const override { return PrefValue(); }
    QString GetPickleName() const override { return QStringLiteral("Failing"); }
};

// An object with no pickling. RegisterItem refuses it with an exception, but an item registered by
// the Object kind accepts it, and SaveFile then leaves it out.
class PlainObject final : public PrefObject
{
};

// Builds a byte array from a literal using its full length, N minus the terminating NUL, so
// embedded NUL bytes are kept. A QByteArray made from a plain char pointer would stop at the first
// NUL.
template <qsizetype N>
QByteArray Bytes(const char (&s)[N])
{
    return QByteArray(s, N - 1);
}

// A fixed local time with milliseconds, so round trips must keep both the millisecond part and the
// local time spec.
QDateTime LocalDate() { return QDateTime(QDate(2025, 6, 8), QTime(14, 31, 5, 123), Qt::LocalTime); }

} // namespace

// Lets PrefValue travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(PrefValue)

class TestPrefManager : public QObject
{
    Q_OBJECT

    QTemporaryDir mProgram;
    // Created once for the test object and shared by every test function, so init must clear
    // whatever earlier tests left behind.
    QTemporaryDir mConfig;

    QString configFile() const { return mConfig.filePath(FileName); }
    // Each call makes a fresh store over the same folders. A second store reading what the first
    // one saved behaves like the next start of the program.
    std::unique_ptr<PrefManagerClass> newStore() const
    {
        return std::make_unique<PrefManagerClass>(FileName, mProgram.path(), mConfig.path());
    }

private Q_SLOTS:
    // Qt Test runs this before each test function. It removes the file beside the program, the
    // file and its backup in the preferences folder, and the link target used by the special-file
    // test. It also removes any folders tests put in the file's or the backup's place.
    void init()
    {
        QFile::remove(configFile());
        QFile::remove(configFile() + QStringLiteral(".bak"));
        QFile::remove(mProgram.filePath(FileName));
        QFile::remove(mConfig.filePath(QStringLiteral("elsewhere")));
        QDir(configFile()).removeRecursively();
        QDir(configFile() + QStringLiteral(".bak")).removeRecursively();
    }

    void stringArrayItemOrEmpty()
    {
        const QStringList items{QStringLiteral("a"), QStringLiteral("b")};
        QCOMPARE(StringArrayItemOrEmpty(items, 0), PrefValue(QStringLiteral("a")));
        QCOMPARE(StringArrayItemOrEmpty(items, 1), PrefValue(QStringLiteral("b")));
        // Out-of-range indexes, negative ones included, give an empty text value rather than Nil,
        // as the kind check shows.
        for (qsizetype i : {qsizetype(-1), qsizetype(2), qsizetype(1000)}) {
            const PrefValue v = StringArrayItemOrEmpty(items, i);
            QCOMPARE(v.kind(), PrefValueKind::Text);
            QCOMPARE(v.textValue(), QString());
        }
    }

    void nullObjectsAndInvalidDatesAreNil()
    {
        // A null object and an invalid date both become Nil instead of being stored as empty
        // values of their kinds; Nil has kind code 0.
        QVERIFY(PrefValue::fromObject(nullptr).isNil());
        QVERIFY(PrefValue::fromDate(QDateTime()).isNil());
        QCOMPARE(PrefValue().kindCode(), 0);
        QCOMPARE(PrefValue(QString()).kindCode(), 8); // an empty text is a value
    }

    void fileLiesBesideTheProgramWhenItIsThere()
    {
        // Even an empty file beside the program wins over the preferences folder.
        QVERIFY(WriteAllBytes(mProgram.filePath(FileName), QByteArray()));
        QCOMPARE(newStore()->PrefsFile(), mProgram.filePath(FileName));
    }

    void fileLiesInThePreferencesFolderOtherwise()
    {
        QCOMPARE(newStore()->PrefsFile(), configFile());

        // A folder of that name beside the program is no file.
        QVERIFY(QDir(mProgram.path()).mkdir(FileName));
        QCOMPARE(newStore()->PrefsFile(), configFile());
        // Removed here because init removes only a file of this name beside the program, not a
        // folder.
        QVERIFY(QDir(mProgram.filePath(FileName)).removeRecursively());
    }

    void fileInTheWorkingFolderIsIgnored()
    {
        QTemporaryDir work;
        QVERIFY(WriteAllBytes(work.filePath(FileName), QByteArrayLiteral("planted")));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        const QString found = newStore()->PrefsFile();
        // The working folder is restored before the comparison, because a failing QCOMPARE returns
        // from the test and would leave later tests in the planted folder.
        QDir::setCurrent(before);
        QCOMPARE(found, configFile());
    }

    void nameThatNamesNoFileFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("folder part") << QStringLiteral("../Vandrel Preferences");
        QTest::newRow("dot dot") << QStringLiteral("..");
    }
    void nameThatNamesNoFileFails()
    {
        QFETCH(QString, name);
        try {
            // Construction itself must throw NilObject for an empty name, a name with a folder
            // part, or one that climbs out of the folder. Reaching QFAIL means the name was
            // accepted.
            PrefManagerClass store(name, mProgram.path(), mConfig.path());
            QFAIL("no error");
        } catch (const VandrelError &e) {
            QCOMPARE(e.number(), qint64(VandrelError::NilObject));
        }
    }

    void storeWithoutPreferencesFolderHasNoFile()
    {
        TraceCapture log;
        // With no preferences folder and no file beside the program, the store has no file path at
        // all.
        PrefManagerClass store(FileName, mProgram.path(), QString());
        QCOMPARE(store.PrefsFile(), QString());
        // Saving then only traces a warning between its start and end lines, and does not throw.
        store.SaveFile();
        QCOMPARE(log.lines(), (QStringList{QStringLiteral("PrefManager:SaveFile Start"),
                                           QStringLiteral("|** Warning ** PrefManager: PrefsFile is NIL"),
                                           QStringLiteral("PrefManager:SaveFile End")}));
        store.DeletePrefsFile(); // nothing to move
        // Reading throws when there is no path, unlike saving and deleting.
        QVERIFY_THROWS_EXCEPTION(VandrelError, store.ReadFile());
    }

    void registrationFailures()
    {
        TraceCapture log;
        auto store = newStore();
        // A Nil value gives no kind to register by, and a Point object is unknown before its class
        // is registered. Both cases only warn, and neither item gets registered, as the later Set
        // warnings show.
        store->RegisterItem(QStringLiteral("k"), PrefValue());
        store->RegisterItem(QStringLiteral("p"), PrefValue::fromObject(std::make_shared<PointPref>()));
        QCOMPARE(log.warnings(), (QStringList{QStringLiteral("RegisterItem: Bad parameters"),
                                              QStringLiteral("RegisterItem: Attempt to register an item of an unknown class")}));
        log.clear();
        store->Set(QStringLiteral("k"), PrefValue());
        store->Set(QStringLiteral("p"), PrefValue());
        QCOMPARE(log.warnings(), (QStringList{QStringLiteral("PrefManager: Attempt to Set unregistered item: k"),
                                              QStringLiteral("PrefManager: Attempt to Set unregistered item: p")}));

        // These two throw instead of warning: a null class, and an object whose class has no
        // pickling.
        QVERIFY_THROWS_EXCEPTION(VandrelError, store->RegisterClass(nullptr));
        QVERIFY_THROWS_EXCEPTION(VandrelError, store->RegisterItem(QStringLiteral("o"), PrefValue::fromObject(std::make_shared<PlainObject>())));
    }

    void setChecksTheRegistration_data()
    {
        QTest::addColumn<int>("code"); // -1: registered with the class "Point"
        QTest::addColumn<PrefValue>("value");
        QTest::addColumn<bool>("accepted");

        const auto point = PrefValue::fromObject(std::make_shared<PointPref>(1, 2));
        // Each row sets a value into an item registered with the row's code; code 8 is text, as
        // nullObjectsAndInvalidDatesAreNil checks. An Int64 value is accepted and narrowed by the
        // item of the int64 as int32 row, but refused in the int64 as int64 row.
        QTest::newRow("text as text") << 8 << PrefValue(QStringLiteral("COM3")) << true;
        QTest::newRow("empty text as text") << 8 << PrefValue(QString()) << true;
        QTest::newRow("Nil as text") << 8 << PrefValue() << false;
        QTest::newRow("integer as text") << 8 << PrefValue::fromInt32(3) << false;
        QTest::newRow("Nil as Nil") << 0 << PrefValue() << true;
        QTest::newRow("int32") << 2 << PrefValue::fromInt32(-7) << true;
        QTest::newRow("int64 as int32") << 2 << PrefValue::fromInt64(7) << true;
        QTest::newRow("int64 as int64") << 3 << PrefValue::fromInt64(7) << false;
        QTest::newRow("text as int32") << 2 << PrefValue(QStringLiteral("7")) << false;
        QTest::newRow("double") << 5 << PrefValue::fromDouble(-0.5) << true;
        QTest::newRow("int as double") << 5 << PrefValue::fromInt32(1) << false;
        QTest::newRow("date") << 7 << PrefValue::fromDate(LocalDate()) << true;
        QTest::newRow("Boolean") << 11 << PrefValue::fromBool(true) << true;
        QTest::newRow("colour") << 16 << PrefValue::fromColor({0x123456}) << true;
        QTest::newRow("int as colour") << 16 << PrefValue::fromInt32(0x123456) << false;
        QTest::newRow("object as object") << 9 << point << true;
        QTest::newRow("plain object as object") << 9 << PrefValue::fromObject(std::make_shared<PlainObject>()) << true;
        // An item registered with a Point prototype takes only Points and Nil. Another registered
        // pickler class, a plain object, and even text that Point could unpickle are all refused.
        QTest::newRow("pickled: its class") << -1 << point << true;
        QTest::newRow("pickled: Nil") << -1 << PrefValue() << true;
        QTest::newRow("pickled: other class") << -1 << PrefValue::fromObject(std::make_shared<OtherPickler>()) << false;
        QTest::newRow("pickled: plain object") << -1 << PrefValue::fromObject(std::make_shared<PlainObject>()) << false;
        QTest::newRow("pickled: text") << -1 << PrefValue(QStringLiteral("1,2")) << false;
    }
    void setChecksTheRegistration()
    {
        QFETCH(int, code);
        QFETCH(PrefValue, value);
        QFETCH(bool, accepted);

        TraceCapture log;
        auto store = newStore();
        // OtherPickler is registered too, so refusing it tests the class match rather than an
        // unknown class.
        store->RegisterClass(std::make_shared<PointPref>());
        store->RegisterClass(std::make_shared<OtherPickler>());
        const QString key = QStringLiteral("Item");
        // A negative code registers by a Point prototype. Otherwise the integer itself is the
        // registration, and the store takes it as a kind code, as the unsupported-type warnings in
        // makeBaseTypeItem show.
        if (code < 0)
            store->RegisterItem(key, PrefValue::fromObject(std::make_shared<PointPref>()));
        else
            store->RegisterItem(key, PrefValue::fromInt32(code));
        // Registration itself must be silent, or its warnings would mix with the Set results
        // below.
        QVERIFY(log.warnings().isEmpty());

        store->Set(key, value);
        if (accepted) {
            QCOMPARE(log.warnings(), QStringList());
            // An accepted Int64 is stored as Int32, so the expected value is narrowed the same
            // way; the values in these rows fit, so no clamping applies.
            PrefValue expected = value;
            if (value.kind() == PrefValueKind::Int64)
                expected = PrefValue::fromInt32(qint32(value.int64Value()));
            QCOMPARE(PrefManagerTestAccess::GetDictItem(*store, key), expected);
        } else {
            QCOMPARE(log.warnings(), QStringList{QStringLiteral("PrefManager.Set: Item does not match its registered type")});
            log.clear();
            QVERIFY(PrefManagerTestAccess::GetDictItem(*store, key).isNil());
            QCOMPARE(log.warnings(), QStringList{QStringLiteral("PrefManager: Attempt to Get nonexistent item: Item")});
        }
    }

    void refusedValueKeepsTheOldOne()
    {
        TraceCapture log;
        auto store = newStore();
        store->RegisterItem(QStringLiteral("Name"), PrefValueKind::Text);
        store->Set(QStringLiteral("Name"), PrefValue(QStringLiteral("kept")));
        // A Boolean set into a text item is refused and leaves the earlier text in place rather
        // than clearing it.
        store->Set(QStringLiteral("Name"), PrefValue::fromBool(true));
        QCOMPARE(store->GetString(QStringLiteral("Name")), QStringLiteral("kept"));
    }

    void setNarrowsIntegersTo32Bits_data()
    {
        QTest::addColumn<qint64>("wide");
        QTest::addColumn<qint32>("narrow");
        QTest::newRow("small") << qint64(123) << qint32(123);
        QTest::newRow("negative") << qint64(-123) << qint32(-123);
        QTest::newRow("max") << qint64(std::numeric_limits<qint32>::max()) << std::numeric_limits<qint32>::max();
        QTest::newRow("min") << qint64(std::numeric_limits<qint32>::min()) << std::numeric_limits<qint32>::min();
        // Out-of-range values saturate instead of wrapping. 5000000000 becomes the largest 32-bit
        // value, and so does 4294967296, which plain truncation would turn into 0.
        QTest::newRow("above") << qint64(5000000000LL) << std::numeric_limits<qint32>::max();
        QTest::newRow("below") << qint64(-5000000000LL) << std::numeric_limits<qint32>::min();
        QTest::newRow("2^32") << qint64(4294967296LL) << std::numeric_limits<qint32>::max();
    }
    void setNarrowsIntegersTo32Bits()
    {
        QFETCH(qint64, wide);
        QFETCH(qint32, narrow);
        auto store = newStore();
        store->RegisterItem(QStringLiteral("Count"), PrefValueKind::Int32);
        store->Set(QStringLiteral("Count"), PrefValue::fromInt64(wide));
        const PrefValue v = PrefManagerTestAccess::GetDictItem(*store, QStringLiteral("Count"));
        QCOMPARE(v.kind(), PrefValueKind::Int32);
        QCOMPARE(v.int32Value(), narrow);

        // And it survives the file.
        store->SaveFile();
        // The clamped value is what gets written: a second store reads back the narrowed number,
        // widened to qint64 by GetInt.
        auto again = newStore();
        again->RegisterItem(QStringLiteral("Count"), PrefValueKind::Int32);
        again->ReadFile();
        QCOMPARE(again->GetInt(QStringLiteral("Count")), qint64(narrow));
    }

    void keysPickleNamesAndTypeWordsIgnoreCase()
    {
        TraceCapture log;
        auto store = newStore();
        store->RegisterClass(std::make_shared<PointPref>());
        store->RegisterItem(QStringLiteral("PortDeviceName"), PrefValueKind::Text);
        store->RegisterItem(QStringLiteral("Where"), PrefValue::fromObject(std::make_shared<PointPref>()));
        // A key in another case reaches the same item without a warning.
        store->Set(QStringLiteral("PORTDEVICENAME"), PrefValue(QStringLiteral("COM3")));
        QCOMPARE(store->GetString(QStringLiteral("portdevicename")), QStringLiteral("COM3"));
        QVERIFY(log.warnings().isEmpty());

        // The file spells both keys and the Point type word in other cases. They still match, and
        // the Where line fills the registered Where item.
        QVERIFY(WriteAllBytes(configFile(), "WHERE<QuorPS>4,5<QuorPS>pOINT\nportDEVICEname<QuorPS>COM9<QuorPS>\n"));
        store->ReadFile();
        QVERIFY(log.warnings().isEmpty());
        QCOMPARE(store->GetString(QStringLiteral("PortDeviceName")), QStringLiteral("COM9"));
        auto point = std::dynamic_pointer_cast<PointPref>(store->GetObj(QStringLiteral("where")));
        QVERIFY(point);
        QCOMPARE(point->x, 4);
        QCOMPARE(point->y, 5);

        // The spelling of the first Set is the one written.
        store->SaveFile();
        // WHERE is written as spelled on the line that first gave it a value. The type word is
        // written as the class's own pickle name, not as it was read.
        QCOMPARE(ReadAllBytes(configFile()),
                 "PORTDEVICENAME<QuorPS>COM9<QuorPS>" + Eol() + "WHERE<QuorPS>4,5<QuorPS>Point" + Eol());
    }

    void gettersGiveTheirDefaultsForMissingValues()
    {
        TraceCapture log;
        auto store = newStore();
        QCOMPARE(store->GetString(QStringLiteral("a")), QString());
        QCOMPARE(store->GetInt(QStringLiteral("b")), qint64(0));
        QCOMPARE(store->GetDouble(QStringLiteral("c")), 0.0);
        QCOMPARE(store->GetBool(QStringLiteral("d")), false);
        QCOMPARE(store->GetColor(QStringLiteral("e")), PrefColor{0x000000});
        QVERIFY(!store->GetDate(QStringLiteral("f")).isValid());
        QVERIFY(!store->GetObj(QStringLiteral("g")));
        // One warning per getter, in call order, each naming the key that was asked for.
        QStringList expected;
        for (const char *k : {"a", "b", "c", "d", "e", "f", "g"})
            expected << QStringLiteral("PrefManager: Attempt to Get nonexistent item: ") + QLatin1String(k);
        QCOMPARE(log.warnings(), expected);
    }

    void gettersConvert()
    {
        TraceCapture log;
        auto store = newStore();
        store->RegisterItem(QStringLiteral("i"), PrefValueKind::Int32);
        store->RegisterItem(QStringLiteral("d"), PrefValueKind::Double);
        store->RegisterItem(QStringLiteral("t"), PrefValueKind::Text);
        store->RegisterItem(QStringLiteral("b"), PrefValueKind::Boolean);
        store->RegisterItem(QStringLiteral("c"), PrefValueKind::Color);
        store->RegisterItem(QStringLiteral("dt"), PrefValueKind::Date);
        store->RegisterItem(QStringLiteral("n"), PrefValueKind::Nil);
        store->Set(QStringLiteral("i"), PrefValue::fromInt32(-42));
        store->Set(QStringLiteral("d"), PrefValue::fromDouble(-2.75));
        store->Set(QStringLiteral("t"), PrefValue(QStringLiteral("17")));
        store->Set(QStringLiteral("b"), PrefValue::fromBool(true));
        store->Set(QStringLiteral("c"), PrefValue::fromColor({0xFF8000}));
        store->Set(QStringLiteral("dt"), PrefValue::fromDate(LocalDate()));
        store->Set(QStringLiteral("n"), PrefValue());

        QCOMPARE(store->GetInt(QStringLiteral("i")), qint64(-42));
        QCOMPARE(store->GetString(QStringLiteral("i")), QStringLiteral("-42"));
        QCOMPARE(store->GetDouble(QStringLiteral("i")), -42.0);
        // A nonzero integer reads as true.
        QCOMPARE(store->GetBool(QStringLiteral("i")), true);
        QCOMPARE(store->GetDouble(QStringLiteral("d")), -2.75);
        // Converting a double to an integer drops the fraction toward zero: -2.75 gives -2, not
        // -3.
        QCOMPARE(store->GetInt(QStringLiteral("d")), qint64(-2));
        QCOMPARE(store->GetString(QStringLiteral("d")), QStringLiteral("-2.75"));
        QCOMPARE(store->GetInt(QStringLiteral("t")), qint64(17));
        QCOMPARE(store->GetDouble(QStringLiteral("t")), 17.0);
        QCOMPARE(store->GetBool(QStringLiteral("b")), true);
        // Booleans and colours have text forms: True, and &h followed by the colour's hex digits.
        QCOMPARE(store->GetString(QStringLiteral("b")), QStringLiteral("True"));
        QCOMPARE(store->GetColor(QStringLiteral("c")), PrefColor{0xFF8000});
        QCOMPARE(store->GetString(QStringLiteral("c")), QStringLiteral("&hFF8000"));
        QCOMPARE(store->GetDate(QStringLiteral("dt")), LocalDate());
        // Nil stored: the default, and no warning since the key has a value.
        QCOMPARE(store->GetString(QStringLiteral("n")), QString());
        QVERIFY(log.warnings().isEmpty());

        // Values that have no form of the getter's type give its default.
        QCOMPARE(store->GetColor(QStringLiteral("t")), PrefColor{0x000000});
        QVERIFY(!store->GetDate(QStringLiteral("i")).isValid());
        QVERIFY(!store->GetObj(QStringLiteral("t")));
        // Of the three wrong-kind reads above, only GetObj warns, and its message ends with an
        // empty part after the colon.
        QCOMPARE(log.warnings(), QStringList{QStringLiteral("PrefManager.GetObj: t is not an Object: ")});
    }

    void makeBaseTypeItem_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<PrefValue>("expected");
        QTest::addColumn<QString>("warning");
        QTest::newRow("int") << 2 << QStringLiteral("-12") << PrefValue::fromInt32(-12) << QString();
        // Parsing is stricter than Set: one past the 32-bit maximum is unreadable here rather than
        // clamped.
        QTest::newRow("int too big") << 2 << QStringLiteral("2147483648") << PrefValue() << QStringLiteral("MakeItem; Unreadable value for K: 2147483648");
        // Trailing characters make the whole text unreadable instead of yielding the leading
        // number.
        QTest::newRow("int junk") << 2 << QStringLiteral("12abc") << PrefValue() << QStringLiteral("MakeItem; Unreadable value for K: 12abc");
        QTest::newRow("double") << 5 << QStringLiteral("-1.5e-3") << PrefValue::fromDouble(-1.5e-3) << QString();
        // Hex notation is not read as a double.
        QTest::newRow("double hex") << 5 << QStringLiteral("0x10") << PrefValue() << QStringLiteral("MakeItem; Unreadable value for K: 0x10");
        QTest::newRow("text") << 8 << QStringLiteral("anything") << PrefValue(QStringLiteral("anything")) << QString();
        QTest::newRow("empty text") << 8 << QString() << PrefValue(QString()) << QString();
        QTest::newRow("bool") << 11 << QStringLiteral("false") << PrefValue::fromBool(false) << QString();
        // false reads as a Boolean, but yes does not.
        QTest::newRow("bool junk") << 11 << QStringLiteral("yes") << PrefValue() << QStringLiteral("MakeItem; Unreadable value for K: yes");
        // Lower-case hex digits are accepted after &h. Seven digits, one above FFFFFF, overflow
        // the colour and are refused.
        QTest::newRow("colour") << 16 << QStringLiteral("&h00ff00") << PrefValue::fromColor({0x00FF00}) << QString();
        QTest::newRow("colour too wide") << 16 << QStringLiteral("&h1000000") << PrefValue() << QStringLiteral("MakeItem; Unreadable value for K: &h1000000");
        // An ISO text ending in Z gives a UTC date.
        QTest::newRow("date utc") << 7 << QStringLiteral("2025-06-08T14:31:05.123Z")
                                  << PrefValue::fromDate(QDateTime(QDate(2025, 6, 8), QTime(14, 31, 5, 123), Qt::UTC)) << QString();
        QTest::newRow("date junk") << 7 << QStringLiteral("2025-13-40T00:00:00") << PrefValue() << QStringLiteral("MakeItem; Unreadable value for K: 2025-13-40T00:00:00");
        // Only the base kinds can be parsed. The Nil, int64, object and unknown codes warn with
        // their code number.
        QTest::newRow("Nil code") << 0 << QString() << PrefValue() << QStringLiteral("MakeItem; Unsupported type: 0");
        QTest::newRow("int64 code") << 3 << QStringLiteral("1") << PrefValue() << QStringLiteral("MakeItem; Unsupported type: 3");
        QTest::newRow("object code") << 9 << QStringLiteral("x") << PrefValue() << QStringLiteral("MakeItem; Unsupported type: 9");
        QTest::newRow("unknown code") << 42 << QStringLiteral("x") << PrefValue() << QStringLiteral("MakeItem; Unsupported type: 42");
    }
    void makeBaseTypeItem()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(PrefValue, expected);
        QFETCH(QString, warning);
        TraceCapture log;
        auto store = newStore();
        store->RegisterClass(std::make_shared<PointPref>());
        store->RegisterItem(QStringLiteral("k"), PrefValue::fromInt32(code));
        store->RegisterItem(QStringLiteral("p"), PrefValue::fromObject(std::make_shared<PointPref>()));
        // The item is registered as k but looked up as K, so this lookup ignores case too.
        QCOMPARE(PrefManagerTestAccess::MakeBaseTypeItem(*store, QStringLiteral("K"), text), expected);
        // Unregistered and pickled keys give Nil silently.
        QVERIFY(PrefManagerTestAccess::MakeBaseTypeItem(*store, QStringLiteral("none"), text).isNil());
        QVERIFY(PrefManagerTestAccess::MakeBaseTypeItem(*store, QStringLiteral("p"), QStringLiteral("1,2")).isNil());
        // Only the K call may warn, and the warning names the key exactly as it was passed.
        QCOMPARE(log.warnings(), warning.isEmpty() ? QStringList() : QStringList{warning});
    }

    void fileFormatIsExact()
    {
        TraceCapture log;
        auto store = newStore();
        store->RegisterClass(std::make_shared<PointPref>());
        store->RegisterItem(QStringLiteral("PortDeviceName"), PrefValueKind::Text);
        // A key containing a carriage return shows that keys are escaped just like values.
        store->RegisterItem(QStringLiteral("Multi\rLine"), PrefValueKind::Text);
        store->RegisterItem(QStringLiteral("Count"), PrefValueKind::Int32);
        store->RegisterItem(QStringLiteral("Where"), PrefValue::fromObject(std::make_shared<PointPref>()));
        store->RegisterItem(QStringLiteral("Nothing"), PrefValue::fromObject(std::make_shared<PointPref>()));
        store->Set(QStringLiteral("PortDeviceName"), PrefValue(QStringLiteral("COM3")));
        store->Set(QStringLiteral("Multi\rLine"), PrefValue(QStringLiteral("a\r\nb\nc<QuorPS>d \u00e9")));
        store->Set(QStringLiteral("Count"), PrefValue::fromInt32(-5));
        store->Set(QStringLiteral("Where"), PrefValue::fromObject(std::make_shared<PointPref>(3, -4)));
        // An object item holding Nil is still written, with the NILObject type word.
        store->Set(QStringLiteral("Nothing"), PrefValue());
        store->SaveFile();
        // Each line is key, separator, value, separator, then a type word. The type word is empty
        // for base kinds, the pickle name for objects, and NILObject for Nil. CR and LF become
        // their tokens, text is UTF-8, and lines follow the order in which the items were
        // registered and set.
        const QByteArray expected = "PortDeviceName<QuorPS>COM3<QuorPS>" + Eol()
                                    + "Multi<QuorCR>Line<QuorPS>a<QuorCR><QuorLF>b<QuorLF>c<QuorPS>d \xc3\xa9<QuorPS>" + Eol()
                                    + "Count<QuorPS>-5<QuorPS>" + Eol()
                                    + "Where<QuorPS>3,-4<QuorPS>Point" + Eol()
                                    + "Nothing<QuorPS><QuorPS>NILObject" + Eol();
        QCOMPARE(ReadAllBytes(configFile()), expected);
        // A successful save traces only its start and end lines.
        QCOMPARE(log.lines(), (QStringList{QStringLiteral("PrefManager:SaveFile Start"),
                                           QStringLiteral("PrefManager:SaveFile End")}));
    }

    void emptyStoreWritesAnEmptyFile()
    {
        QVERIFY(WriteAllBytes(configFile(), "old content\n"));
        // A save with nothing registered still replaces the old content with an empty file, rather
        // than leaving or removing it.
        newStore()->SaveFile();
        QVERIFY(QFileInfo(configFile()).isFile());
        QCOMPARE(ReadAllBytes(configFile()), QByteArray());
    }

    void objectsThatCannotBeWrittenAreLeftOut()
    {
        TraceCapture log;
        auto store = newStore();
        store->RegisterItem(QStringLiteral("Plain"), PrefValueKind::Object);
        store->RegisterItem(QStringLiteral("Unknown"), PrefValueKind::Object);
        store->RegisterItem(QStringLiteral("Name"), PrefValueKind::Text);
        store->Set(QStringLiteral("Plain"), PrefValue::fromObject(std::make_shared<PlainObject>()));
        store->Set(QStringLiteral("Unknown"), PrefValue::fromObject(std::make_shared<OtherPickler>()));
        store->Set(QStringLiteral("Name"), PrefValue(QStringLiteral("x")));
        // Items registered by the Object kind accept any object on Set, so the problem only shows
        // up at save time.
        QVERIFY(log.warnings().isEmpty());
        store->SaveFile();
        // One warning per left-out item: the plain object cannot pickle, and OtherPickler's class
        // was never registered here. The save still writes the remaining item.
        QCOMPARE(log.warnings(), (QStringList{QStringLiteral("PrefManager.SaveFile: Plain Object type doesn't support pickling."),
                                              QStringLiteral("PrefManager.SaveFile: Unknown is not a registered class type.")}));
        QCOMPARE(ReadAllBytes(configFile()), "Name<QuorPS>x<QuorPS>" + Eol());
    }

    void everyKindReadsBackEqual_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<PrefValue>("value");
        QTest::newRow("int32") << 2 << PrefValue::fromInt32(123456);
        QTest::newRow("int32 negative") << 2 << PrefValue::fromInt32(-987);
        QTest::newRow("int32 max") << 2 << PrefValue::fromInt32(std::numeric_limits<qint32>::max());
        QTest::newRow("int32 min") << 2 << PrefValue::fromInt32(std::numeric_limits<qint32>::min());
        // These doubles test that the written text keeps every bit: fractions with no exact
        // decimal form, the largest magnitude, the smallest subnormal, and infinity.
        QTest::newRow("double fraction") << 5 << PrefValue::fromDouble(0.1);
        QTest::newRow("double negative fraction") << 5 << PrefValue::fromDouble(-2.718281828459045);
        QTest::newRow("double third") << 5 << PrefValue::fromDouble(1.0 / 3.0);
        QTest::newRow("double negative third") << 5 << PrefValue::fromDouble(-1.0 / 3.0);
        QTest::newRow("double integral") << 5 << PrefValue::fromDouble(42.0);
        QTest::newRow("double huge") << 5 << PrefValue::fromDouble(-1.7976931348623157e308);
        QTest::newRow("double tiny") << 5 << PrefValue::fromDouble(4.9406564584124654e-324);
        QTest::newRow("double infinity") << 5 << PrefValue::fromDouble(-std::numeric_limits<double>::infinity());
        // Dates in local time, UTC, a fixed negative offset, years beyond four digits and years
        // before year 1 must all come back as the same moment with the same spec.
        QTest::newRow("date local") << 7 << PrefValue::fromDate(LocalDate());
        QTest::newRow("date utc") << 7 << PrefValue::fromDate(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));
        QTest::newRow("date offset") << 7 << PrefValue::fromDate(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, -(5 * 3600 + 30 * 60)));
        QTest::newRow("date far future") << 7 << PrefValue::fromDate(QDateTime(QDate(12345, 6, 7), QTime(8, 9, 10), Qt::UTC));
        QTest::newRow("date before year 1") << 7 << PrefValue::fromDate(QDateTime(QDate(-44, 3, 15), QTime(12, 0), Qt::UTC));
        QTest::newRow("text") << 8 << PrefValue(QStringLiteral("COM3"));
        QTest::newRow("text empty") << 8 << PrefValue(QString());
        // These texts hold every form of line break, characters outside the basic plane, fragments
        // that look like the escape tokens, and byte-order marks that must not be taken for a
        // file's leading mark.
        QTest::newRow("text CR LF") << 8 << PrefValue(QStringLiteral("line 1\r\nline 2\rline 3\n"));
        QTest::newRow("text unicode") << 8 << PrefValue(QStringLiteral("Gr\u00fc\u00dfe \u2713 \U0001F600"));
        QTest::newRow("text token look-alikes") << 8 << PrefValue(QStringLiteral("<Quor<QuorPS <QuorC\r<QuorLF"));
        QTest::newRow("text starting with a byte-order mark") << 8 << PrefValue(QStringLiteral("\ufeffCOM3"));
        QTest::newRow("text of byte-order marks alone") << 8 << PrefValue(QStringLiteral("\ufeff\ufeff"));
        QTest::newRow("bool true") << 11 << PrefValue::fromBool(true);
        QTest::newRow("bool false") << 11 << PrefValue::fromBool(false);
        QTest::newRow("colour") << 16 << PrefValue::fromColor({0x12AB9F});
        QTest::newRow("colour black") << 16 << PrefValue::fromColor({0x000000});
        QTest::newRow("colour white") << 16 << PrefValue::fromColor({0xFFFFFF});
    }
    void everyKindReadsBackEqual()
    {
        QFETCH(int, code);
        QFETCH(PrefValue, value);
        TraceCapture log;
        auto store = newStore();
        // Both stores register the item the same way, because a base-kind line is parsed by the
        // kind its item is registered with.
        store->RegisterItem(QStringLiteral("Item"), PrefValue::fromInt32(code));
        store->Set(QStringLiteral("Item"), value);
        store->SaveFile();

        auto again = newStore();
        again->RegisterItem(QStringLiteral("Item"), PrefValue::fromInt32(code));
        again->ReadFile();
        // Any warning means a value was refused or unreadable on the way back.
        QCOMPARE(log.warnings(), QStringList());
        const PrefValue back = PrefManagerTestAccess::GetDictItem(*again, QStringLiteral("Item"));
        QCOMPARE(back.kind(), value.kind());
        QCOMPARE(back, value);
        // QDateTime equality compares moments in time, so the same instant read back in another
        // spec would still compare equal; the spec is therefore checked separately.
        if (value.kind() == PrefValueKind::Date)
            QCOMPARE(back.dateValue().timeSpec(), value.dateValue().timeSpec());
    }

    void nanAndNegativeZeroReadBack()
    {
        auto store = newStore();
        store->RegisterItem(QStringLiteral("nan"), PrefValueKind::Double);
        store->RegisterItem(QStringLiteral("negzero"), PrefValueKind::Double);
        store->Set(QStringLiteral("nan"), PrefValue::fromDouble(std::numeric_limits<double>::quiet_NaN()));
        store->Set(QStringLiteral("negzero"), PrefValue::fromDouble(-0.0));
        store->SaveFile();
        auto again = newStore();
        again->RegisterItem(QStringLiteral("nan"), PrefValueKind::Double);
        again->RegisterItem(QStringLiteral("negzero"), PrefValueKind::Double);
        again->ReadFile();
        // NaN never equals itself, so QCOMPARE cannot check it, but isnan can.
        QVERIFY(std::isnan(again->GetDouble(QStringLiteral("nan"))));
        const double z = again->GetDouble(QStringLiteral("negzero"));
        QCOMPARE(z, 0.0);
        // -0.0 compares equal to 0.0, so only signbit shows that the sign came back.
        QVERIFY(std::signbit(z));
    }

    void readsBrokenLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name"); // the value of "Name" afterwards (default "default")
        QTest::addColumn<QStringList>("warnings");

        const QStringList none;
        QTest::newRow("empty file") << QByteArray() << "default" << none;
        QTest::newRow("plain line") << QByteArray("Name<QuorPS>v<QuorPS>\n") << "v" << none;
        QTest::newRow("no final line ending") << QByteArray("Name<QuorPS>v<QuorPS>") << "v" << none;
        QTest::newRow("CR LF endings") << QByteArray("Other<QuorPS>x<QuorPS>\r\nName<QuorPS>v<QuorPS>\r\n") << "v" << none;
        QTest::newRow("blank lines") << QByteArray("\n\r\n\nName<QuorPS>v<QuorPS>\n\n") << "v" << none;
        // A line with no separator still sets its key, to empty text.
        QTest::newRow("no separator") << QByteArray("Name\n") << "" << none;
        // A missing type field reads as an empty one, so the value stands.
        QTest::newRow("one separator") << QByteArray("Name<QuorPS>v\n") << "v" << none;
        // Fields after the type word are ignored.
        QTest::newRow("four fields") << QByteArray("Name<QuorPS>v<QuorPS><QuorPS>ignored\n") << "v" << none;
        QTest::newRow("five fields") << QByteArray("Name<QuorPS>v<QuorPS><QuorPS>a<QuorPS>b\n") << "v" << none;
        QTest::newRow("empty value") << QByteArray("Name<QuorPS><QuorPS>\n") << "" << none;
        QTest::newRow("LF token in value") << QByteArray("Name<QuorPS>a<QuorLF>b<QuorPS>\n") << "a\nb" << none;
        // Tokens are decoded in keys too, so Na<QuorCR>me names a different key and Name keeps its
        // value.
        QTest::newRow("CR token in key") << QByteArray("Na<QuorCR>me<QuorPS>v<QuorPS>\n") << "default" << none;
        // A separator inside a value shifts the fields: b c becomes the type word, no class has
        // that name, and the line is dropped with a warning.
        QTest::newRow("separator in value")
            << QByteArray("Name<QuorPS>a<QuorPS>b c<QuorPS>\n") << "default"
            << QStringList{QStringLiteral("Read unregistered object from Prefs file: b c")};
        QTest::newRow("unknown type word")
            << QByteArray("Name<QuorPS>v<QuorPS>Integer\n") << "default"
            << QStringList{QStringLiteral("Read unregistered object from Prefs file: Integer")};
        // NILObject gives Nil in any letter case, and a text item refuses Nil.
        QTest::newRow("Nil for text")
            << QByteArray("Name<QuorPS><QuorPS>NILObject\n") << "default"
            << QStringList{QStringLiteral("PrefManager.Set: Name does not match its registered type")};
        QTest::newRow("Nil in small letters")
            << QByteArray("Name<QuorPS><QuorPS>nilobject\n") << "default"
            << QStringList{QStringLiteral("PrefManager.Set: Name does not match its registered type")};
        // An unregistered key with a base-kind value is dropped silently, but with Nil it reaches
        // Set and warns.
        QTest::newRow("unregistered key") << QByteArray("Unknown<QuorPS>v<QuorPS>\n") << "default" << none;
        QTest::newRow("unregistered key, Nil")
            << QByteArray("Unknown<QuorPS><QuorPS>NILObject\n") << "default"
            << QStringList{QStringLiteral("PrefManager: Attempt to Set unregistered item: Unknown")};
        // A later line for the same key overwrites an earlier one.
        QTest::newRow("two lines, later wins") << QByteArray("Name<QuorPS>first<QuorPS>\nName<QuorPS>second<QuorPS>\n") << "second" << none;
        QTest::newRow("key in other case") << QByteArray("nAME<QuorPS>v<QuorPS>\n") << "v" << none;
        // Bytes that are not UTF-8 become U+FFFD, one per bad byte here, and a sequence cut short
        // by the separator gives one as well.
        QTest::newRow("invalid UTF-8") << QByteArray("Name<QuorPS>a\xff\xfe" "b<QuorPS>\n") << QStringLiteral("a\ufffd\ufffd" "b") << none;
        QTest::newRow("value ending in a cut character")
            << QByteArray("Name<QuorPS>a\xc3<QuorPS>\n") << QStringLiteral("a\ufffd") << none;
        // NUL bytes stay in the value; Bytes keeps them in the literal.
        QTest::newRow("NUL bytes") << Bytes("Name<QuorPS>a\0b<QuorPS>\n") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << none;
        // Editors may start a file with a byte-order mark; inside the file a mark is text.
        QTest::newRow("mark at the start of the file") << QByteArray("\xef\xbb\xbfName<QuorPS>v<QuorPS>\n") << "v" << none;
        QTest::newRow("mark starting the value") << QByteArray("Name<QuorPS>\xef\xbb\xbfv<QuorPS>\n") << QStringLiteral("\ufeffv") << none;
        QTest::newRow("marks starting the file and the value")
            << QByteArray("\xef\xbb\xbfName<QuorPS>\xef\xbb\xbfv<QuorPS>\n") << QStringLiteral("\ufeffv") << none;
        // Only a mark at the very start of the file is skipped. Before a later key it becomes part
        // of that key, so the line names no registered item.
        QTest::newRow("mark starting a later key")
            << QByteArray("Other<QuorPS>x<QuorPS>\n\xef\xbb\xbfName<QuorPS>v<QuorPS>\n") << "default" << none;
        // A lone CR does not end a line.
        QTest::newRow("lone CR inside") << QByteArray("Name<QuorPS>a\rb<QuorPS>\n") << "a\rb" << none;
        // An unreadable value warns and drops only its own line: Count keeps 7, and the next line
        // still sets Name.
        QTest::newRow("bad int")
            << QByteArray("Count<QuorPS>lots<QuorPS>\nName<QuorPS>v<QuorPS>\n") << "v"
            << QStringList{QStringLiteral("MakeItem; Unreadable value for Count: lots")};
        // Control bytes and non-UTF-8 bytes are read without stopping. The single warning names a
        // type word that decodes to two replacement characters, even though its key, Name followed
        // by NUL, is not a registered item.
        QTest::newRow("binary garbage")
            << Bytes("\x00\x01\x02\xff<Quor\x80\x81<QuorPS\xc3\x28\n\x1b[31m<QuorPS><QuorPS><QuorPS>\x7f\r\r\n"
                     "Name\x00<QuorPS>\x00<QuorPS>\xfe\xff\n") << "default"
            << QStringList{QStringLiteral("Read unregistered object from Prefs file: \ufffd\ufffd")};
    }
    void readsBrokenLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(QStringList, warnings);
        auto store = newStore();
        store->RegisterItem(QStringLiteral("Name"), PrefValueKind::Text);
        store->RegisterItem(QStringLiteral("Count"), PrefValueKind::Int32);
        store->Set(QStringLiteral("Name"), PrefValue(QStringLiteral("default")));
        store->Set(QStringLiteral("Count"), PrefValue::fromInt32(7));
        QVERIFY(WriteAllBytes(configFile(), file));

        // Tracing starts after the setup Sets, so only the read is captured.
        TraceCapture log;
        store->ReadFile();
        QCOMPARE(store->GetString(QStringLiteral("Name")), name);
        // Only the bad int row touches Count, and that value is refused, so 7 must survive every
        // file.
        QCOMPARE(store->GetInt(QStringLiteral("Count")), qint64(7));
        QCOMPARE(log.warnings(), warnings);
        // Nothing else is traced: a dropped line leaves no row.
        QStringList lines{QStringLiteral("PrefManager:ReadFile Begin")};
        for (const QString &w : warnings)
            lines << QStringLiteral("|** Warning ** ") + w;
        lines << QStringLiteral("PrefMgr.ReadFile End");
        QCOMPARE(log.lines(), lines);
    }

    void readThenSaveKeepsTheValues_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        // Name's value starts with a mark and Key's value is a mark alone; both must be written
        // back unchanged.
        const QByteArray marked = "Name<QuorPS>\xef\xbb\xbfv<QuorPS>" + Eol() + "Key<QuorPS>\xef\xbb\xbf<QuorPS>" + Eol();
        QTest::newRow("values starting with a byte-order mark") << marked << marked;
        // A mark at the start of the file is dropped on read and not written back.
        QTest::newRow("file starting with a byte-order mark")
            << "\xef\xbb\xbf" + marked << marked;
    }
    void readThenSaveKeepsTheValues()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        QVERIFY(WriteAllBytes(configFile(), file));
        auto store = newStore();
        store->RegisterItem(QStringLiteral("Name"), PrefValueKind::Text);
        store->RegisterItem(QStringLiteral("Key"), PrefValueKind::Text);
        store->ReadFile();
        store->SaveFile();
        QCOMPARE(ReadAllBytes(configFile()), saved);
    }

    void readTracesAMissingFile()
    {
        TraceCapture log;
        newStore()->ReadFile();
        // A missing file is not a warning: its line has no warning prefix.
        QCOMPARE(log.lines(), (QStringList{QStringLiteral("PrefManager:ReadFile Begin"),
                                           QStringLiteral("|PrefManager.Read: PrefsFile doesn't exist"),
                                           QStringLiteral("PrefMgr.ReadFile End")}));
    }

    void readsLargeFiles_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("one 10 MB line") << 1;
        QTest::newRow("10 MB of lines") << 400000;
    }
    void readsLargeFiles()
    {
        QFETCH(int, lines);
        // With one line the value is 10485760 - 12 - 9 = 10485739 bytes. With 400000 lines,
        // integer division gives 26 bytes per line, leaving 5 for the value.
        const qsizetype total = 10 * 1024 * 1024;
        const QByteArray head = "Name<QuorPS>";
        const QByteArray tail = "<QuorPS>\n";
        const qsizetype valueSize = total / lines - head.size() - tail.size();
        QByteArray file;
        file.reserve(total + 64);
        QByteArray last;
        for (int i = 0; i < lines; ++i) {
            // Each value starts with its line index, so the last line's value differs from all
            // others and shows that the read reached the end and the later line won.
            QByteArray value = QByteArray::number(i);
            value += QByteArray(valueSize - value.size(), 'x');
            file += head + value + tail;
            last = value;
        }
        // Allows for the bytes each line loses when the total is divided down.
        QVERIFY(file.size() >= total - lines);
        QVERIFY(WriteAllBytes(configFile(), file));

        auto store = newStore();
        store->RegisterItem(QStringLiteral("Name"), PrefValueKind::Text);
        store->ReadFile();
        // Compared as UTF-8 bytes against the value that was built.
        QCOMPARE(store->GetString(QStringLiteral("Name")).toUtf8(), last);
    }

    void fileThatIsAFolder()
    {
        // A folder with a file inside it sits where the preferences file should be.
        QVERIFY(QDir(mConfig.path()).mkdir(FileName));
        QVERIFY(WriteAllBytes(configFile() + QStringLiteral("/inside"), "kept"));
        auto store = newStore();
        store->RegisterItem(QStringLiteral("Name"), PrefValueKind::Text);
        store->Set(QStringLiteral("Name"), PrefValue(QStringLiteral("default")));

        TraceCapture log;
        store->ReadFile();
        QCOMPARE(store->GetString(QStringLiteral("Name")), QStringLiteral("default"));
        // The read fails, so the save refuses to replace a file it could not read, and the delete
        // cannot move the folder to the backup. The three warnings come in that order.
        store->SaveFile();
        store->DeletePrefsFile();
        QCOMPARE(log.warnings(), (QStringList{QStringLiteral("PrefManager.Read: Text Input Streamis NIL"),
                                              QStringLiteral("PrefManager: not replacing a PrefsFile that could not be read"),
                                              QStringLiteral("Unable to delete old PrefsFile")}));
        // The folder's content survives the read, the save and the delete.
        QCOMPARE(ReadAllBytes(configFile() + QStringLiteral("/inside")), QByteArray("kept"));
    }

    // A named pipe or a device in the file's place is no file to read or to
    // replace: the read must neither wait for a writer nor read for ever, and
    // the shut-down save leaves the thing alone.
    void fileThatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("target"); // what lies behind the path
        QTest::addColumn<bool>("viaLink");
        QTest::addColumn<bool>("save"); // never saved through a link to the system's own device
        QTest::newRow("named pipe") << QStringLiteral("pipe") << false << true;
        QTest::newRow("symlink to a named pipe") << QStringLiteral("pipe") << true << true;
        QTest::newRow("symlink to a zero device of our own") << QStringLiteral("zero") << true << true;
        QTest::newRow("symlink to /dev/zero") << QStringLiteral("/dev/zero") << true << false;
    }
    void fileThatIsNotARegularFile()
    {
        QFETCH(QString, target);
        QFETCH(bool, viaLink);
        QFETCH(bool, save);
        // With a link, the special file is made under elsewhere, or is /dev/zero itself, and the
        // preferences path becomes a link to it.
        QString targetPath = viaLink ? mConfig.filePath(QStringLiteral("elsewhere")) : configFile();
        if (target == QLatin1String("pipe")) {
            QVERIFY(SpecialFiles::MakeFifo(targetPath));
        } else if (target == QLatin1String("zero")) {
            // A non-empty result is the reason the device could not be made, and the row is
            // skipped with it.
            const QString refused = SpecialFiles::MakeCharDevice(targetPath, 1, 5);
            if (!refused.isEmpty())
                QSKIP(qPrintable(refused));
        } else {
            targetPath = target;
        }
        if (viaLink)
            QVERIFY(QFile::link(targetPath, configFile()));
        // The thing's own type, without following links, kept for the checks at the end.
        const QString targetType = SpecialFiles::TypeOf(targetPath, false);
        // Followed through any link, the path must look like the pipe or device before the store
        // sees it.
        QCOMPARE(SpecialFiles::TypeOf(configFile()), target == QLatin1String("pipe") ? QStringLiteral("named pipe")
                                                                                     : QStringLiteral("character device"));

        auto store = newStore();
        // The store still takes the path as its file; the refusal has to come from reading and
        // saving.
        QCOMPARE(store->PrefsFile(), configFile());
        store->RegisterItem(QStringLiteral("Name"), PrefValueKind::Text);
        store->Set(QStringLiteral("Name"), PrefValue(QStringLiteral("default")));

        // First in a child process: one that waits or reads for ever fails here
        // instead of holding up the whole run.
        QString why;
        const bool ended = SpecialFiles::EndsInChild([&] {
            store->ReadFile();
            if (save)
                store->SaveFile();
        }, 10000, &why);
        QVERIFY2(ended, qPrintable(QStringLiteral("reading (and saving) ") + why));

        TraceCapture log;
        // Run again in this process to capture the trace: the read warns and leaves default in
        // place.
        store->ReadFile();
        QCOMPARE(store->GetString(QStringLiteral("Name")), QStringLiteral("default"));
        QStringList warnings{QStringLiteral("PrefManager.Read: Text Input Streamis NIL")};
        if (save) {
            store->SaveFile();
            // The save refuses with its own warning, which names the path.
            warnings << QStringLiteral("PrefManager: ") + configFile()
                            + QStringLiteral(" is not a regular file; preferences not saved");
        }
        QCOMPARE(log.warnings(), warnings);
        if (save) {
            // Also when nothing was read first.
            log.clear();
            // A store that never read the file must refuse too, so the check cannot depend on an
            // earlier failed read.
            newStore()->SaveFile();
            QCOMPARE(log.warnings(), warnings.mid(1));
        }
        // The path is still a link, or the same pipe, and the target keeps its type.
        QCOMPARE(SpecialFiles::TypeOf(configFile(), false), viaLink ? QStringLiteral("symlink") : targetType);
        QCOMPARE(SpecialFiles::TypeOf(targetPath, false), targetType);
        // No temporary or backup file may be left. The folder holds only the file name, plus
        // elsewhere when the target lives there, which the listing puts first.
        QStringList names{FileName};
        if (viaLink && targetPath.startsWith(mConfig.path()))
            names.prepend(QStringLiteral("elsewhere"));
        QCOMPARE(QDir(mConfig.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 names);
    }

    void cleanupTestCase()
    {
        // Nothing above may have reached the system's own devices.
        QCOMPARE(SpecialFiles::TypeOf(QStringLiteral("/dev/zero"), false), QStringLiteral("character device"));
    }

    void fileWithoutReadPermission()
    {
#ifdef Q_OS_UNIX
        if (::geteuid() == 0)
            QSKIP("running as root: root reads any file, so an unreadable file cannot be made");
#endif
        QVERIFY(WriteAllBytes(configFile(), "Name<QuorPS>secret<QuorPS>\n"));
        // Write-only for the owner, so opening it for reading fails.
        QVERIFY(QFile::setPermissions(configFile(), QFileDevice::WriteOwner));
        auto store = newStore();
        store->RegisterItem(QStringLiteral("Name"), PrefValueKind::Text);
        store->Set(QStringLiteral("Name"), PrefValue(QStringLiteral("default")));
        TraceCapture log;
        store->ReadFile();
        QCOMPARE(store->GetString(QStringLiteral("Name")), QStringLiteral("default"));
        QCOMPARE(log.warnings(), QStringList{QStringLiteral("PrefManager.Read: Text Input Streamis NIL")});
        // What the user had must survive the shut-down save.
        store->SaveFile();
        // Read access is restored so the surviving content can be checked.
        QFile::setPermissions(configFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(ReadAllBytes(configFile()), QByteArray("Name<QuorPS>secret<QuorPS>\n"));
    }

    void fileAndBackupAreForTheOwnerOnly()
    {
#ifndef Q_OS_UNIX
        // QSKIP leaves the test, so nothing below runs on other systems.
        QSKIP("file modes are a Unix matter");
#endif
        // Qt reports the user flags for the current user, who owns the file, so they appear
        // together with the owner flags.
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
        auto store = newStore();
        store->RegisterItem(QStringLiteral("Key"), PrefValueKind::Text);
        store->Set(QStringLiteral("Key"), PrefValue(QStringLiteral("device key")));
        store->SaveFile();
        // The first save creates the file with only the owner's read and write.
        QCOMPARE(QFile::permissions(configFile()), ownerOnly);

        // An older file that others could read is tightened on the next save,
        // and its backup is never readable by others either.
        QVERIFY(QFile::setPermissions(configFile(), QFileDevice::Permissions(0x6644)));
        store->SaveFile();
        QCOMPARE(QFile::permissions(configFile()), ownerOnly);
        QVERIFY(QFile::setPermissions(configFile(), QFileDevice::Permissions(0x6644)));
        // Deleting moves the file to its backup, and the backup must end up owner-only as well.
        store->DeletePrefsFile();
        QCOMPARE(QFile::permissions(configFile() + QStringLiteral(".bak")), ownerOnly);
    }

    void failedSaveLeavesThePreviousFileWhole()
    {
        const QByteArray previous = "Name<QuorPS>previous<QuorPS>\n";
        QVERIFY(WriteAllBytes(configFile(), previous));
        auto store = newStore();
        store->RegisterClass(std::make_shared<FailingPickler>());
        store->RegisterItem(QStringLiteral("Name"), PrefValueKind::Text);
        store->RegisterItem(QStringLiteral("Bad"), PrefValue::fromObject(std::make_shared<FailingPickler>()));
        store->Set(QStringLiteral("Name"), PrefValue(QStringLiteral("new")));
        // SaveFile lets the pickler's exception through instead of catching it.
        store->Set(QStringLiteral("Bad"), PrefValue::fromObject(std::make_shared<FailingPickler>()));
        QVERIFY_THROWS_EXCEPTION(VandrelError, store->SaveFile());
        // The file must still hold the previous bytes, not a partly written new text. The listing
        // below includes hidden files, so a dot-named temporary file would also be caught.
        QCOMPARE(ReadAllBytes(configFile()), previous);
        // No temporary file is left behind.
        QCOMPARE(QDir(mConfig.path()).entryList(QDir::Files | QDir::Hidden), QStringList{FileName});
    }

    void fullDiskLeavesThePreviousFileWhole_data()
    {
        QTest::addColumn<int>("valueSize");
        QTest::newRow("short values") << 20;
        QTest::newRow("value larger than the write buffer") << 100000;
    }
    void fullDiskLeavesThePreviousFileWhole()
    {
        QFETCH(int, valueSize);
        // A small file system is mounted when possible; otherwise the test is skipped with the
        // reason.
        SmallTmpfs disk;
        if (!disk.mounted())
            QSKIP(qPrintable(disk.reason()));
        const QString file = disk.filePath(FileName);
        const QByteArray previous = "Name<QuorPS>previous<QuorPS>" + Eol() + "Key<QuorPS>device key<QuorPS>" + Eol();
        QVERIFY(WriteAllBytes(file, previous));
        // The disk is filled after the previous file is written, so only the new save runs out of
        // space.
        QVERIFY(disk.fill());

        PrefManagerClass store(FileName, mProgram.path(), disk.path());
        store.RegisterItem(QStringLiteral("Name"), PrefValueKind::Text);
        store.RegisterItem(QStringLiteral("Key"), PrefValueKind::Text);
        // Reading first means the save replaces a file it has read, so only the full disk can stop
        // it.
        store.ReadFile();
        // Name grows to valueSize characters; the larger row is bigger than the write buffer, as
        // its row name says.
        store.Set(QStringLiteral("Name"), PrefValue(QString(valueSize, QLatin1Char('n'))));
        QString error;
        try {
            store.SaveFile();
        } catch (const VandrelError &e) {
            if (e.number() == VandrelError::IOError)
                error = e.message();
        }
        QCOMPARE(ReadAllBytes(file), previous);
        // The message must name the file and include the system's out-of-space text.
        QVERIFY2(error.contains(file) && error.contains(QStringLiteral("No space left on device")),
                 qPrintable(QStringLiteral("the error: ") + error));
        QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        // filler is the file that fills the disk; apart from it, only the preferences file may
        // remain.
        left.removeOne(QStringLiteral("filler"));
        QCOMPARE(left, QStringList{FileName});
    }

    void saveCreatesAMissingPreferencesFolder()
    {
        QTemporaryDir root;
        // Two levels of folder that do not exist yet.
        const QString folder = root.filePath(QStringLiteral("config/deeper"));
        PrefManagerClass store(FileName, mProgram.path(), folder);
        store.RegisterItem(QStringLiteral("Name"), PrefValueKind::Text);
        store.Set(QStringLiteral("Name"), PrefValue(QStringLiteral("v")));
        // Saving creates both levels before writing the file.
        store.SaveFile();
        QCOMPARE(ReadAllBytes(folder + QLatin1Char('/') + FileName), "Name<QuorPS>v<QuorPS>" + Eol());
    }

    void deleteMovesTheFileToItsBackup()
    {
        TraceCapture log;
        auto store = newStore();
        store->RegisterItem(QStringLiteral("Name"), PrefValueKind::Text);
        store->Set(QStringLiteral("Name"), PrefValue(QStringLiteral("v")));

        store->DeletePrefsFile(); // no file: nothing happens
        QVERIFY(!QFileInfo::exists(configFile() + QStringLiteral(".bak")));

        // An existing backup is replaced by the current file.
        QVERIFY(WriteAllBytes(configFile() + QStringLiteral(".bak"), "older backup"));
        QVERIFY(WriteAllBytes(configFile(), "current"));
        store->DeletePrefsFile();
        QVERIFY(!QFileInfo::exists(configFile()));
        QCOMPARE(ReadAllBytes(configFile() + QStringLiteral(".bak")), QByteArray("current"));
        QCOMPARE(store->GetString(QStringLiteral("Name")), QStringLiteral("v")); // values untouched

        store->DeletePrefsFile(); // gone already: the backup stays
        QCOMPARE(ReadAllBytes(configFile() + QStringLiteral(".bak")), QByteArray("current"));
        // Deleting traces nothing, whether or not there was a file to move.
        QCOMPARE(log.lines(), QStringList());
    }

    void deleteWhenTheBackupCannotBeReplaced()
    {
        // A folder in the backup's place: the file must stay where it is.
        QVERIFY(QDir(mConfig.path()).mkdir(FileName + QStringLiteral(".bak")));
        QVERIFY(WriteAllBytes(mConfig.filePath(FileName + QStringLiteral(".bak/x")), "x"));
        QVERIFY(WriteAllBytes(configFile(), "current"));
        TraceCapture log;
        // Moving the file onto the folder fails, so the store warns and keeps the file where it
        // is.
        newStore()->DeletePrefsFile();
        QCOMPARE(ReadAllBytes(configFile()), QByteArray("current"));
        QCOMPARE(log.warnings(), QStringList{QStringLiteral("Unable to delete old PrefsFile")});
        // Removed here so the shared preferences folder is left clean; init removes it again
        // before the next test.
        QDir(mConfig.filePath(FileName + QStringLiteral(".bak"))).removeRecursively();
    }
};

// Runs the tests without a GUI application. The moc include is needed because TestPrefManager is
// declared with Q_OBJECT in this .cpp file.
QTEST_GUILESS_MAIN(TestPrefManager)
#include "tst_prefmanager.moc"
