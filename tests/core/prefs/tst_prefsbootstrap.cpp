/*
 * Tests the start-up and shut-down path of the preferences store: creating the store, registering
 * its keys, the Shift-held question that offers to restore defaults, and reading and saving the
 * file. Each test gets fresh temporary program and config folders and a fresh AppServices, and
 * fills in its own keys, dialogs and prefs slots. A RunningAppServices is built over that
 * AppServices for the length of the test. The calls run in a fixed order: createStore
 * (CheckFoldersExist), then CheckRestoreDefaultPrefs, then ReadPrefs, then SavePrefs. TraceCapture
 * records the trace lines and warnings each step emits, and the tests compare them exactly,
 * including their order.
 */
#include "PrefsTestSupport.h"

#include "common/FakeKeyState.h"
#include "app/AppServices.h"
#include "common/SpecialFiles.h"
#include "log/VandrelError.h"
#include "prefs/PrefManager.h"
#include "prefs/PrefsBootstrap.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Every expected path is built from this name, under either the config folder or the program
// folder.
const QString FileName = QStringLiteral("Vandrel Preferences");
const QString ApiKey = QStringLiteral("LastUsedDeviceAPIKey");
const QString Email = QStringLiteral("UserEmailAddress");
const QString Port = QStringLiteral("PortDeviceName");
} // namespace

class TestPrefsBootstrap : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> mProgram;
    std::unique_ptr<QTemporaryDir> mConfig;
    // What the application would hand in: each test sets the keys and dialogs it uses.
    AppServices mServices;
    // Reset in cleanup before mServices is replaced, the reverse of the order init builds them.
    std::unique_ptr<RunningAppServices> mRunning;

    QString prefsPath() const { return mConfig->filePath(FileName); }
    QString backupPath() const { return prefsPath() + QStringLiteral(".bak"); }
    // The program folder is passed as well as the config folder, because a preferences file found
    // beside the program is read and saved there instead (see fileBesideTheProgramIsUsed).
    void createStore() { CheckFoldersExist(mServices.prefs, mProgram->path(), mConfig->path()); }

    // The exact bytes a first save writes. There is one line per key in registration order, with
    // the name and the value each followed by the <QuorPS> separator. Only the email key holds a
    // non-empty default.
    static QByteArray Defaults()
    {
        return "LastUsedDeviceAPIKey<QuorPS><QuorPS>" + Eol()
               + "UserEmailAddress<QuorPS>" + QByteArray(DefaultUserEmailAddress) + "<QuorPS>" + Eol()
               + "PortDeviceName<QuorPS><QuorPS>" + Eol();
    }

