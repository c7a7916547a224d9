/*
 * Drives LogMsg and ShowWarning through TraceCapture, which supplies a settable fake clock and a
 * window that collects rows. It checks how ">" and "<" open and close blocks: the bars that show
 * depth, the time since the last message, the time since the matching open, and the state
 * Trace::state() keeps. It also covers how masks and the window switch filter messages, and how
 * TraceTimeText rounds, pads and cuts times. The header, date, version and build-type texts are
 * checked too.
 */
#include "version/AppVersion.h"
#include "log/Trace.h"
#include "log/Warnings.h"
#include "common/FakeTraceWindow.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

namespace {
// Pads to 15 characters, the width of "999,999,999,999", so short times compare equal to the
// padded cell text.
QString Time(const char *text)
{
    return QString::fromLatin1(text).rightJustified(15, u' ');
}
} // namespace

class TestTrace : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The C locale makes grouped times use "," as the rows below expect.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void rowConstructorTakesEventThenBlockTime()
    {
        // The constructor's order is event time, block time, then name.
        const LoggerMsgRec rec(QStringLiteral("e"), QStringLiteral("b"), QStringLiteral("n"));
        QCOMPARE(rec.EventTime, QStringLiteral("e"));
        QCOMPARE(rec.BlockTime, QStringLiteral("b"));
        QCOMPARE(rec.EventName, QStringLiteral("n"));
    }

    void firstMessageShowsTheClockReading()
    {
        TraceCapture trace;
        // On the first message, both times show the clock reading itself, rounded to "1,234,567".
        // LastLogTime keeps the unrounded reading.
        trace.clock.now = 1234567.4;
        LogMsg(QStringLiteral("Hello"), 0xFFFF);
        QCOMPARE(trace.window.rows.size(), 1);
        const LoggerMsgRec &row = trace.window.rows[0];
        QCOMPARE(row.EventName, QStringLiteral("Hello"));
        QCOMPARE(row.EventTime, Time("1,234,567"));
        QCOMPARE(row.BlockTime, row.EventTime);
        QCOMPARE(Trace::state().LastLogTime, 1234567.4);
    }

    void nestedBlocksIndentAndTime()
    {
        TraceCapture trace;
        // Trace: ">B" at 250 is 150 after ">A", and so is its block time. "X" at 400 is 150 into
        // B. "<C" at 1000 is 600 after "X" and 750 since B opened. "<D" at 5000 is 4000 after "<C"
        // and 4900 since A opened. The depth then returns to 0.
        const double readings[] = {100, 250, 400, 1000, 5000};
        const char *texts[] = {">A", ">B", "X", "<C", "<D"};
        for (int i = 0; i < 5; ++i) {
            trace.clock.now = readings[i];
            LogMsg(QString::fromLatin1(texts[i]), 0xFFFF);
        }
        QCOMPARE(trace.window.names(), QStringList({"A", "|B", "||X", "|C", "D"}));
        const auto &rows = trace.window.rows;
        QCOMPARE(rows[1].EventTime, Time("150"));
        QCOMPARE(rows[1].BlockTime, Time("150"));
        QCOMPARE(rows[2].BlockTime, Time("150"));
        QCOMPARE(rows[3].EventTime, Time("600"));
        QCOMPARE(rows[3].BlockTime, Time("750"));   // since B
        QCOMPARE(rows[4].EventTime, Time("4,000"));
        QCOMPARE(rows[4].BlockTime, Time("4,900")); // since A
        QCOMPARE(Trace::state().IndentLevel, 0);
        QVERIFY(Trace::state().BlockStartTimes.isEmpty());
    }

    void unclosedBlockPairsWithTheNextClose()
    {
        TraceCapture trace;
        // Each clock read advances by 10, giving the readings shown beside the calls.
        trace.clock.step = 10;
        LogMsg(QStringLiteral(">Outer"), 0xFFFF);        // 0
        LogMsg(QStringLiteral(">Never closed"), 0xFFFF); // 10
        LogMsg(QStringLiteral("<End"), 0xFFFF);          // 20
        // The close pairs with the innermost open, made at 10, so its block time is 10 and Outer's
        // start of 0 stays on the stack.
        QCOMPARE(trace.window.rows[2].EventName, QStringLiteral("|End"));
        QCOMPARE(trace.window.rows[2].BlockTime, Time("010"));
        QCOMPARE(Trace::state().BlockStartTimes, QList<double>({0}));
    }

    void closingFirstWarnsBeforeTheMessage()
    {
        TraceCapture trace;
        trace.clock.now = 10;
        trace.clock.step = 10;
        // A close at depth 0 takes the depth to -1. The warning row comes before the message's own
        // row and shows the same time.
        LogMsg(QStringLiteral("<Done"), 0xFFFF);
        QCOMPARE(Trace::state().IndentLevel, -1);
        LogMsg(QStringLiteral(">Open"), 0xFFFF);
        LogMsg(QStringLiteral("inside"), 0xFFFF);
        // ">Open" brings the depth back to 0, so neither "Open" nor "inside" gets a bar.
        QCOMPARE(trace.window.names(),
                 QStringList({"** Warning ** LogMsg: Indent level is less than zero", "Done", "Open", "inside"}));
        const auto &rows = trace.window.rows;
        QCOMPARE(rows[0].EventTime, Time("010"));
        QCOMPARE(rows[1].EventTime, Time("010"));
        QCOMPARE(rows[1].BlockTime, rows[1].EventTime);
        QCOMPARE(Trace::state().IndentLevel, 0);
        // Pins the number of clock reads that these three messages make.
        QCOMPARE(trace.clock.reads, 4);
    }

    void prefixIsCappedAt133()
    {
        TraceCapture trace;
        for (int i = 0; i < 200; ++i)
            LogMsg(QStringLiteral(">x"), 0xFFFF);
        LogMsg(QStringLiteral("deep"), 0xFFFF);
        // The sixth ">x" is at depth 5, so it shows five bars.
        QCOMPARE(trace.window.rows[5].EventName, QStringLiteral("|||||x"));
        // The prefix stops at 133 bars, while IndentLevel keeps counting to 200.
        QCOMPARE(trace.window.rows.last().EventName, QString(133, u'|') + QStringLiteral("deep"));
        QCOMPARE(Trace::state().IndentLevel, 200);
    }

    void emptyTextAndBareOpen()
    {
        TraceCapture trace;
        LogMsg(QStringLiteral(">a"), 0xFFFF);
        LogMsg(QString(), 0xFFFF);
        LogMsg(QStringLiteral(">"), 0xFFFF);
        // An empty text shows just its bars, and a bare ">" opens a block with an empty name.
        QCOMPARE(trace.window.names(), QStringList({"a", "|", "|"}));
        QCOMPARE(Trace::state().IndentLevel, 2);
        QCOMPARE(Trace::state().BlockStartTimes.size(), 2);
    }

    void timeText_data()
    {
        QTest::addColumn<double>("microseconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << Time("000");
        // Rounding is half up, and results under three digits are zero-padded.
        QTest::newRow("rounded") << 41.5 << Time("042");
        QTest::newRow("largest that fits") << 999999999999.0 << QStringLiteral("999,999,999,999");
        QTest::newRow("10^12 cut") << 1e12 << QStringLiteral("000,000,000,000");
        // At 10^12 and above, only the last twelve digits are kept: 1234567890123456 shows as
        // "567,890,123,456".
        QTest::newRow("10^15 cut") << 1234567890123456.0 << QStringLiteral("567,890,123,456");
    }

    void timeText()
    {
        QFETCH(double, microseconds);
        QFETCH(QString, expected);
        QCOMPARE(TraceTimeText(microseconds), expected);
    }

    void hugeElapsedTimeIsCutInTheRow()
    {
        TraceCapture trace;
        // The first row shows the clock reading, and 2e12 is cut to its last twelve digits, all
        // zeros.
        trace.clock.now = 2e12;
        LogMsg(QStringLiteral("late"), 0xFFFF);
        QCOMPARE(trace.window.rows[0].EventTime, QStringLiteral("000,000,000,000"));
    }

    void masks()
    {
        TraceCapture trace;
        trace.clock.step = 5;
        // 0x53 has no 0x04 bit, so the message is dropped before it has any effect: no row, no
        // change in depth or LastLogTime, and no clock read.
        Trace::state().LogMask = 0x53;
        LogMsg(QStringLiteral("<dropped"), 0x04);
        QVERIFY(trace.window.rows.isEmpty());
        QCOMPARE(Trace::state().IndentLevel, 0);
        QCOMPARE(Trace::state().LastLogTime, 0.0);
        QCOMPARE(trace.clock.reads, 0);
        LogMsg(QStringLiteral("normal"), 0xFFFF);
        // Warnings appear both under the 0x53 mask and under 0xFFFF.
        ShowWarning(QStringLiteral("careful"));
        Trace::state().LogMask = 0xFFFF;
        LogMsg(QStringLiteral("normal"), 0xFFFF);
        ShowWarning(QStringLiteral("careful"));
        ShowWarning(QString());
        QCOMPARE(trace.window.names(), QStringList({"normal", "** Warning ** careful", "normal",
                                                    "** Warning ** careful", "** Warning ** "}));
    }

    void setLogMaskFollowsTheWindow()
    {
        TraceCapture trace;
        // SetLogMask sets 0xFFFF while LogToWindow is on and 0x53 when it is off; LoggingEnabled
        // follows LogToWindow.
        SetLogMask();
        QVERIFY(LoggingEnabled());
        QCOMPARE(Trace::state().LogMask, quint64(0xFFFF));
        Trace::state().LogToWindow = false;
        QVERIFY(!LoggingEnabled());
        SetLogMask();
        QCOMPARE(Trace::state().LogMask, quint64(0x53));
    }

    void withoutWindowNothingIsKeptButStateAdvances()
    {
        TraceCapture trace;
        // With the window off, no rows are kept, but the times and the block stack still advance.
        // "<Shown" at 300 therefore shows 50 since "quiet" and 200 since ">Hidden".
        Trace::state().LogToWindow = false;
        trace.clock.now = 100;
        LogMsg(QStringLiteral(">Hidden"), 0xFFFF);
        trace.clock.now = 250;
        LogMsg(QStringLiteral("quiet"), 0xFFFF);
        QVERIFY(trace.window.rows.isEmpty());
        Trace::state().LogToWindow = true;
        trace.clock.now = 300;
        LogMsg(QStringLiteral("<Shown"), 0xFFFF);
        QCOMPARE(trace.window.names(), QStringList({"Shown"}));
        QCOMPARE(trace.window.rows[0].EventTime, Time("050"));
        QCOMPARE(trace.window.rows[0].BlockTime, Time("200"));
    }

    void headerLines()
    {
        const QStringList lines = LogHeaderLines();
        QCOMPARE(lines.size(), 6);
        // Six lines in order: date, version, build type, compiler and build date, user OS (empty
        // here), and a blank line.
        QVERIFY2(QRegularExpression(QStringLiteral("^  Date: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                     .match(lines[0]).hasMatch(), qPrintable(lines[0]));
        QCOMPARE(lines[1], QStringLiteral("  Vandrel Version 1.1 Build 138"));
        QCOMPARE(lines[2], QStringLiteral("  Build Type: ") + BuildTypeString());
        QVERIFY2(QRegularExpression(QStringLiteral("^  Built with (GCC|Clang) \\d+\\.\\d+\\.\\d+ on [A-Z][a-z]{2} \\d{1,2}, \\d{4}$"))
                     .match(lines[3]).hasMatch(), qPrintable(lines[3]));
        QVERIFY(lines[3].endsWith(QString::number(BuildDate().date().year())));
        QCOMPARE(lines[4], QStringLiteral("  User's OS: "));
        QCOMPARE(lines[5], QString());
    }

    void nowSQLDateTime()
    {
        // One second is taken off because the text has only whole seconds, and cutting off the
        // fraction could put it before a reading taken with milliseconds.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const QString text = NowSQLDateTime();
        const QDateTime parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY2(parsed.isValid(), qPrintable(text));
        QCOMPARE(text.size(), 19);
        QVERIFY(parsed >= before && parsed <= QDateTime::currentDateTime());
    }

    void versionTexts()
    {
        QCOMPARE(VersionString(), QStringLiteral("Vandrel Version 1.1 Build 138"));
        // The same version data with build number 0 shows that VersionString prints the number as
        // given.
        AppVersionData zero = AppVersion();
        zero.buildNumber = 0;
        QCOMPARE(VersionString(zero), QStringLiteral("Vandrel Version 1.1 Build 0"));
        QCOMPARE(UserOSDescription(), QString());
        QVERIFY(!ExtraReportLines().has_value());
    }

    void buildType()
    {
#if defined(Q_OS_LINUX) && defined(Q_PROCESSOR_X86_64)
        QCOMPARE(BuildTypeString(), QStringLiteral("64 bit Intel"));
#elif defined(Q_OS_WIN) && defined(Q_PROCESSOR_X86_64)
        QCOMPARE(BuildTypeString(), QStringLiteral("Win32 64 bit Intel"));
#else
        QSKIP("no expected text for this target");
#endif
    }
};

QTEST_GUILESS_MAIN(TestTrace)
#include "tst_trace.moc"