private Q_SLOTS:
    void init()
    {
        // Replacing the services before building mRunning keeps key state, dialogs and a store
        // from an earlier test out of this one.
        mServices = AppServices();
        mRunning = std::make_unique<RunningAppServices>(mServices);
        mProgram = std::make_unique<QTemporaryDir>();
        mConfig = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        mRunning.reset();
        mServices = AppServices();
    }

    // A second CheckFoldersExist keeps the same manager, yet each call still logs its own
    // "finished" line.
    void checkFoldersExistCreatesTheStoreOnce()
    {
        TraceCapture log;
        createStore();
        QVERIFY(PrefMgr());
        QCOMPARE(PrefMgr()->PrefsFile(), prefsPath());
        const auto first = PrefMgr();
        createStore();
        QCOMPARE(PrefMgr(), first);
        QCOMPARE(log.lines(), (QStringList{QStringLiteral("CheckFoldersExist finished"),
                                           QStringLiteral("CheckFoldersExist finished")}));
        QVERIFY(!QFileInfo::exists(prefsPath())); // nothing is read or written
    }

    // Checks that the default address has one local part without spaces or @, and the reserved
    // example.com domain.
    void placeholderAddressNamesNoMailbox()
    {
        const QString address = QString::fromLatin1(DefaultUserEmailAddress);
        QVERIFY(QRegularExpression(QStringLiteral("^[^@\\s]+@example\\.com$")).match(address).hasMatch());
    }

    void initPrefsRegistersTheKeysWithDefaults()
    {
        // The store must exist first; InitPrefs without one only warns (see withoutAStore).
        createStore();
        TraceCapture log;
        InitPrefs();
        QCOMPARE(PrefMgr()->GetString(ApiKey), QString());
        QCOMPARE(PrefMgr()->GetString(Email), QString::fromLatin1(DefaultUserEmailAddress));
        QCOMPARE(PrefMgr()->GetString(Port), QString());
        // Registering defaults is silent: no trace lines at all.
        QVERIFY(log.lines().isEmpty());
        // Registered as text: other kinds are refused.
        PrefMgr()->Set(Port, PrefValue::fromInt32(3));
        QCOMPARE(log.warnings(), QStringList{QStringLiteral("PrefManager.Set: PortDeviceName does not match its registered type")});
    }

    // Without createStore, InitPrefs only warns, while ReadPrefs throws NilObject and SavePrefs
    // throws too. CheckRestoreDefaultPrefs needs the store only once the user has chosen Defaults.
    void withoutAStore()
    {
        TraceCapture log;
        InitPrefs();
        QCOMPARE(log.warnings(), QStringList{QStringLiteral("InitPrefs: PrefMgr is NIL")});
        QVERIFY(!PrefMgr());

        try {
            ReadPrefs();
            QFAIL("no error");
        } catch (const VandrelError &e) {
            QCOMPARE(e.number(), qint64(VandrelError::NilObject));
        }
        QVERIFY_THROWS_EXCEPTION(VandrelError, SavePrefs());

        RecordingDialogs dialogs;
        mServices.dialogs = &dialogs;
        // Answer 2 is already set, so only the missing key state keeps the question from being
        // asked here.
        dialogs.answer = 2;
        CheckRestoreDefaultPrefs(); // no key state: no key is down, nothing asked
        QVERIFY(dialogs.asked.isEmpty());
        TestKeyState keys;
        mServices.keys = &keys;
        CheckRestoreDefaultPrefs(); // Shift not held: no store needed
        keys.shift = true;
        dialogs.answer = 1;
        CheckRestoreDefaultPrefs(); // "Cancel": no store needed
        dialogs.answer = 2;
        // Shift plus answer 2 reaches the restore, which needs the store and so throws.
        QVERIFY_THROWS_EXCEPTION(VandrelError, CheckRestoreDefaultPrefs());
    }

    // Answer 2 is the Defaults button, 1 is Cancel and 0 stands for a dialog closed without a
    // choice; only Shift with 2 restores.
    void restoreQuestion_data()
    {
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("restored");
        QTest::newRow("no Shift") << false << 2 << false;
        QTest::newRow("Shift, Cancel") << true << 1 << false;
        QTest::newRow("Shift, Defaults") << true << 2 << true;
        QTest::newRow("Shift, closed") << true << 0 << false;
    }
    void restoreQuestion()
    {
        QFETCH(bool, shift);
        QFETCH(int, answer);
        QFETCH(bool, restored);

        // A non-default port, so the later read shows whether this file survived.
        const QByteArray saved = "PortDeviceName<QuorPS>/dev/ttyACM0<QuorPS>" + Eol();
        QVERIFY(WriteAllBytes(prefsPath(), saved));
        // An existing backup shows that a restore overwrites it and that every other outcome
        // leaves it alone.
        QVERIFY(WriteAllBytes(backupPath(), "older backup"));
        createStore();

        TestKeyState keys;
        mServices.keys = &keys;
        keys.shift = shift;
        RecordingDialogs dialogs;
        mServices.dialogs = &dialogs;
        dialogs.answer = answer;
        TraceCapture log;
        CheckRestoreDefaultPrefs();

        if (shift) {
            QCOMPARE(dialogs.asked.size(), 1);
            const MsgDialogRequest &q = dialogs.asked.first();
            QCOMPARE(q.message, QStringLiteral("Restore default preferences?"));
            QCOMPARE(q.explanation, QStringLiteral("Do you want to delete your existing preference settings and restore Vandrel's defaults?"));
            QCOMPARE(q.icon, 0);
            // The captions are the reverse of their slot names: the action button says Cancel and
            // the cancel button says Defaults. That is why answer 1 keeps the file and answer 2
            // restores.
            QCOMPARE(q.actionCaption, QStringLiteral("Cancel"));
            QCOMPARE(q.cancelCaption, QStringLiteral("Defaults"));
            QCOMPARE(q.alternateCaption, QString());
            QCOMPARE(q.defaultButton, 1);
            QVERIFY(q.escape == EscapeAnswer::Action); // Escape keeps the file
            QVERIFY(!q.parent);
        } else {
            QVERIFY(dialogs.asked.isEmpty());
        }
        // The trace is the same whatever the answer.
        QCOMPARE(log.lines(), QStringList{QStringLiteral("CheckRestoreDefaultPrefs finished")});

        // After a restore the file has been moved to .bak, so this read falls back to the
        // registered defaults.
        ReadPrefs();
        if (restored) {
            QVERIFY(!QFileInfo::exists(prefsPath()));
            QCOMPARE(ReadAllBytes(backupPath()), saved);
            QCOMPARE(PrefMgr()->GetString(Port), QString());
            QCOMPARE(PrefMgr()->GetString(Email), QString::fromLatin1(DefaultUserEmailAddress));
        } else {
            QCOMPARE(ReadAllBytes(prefsPath()), saved);
            QCOMPARE(ReadAllBytes(backupPath()), QByteArray("older backup"));
            QCOMPARE(PrefMgr()->GetString(Port), QStringLiteral("/dev/ttyACM0"));
        }
    }

    // With no preferences file the question is still asked, but choosing Defaults creates neither
    // a file nor a backup, and nothing throws.
    void restoreWithoutAFile()
    {
        createStore();
        TestKeyState keys;
        mServices.keys = &keys;
        keys.shift = true;
        RecordingDialogs dialogs;
        mServices.dialogs = &dialogs;
        dialogs.answer = 2;
        TraceCapture log;
        CheckRestoreDefaultPrefs();
        QCOMPARE(dialogs.asked.size(), 1);
        QVERIFY(!QFileInfo::exists(prefsPath()));
        QVERIFY(!QFileInfo::exists(backupPath()));
        QCOMPARE(log.lines(), QStringList{QStringLiteral("CheckRestoreDefaultPrefs finished")});
    }

    // A missing file is logged as a "|"-prefixed line inside the read, and the run goes on with
    // the defaults; the save then writes exactly Defaults().
    void firstStartWritesThreeLines()
    {
        TraceCapture log;
        createStore();
        CheckRestoreDefaultPrefs();
        ReadPrefs();
        QCOMPARE(PrefMgr()->GetString(Port), QString());
        SavePrefs();
        QCOMPARE(ReadAllBytes(prefsPath()), Defaults());
        QCOMPARE(log.lines(), (QStringList{
                                  QStringLiteral("CheckFoldersExist finished"),
                                  QStringLiteral("CheckRestoreDefaultPrefs finished"),
                                  QStringLiteral("PrefManager:ReadFile Begin"),
                                  QStringLiteral("|PrefManager.Read: PrefsFile doesn't exist"),
                                  QStringLiteral("PrefMgr.ReadFile End"),
                                  QStringLiteral("ReadPrefs finished"),
                                  QStringLiteral("PrefManager:SaveFile Start"),
                                  QStringLiteral("PrefManager:SaveFile End"),
                              }));
    }

    // A named pipe as the preferences file: the start goes on with the
    // defaults, and the shut-down says why it saved nothing.
    void namedPipeAsThePreferencesFile()
    {
        // The pipe takes the place of the preferences file before the store is created.
        QVERIFY(SpecialFiles::MakeFifo(prefsPath()));
        TraceCapture log;
        createStore();
        CheckRestoreDefaultPrefs();
        QString why;
        // Read and save run first in a child with a limit of 10000, so a read or write that blocks
        // on the pipe fails the test with the reason in why instead of hanging it.
        QVERIFY2(SpecialFiles::EndsInChild([] {
                     ReadPrefs();
                     SavePrefs();
                 }, 10000, &why),
                 qPrintable(QStringLiteral("the start and shut-down ") + why));

        // Run again in this process, the read warns that its input stream is NIL and keeps the
        // defaults. The save refuses the non-regular file, so it is still a pipe afterwards.
        ReadPrefs();
        QCOMPARE(PrefMgr()->GetString(Port), QString());
        QCOMPARE(PrefMgr()->GetString(Email), QString::fromLatin1(DefaultUserEmailAddress));
        SavePrefs();
        QCOMPARE(SpecialFiles::TypeOf(prefsPath(), false), QStringLiteral("named pipe"));
        QCOMPARE(log.lines(), (QStringList{
                                  QStringLiteral("CheckFoldersExist finished"),
                                  QStringLiteral("CheckRestoreDefaultPrefs finished"),
                                  QStringLiteral("PrefManager:ReadFile Begin"),
                                  QStringLiteral("|** Warning ** PrefManager.Read: Text Input Streamis NIL"),
                                  QStringLiteral("PrefMgr.ReadFile End"),
                                  QStringLiteral("ReadPrefs finished"),
                                  QStringLiteral("PrefManager:SaveFile Start"),
                                  QStringLiteral("|** Warning ** PrefManager: ") + prefsPath()
                                      + QStringLiteral(" is not a regular file; preferences not saved"),
                                  QStringLiteral("PrefManager:SaveFile End"),
                              }));
    }

    void fileWithOnlyThePort()
    {
        // A CRLF-ended file holding only the port: that value is read, and keys missing from the
        // file keep their defaults.
        QVERIFY(WriteAllBytes(prefsPath(), "PortDeviceName<QuorPS>COM3<QuorPS>\r\n"));
        createStore();
        ReadPrefs();
        QCOMPARE(PrefMgr()->GetString(Port), QStringLiteral("COM3"));
        QCOMPARE(PrefMgr()->GetString(Email), QString::fromLatin1(DefaultUserEmailAddress));
        QCOMPARE(PrefMgr()->GetString(ApiKey), QString());
    }

    // A file beside the program wins over the config folder for both reading and saving, and no
    // file is ever created in the config folder.
    void fileBesideTheProgramIsUsed()
    {
        const QString beside = mProgram->filePath(FileName);
        QVERIFY(WriteAllBytes(beside, "PortDeviceName<QuorPS>COM7<QuorPS>\n"));
        createStore();
        ReadPrefs();
        QCOMPARE(PrefMgr()->GetString(Port), QStringLiteral("COM7"));
        PrefMgr()->Set(Port, PrefValue(QStringLiteral("COM8")));
        SavePrefs();
        QVERIFY(ReadAllBytes(beside).contains("PortDeviceName<QuorPS>COM8<QuorPS>"));
        QVERIFY(!QFileInfo::exists(prefsPath()));
    }

    // Three start-to-shut-down runs share one config folder, so each run sees the file the
    // previous one saved.
    void startUpToShutDownRoundTrip()
    {
        TestKeyState keys;
        mServices.keys = &keys;
        RecordingDialogs dialogs;
        mServices.dialogs = &dialogs;

        // First run: defaults, a port choice, saved at shut-down.
        createStore();
        CheckRestoreDefaultPrefs();
        ReadPrefs();
        PrefMgr()->Set(Port, PrefValue::fromString(QStringLiteral("/dev/ttyUSB0")));
        SavePrefs();
        // The saved file holds the changed port alongside the other two defaults.
        const QByteArray firstFile = ReadAllBytes(prefsPath());
        QCOMPARE(firstFile, "LastUsedDeviceAPIKey<QuorPS><QuorPS>" + Eol()
                                + "UserEmailAddress<QuorPS>" + QByteArray(DefaultUserEmailAddress) + "<QuorPS>" + Eol()
                                + "PortDeviceName<QuorPS>/dev/ttyUSB0<QuorPS>" + Eol());

        // Second run in a new store: the choice is back.
        mServices.prefs.reset();
        // The previous store was dropped, so this read must get the port back from the file alone.
        createStore();
        CheckRestoreDefaultPrefs();
        ReadPrefs();
        QCOMPARE(PrefMgr()->GetString(Port), QStringLiteral("/dev/ttyUSB0"));
        SavePrefs();
        // Saving unchanged values reproduces the file byte for byte.
        QCOMPARE(ReadAllBytes(prefsPath()), firstFile);

        // Third run with Shift held and "Defaults": the old file goes to ".bak",
        // the run uses the defaults and shut-down writes them anew.
        mServices.prefs.reset();
        // Shift held and answer 2 make CheckRestoreDefaultPrefs move the file aside before the
        // read.
        keys.shift = true;
        dialogs.answer = 2;
        createStore();
        CheckRestoreDefaultPrefs();
        ReadPrefs();
        QCOMPARE(PrefMgr()->GetString(Port), QString());
        SavePrefs();
        // The backup holds the second run's file, which equals firstFile, and the new file holds
        // only the defaults.
        QCOMPARE(ReadAllBytes(backupPath()), firstFile);
        QCOMPARE(ReadAllBytes(prefsPath()), Defaults());
        // Only the third run held Shift, so exactly one question was asked across all three runs.
        QCOMPARE(dialogs.asked.size(), 1);
    }
};

// Runs the slots under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestPrefsBootstrap)
#include "tst_prefsbootstrap.moc"
