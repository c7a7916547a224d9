/*
 * Tests ProblemReporter: the endpoint from the build configuration, the five form fields a sink
 * server receives, how report lines are joined, the line-at-a-time ReportFormBuilder, cancelling
 * while the report is made or sent, reading the email address from a preferences store, progress
 * traces, quiet failures and a report posted while another waits. The fixture keeps a preferences
 * store in a temporary directory inside mServices, which mRunning is built over; init gives each
 * test a fresh store and cleanup drops it. Most tests use a SinkReporter, which pairs a
 * FormSinkServer with a reporter and fake dialogs, capture traces with TraceCapture, and parse the
 * traced SendProgress and SetProgress rows back into numbers to check them against
 * SendProgressPercent.
 */
#include "app/AppServices.h"
#include "reports/ProblemReport.h"

#include "BuildInfo.h"
#include "common/FakeTraceWindow.h"
#include "log/VandrelError.h"
#include "version/AppVersion.h"
#include "prefs/PrefManager.h"
#include "prefs/PrefsBootstrap.h"
#include "common/FakeProgressDialog.h"
#include "common/FormSinkServer.h"
#include "common/SinkReporter.h"
#include "common/ManualClock.h"
#include "reports/PostFormSocket.h"

#include <QRegularExpression>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {
// A preference value whose text cannot be produced.
class BrokenPickle final : public PicklerInterface
{
public:
    // Reading the text throws, so any attempt to get this value as a string fails.
    QString Pickle() const override { throw VandrelError(VandrelError::General, "unreadable"); }
    // Unpickling gives another broken value, so the value stays unreadable however it is read
    // back.
    PrefValue UnPickle(const QString &) const override { return PrefValue::fromObject(std::make_shared<BrokenPickle>()); }
    QString GetPickleName() const override { return "BrokenPickle"; }
};

// Rows without the progress lines, which vary with the machine.
QStringList BlockRows(const FakeTraceWindow &window)
{
    QStringList out;
    for (const QString &name : window.names())
        if (!name.contains("SendProgress") && !name.contains("SetProgress="))
            out << name;
    return out;
}

QStringList Warnings(const FakeTraceWindow &window)
{
    // Matches on a substring, so indented warnings count as well.
    return window.names().filter("** Warning **");
}

struct Progress
{
    qint64 sent;
    qint64 left;
};

// The send-progress traces in order, and the bar values traced after each.
void ParseProgress(const FakeTraceWindow &window, QList<Progress> &reports, QList<QList<qint64>> &barsAfter)
{
    // Both patterns are anchored only at the end, so rows with a nesting prefix, such as
    // "|SetProgress=90", still match.
    static const QRegularExpression send("SendProgress BytesSent=(-?\\d+) bytesLeft=(-?\\d+)$");
    static const QRegularExpression bar("SetProgress=(-?\\d+)$");
    for (const QString &name : window.names()) {
        if (auto m = send.match(name); m.hasMatch()) {
            reports.append({m.captured(1).toLongLong(), m.captured(2).toLongLong()});
            // Each send report opens an empty list; the bar rows that follow it land there until
            // the next send report.
            barsAfter.append(QList<qint64>());
        } else if (auto b = bar.match(name); b.hasMatch()) {
            // Bar rows traced before any send report, such as a bar move before the post starts,
            // are dropped.
            if (!barsAfter.isEmpty())
                barsAfter.last().append(b.captured(1).toLongLong());
        }
    }
}

// Server options that spread a few MB over many progress reports.
const QStringList SlowReader{"--read-delay", "0.005", "--read-chunk", "16384", "--rcvbuf", "16384"};
} // namespace

class TestProblemReport : public QObject
{
    Q_OBJECT
private:
    // Holds the preferences file for the whole test object; each UsePrefs makes a new manager on
    // the same directory.
    QTemporaryDir mPrefsDir;
    // The running application's services, as the application would hold them.
    AppServices mServices;
    RunningAppServices mRunning{mServices};
    // Posts that are not about their time-out keep the real one as a safety net.
    SystemClock mRealClock;

    // A null email leaves the stored value alone, so the address is the default set up by
    // InitPrefs; an empty but non-null string, as in the "empty" row, is stored as the empty
    // address.
    void UsePrefs(const QString &email)
    {
        mServices.prefs = std::make_shared<PrefManagerClass>(QString::fromLatin1(PrefsFileName), mPrefsDir.path(),
                                                             mPrefsDir.path());
        InitPrefs();
        if (!email.isNull())
            PrefMgr()->Set("UserEmailAddress", PrefValue::fromString(email));
    }

private Q_SLOTS:
    void init() { UsePrefs(QString()); }
    // Dropping the store after each test keeps one test's preferences from reaching the next.
    void cleanup() { mServices.prefs.reset(); }

    void buildConfigurationNamesTheEndpoint()
    {
        // Url and Recipient must equal the build-time macros, and the time-out must be 30 seconds.
        const ReportEndpoint endpoint = DefaultReportSettings();
        QCOMPARE(endpoint.Url, QString(VANDREL_REPORT_URL));
        QCOMPARE(endpoint.Recipient, QString(VANDREL_REPORT_RECIPIENT));
        // The real wait: 30 seconds without progress.
        QCOMPARE(endpoint.TimeoutSeconds, 30.0);
        // A reporter posts to the endpoint it was made with.
        ProblemReporter reporter(endpoint, mRealClock, {}, mServices);
        QCOMPARE(reporter.Endpoint().Url, endpoint.Url);
        QCOMPARE(reporter.Endpoint().Recipient, endpoint.Recipient);
        // An https endpoint needs a TLS backend in this Qt.
        if (endpoint.Url.startsWith("https://"))
            QVERIFY(QSslSocket::supportsSsl());
    }

    // Separators of the form encoding, '+', '%', line feeds and non-ASCII text must all reach the
    // server unchanged, in each of the three fields.
    void fieldsArriveAsSet_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Log File" << "a@example.com" << "one line";
        QTest::newRow("separators")
            << "a&b=c+d e" << "x+y&z=w @example.com" << "p=1&q=2+3 4%20";
        QTest::newRow("non-ASCII and line feeds")
            << QString::fromUtf8("Zoë's\nreport ✓") << QString::fromUtf8("zoë@exämple.com\n")
            << QString::fromUtf8("line 1\nline 2 — ü\n\nend");
        QTest::newRow("empty") << "" << "" << "";
    }
    void fieldsArriveAsSet()
    {
        QFETCH(QString, subject);
        QFETCH(QString, email);
        QFETCH(QString, text);
        SinkReporter sink(mRealClock, mServices);
        ReportEndpoint endpoint = DefaultReportSettings();
        endpoint.Recipient = QString::fromUtf8("reports+vandrel@example.com");
        QVERIFY(sink.Start(endpoint, "/formmail"));
        // The store is replaced after the reporter exists, yet its address arrives, so the address
        // is read when the report is posted.
        UsePrefs(email);
        TraceCapture trace;

        sink.reporter().PostExceptionReport(text, subject);

        const auto requests = sink.server.WaitForRequests(1);
        QCOMPARE(requests.size(), 1);
        const QJsonObject r = requests[0];
        QCOMPARE(r["method"].toString(), QString("POST"));
        QCOMPARE(r["path"].toString(), QString("/formmail"));
        QCOMPARE(r["form_error"].toString(), QString());
        // Exactly five fields: recipient, subject, email, env_report and the report itself.
        QCOMPARE(r["form"].toObject().keys().size(), 5);
        QCOMPARE(FormSinkServer::Field(r, "recipient"), QString("reports+vandrel@example.com"));
        QCOMPARE(FormSinkServer::Field(r, "subject"), subject);
        QCOMPARE(FormSinkServer::Field(r, "email"), email);
        QCOMPARE(FormSinkServer::Field(r, "env_report"), QString("REMOTE_HOST,HTTP_USER_AGENT"));

        // LF, the header lines joined by LF (the last one empty), LF, LF, the text, LF.
        const QString body = FormSinkServer::Field(r, "Exception Report");
        const QStringList header = LogHeaderLines();
        const QString expectedTail = header.mid(1).join("\n") + "\n\n" + text + "\n";
        QVERIFY(body.startsWith("\n  Date: "));
        // The search starts at 1 to skip the leading LF and find the end of the Date line.
        const qsizetype firstBreak = body.indexOf('\n', 1);
        QVERIFY(QRegularExpression("^  Date: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(body.mid(1, firstBreak - 1)).hasMatch());
        QCOMPARE(body.mid(firstBreak + 1), expectedTail);

        using Header = QPair<QString, QString>;
        QCOMPARE(FormSinkServer::Headers(r, "user-agent"), QList<Header>({{"user-agent", VersionString()}}));
        QCOMPARE(FormSinkServer::Headers(r, "content-type"),
                 QList<Header>({{"Content-type", "application/x-www-form-urlencoded; charset=UTF-8"}}));

        // The post is traced as a block opened and closed around it, and the indent is back to 0
        // once the block ends.
        QCOMPARE(BlockRows(trace.window), QStringList({"About to post form", "Finished posting form"}));
        QCOMPARE(trace.window.rows.last().EventName, QString("Finished posting form"));
        QCOMPARE(Trace::state().IndentLevel, 0);
        // One dialog per report, shown once and closed once.
        QCOMPARE(sink.dialogs.dialogs.size(), size_t(1));
        QCOMPARE(sink.dialogs.dialogs[0]->shown, 1);
        QCOMPARE(sink.dialogs.dialogs[0]->closed, 1);
    }

    void linesAreJoinedWithLineFeeds_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        // Lines are joined by single LFs with nothing added at the end: no lines gives empty text,
        // and LFs inside a line stay where they are.
        QTest::newRow("none") << QStringList() << "";
        QTest::newRow("one") << QStringList({"    only"}) << "    only";
        QTest::newRow("several") << QStringList({"a", "", "c"}) << "a\n\nc";
        QTest::newRow("line feeds inside") << QStringList({"x\ny", "z\n"}) << "x\ny\nz\n";
    }
    void linesAreJoinedWithLineFeeds()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        SinkReporter sink(mRealClock, mServices);
        QVERIFY(sink.Start());
        TraceCapture trace;
        sink.reporter().PostStringArrayReport(lines, "Log File");
        const auto requests = sink.server.WaitForRequests(1);
        QCOMPARE(requests.size(), 1);
        const QString body = FormSinkServer::Field(requests[0], "Exception Report");
        // The header ends in its empty line, so an empty text leaves LF LF LF at the end.
        QVERIFY(body.endsWith("\n\n\n" + text + "\n"));
        QCOMPARE(FormSinkServer::Field(requests[0], "subject"), QString("Log File"));
    }

    // The report made a few lines at a time is the form of the joined lines, however sliced.
    void builderMakesTheFormOfTheJoinedLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("none") << QStringList();
        QTest::newRow("one empty") << QStringList({""});
        QTest::newRow("several") << QStringList({"        001,234          001,234  About to post form", "", "c"});
        QTest::newRow("line feeds and separators inside") << QStringList({"x\ny&z=1", "z+\n", " % "});
        QTest::newRow("non-ASCII, a pair and lone halves")
            << QStringList({QString::fromUtf8("Grüße — ✓ 😀"), QString(QChar(0xD800)), QString(QChar(0xDC00)) + "x"});
    }
    // The expected body is encoded once from the joined text; the builder must give the same bytes
    // for slices of 1, 2 and 1000 lines, including a high and a low surrogate in separate lines
    // with an LF between.
    void builderMakesTheFormOfTheJoinedLines()
    {
        QFETCH(QStringList, lines);
        const QStringList header({"  Date: 2026-01-02 03:04:05", QString::fromUtf8("  User's OS: Débian"), ""});
        const QByteArray expected = UrlEncodeForm(
            ReportForm("reports@example.com", lines.join('\n'), "Log File", "a+b@example.com", header));
        for (qsizetype slice : {qsizetype(1), qsizetype(2), qsizetype(1000)}) {
            ReportFormBuilder builder("reports@example.com", "Log File", "a+b@example.com", header, lines.size());
            int calls = 0;
            // Add returns true once every line is in; each call takes up to slice lines, so even
            // with slice 1 the false returns cannot exceed the line count.
            while (!builder.Add([&lines](qsizetype i) { return lines.at(i); }, slice))
                ++calls;
            QVERIFY(calls <= lines.size());
            QCOMPARE(builder.TakeBody(), expected);
        }
    }

    // Cancel pressed while the report is being made, or the application quitting then:
    // nothing goes out, the window closes.
    void cancelWhileTheReportIsMadeSendsNothing_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("Cancel pressed") << false;
        QTest::newRow("the application quits") << true;
    }
    void cancelWhileTheReportIsMadeSendsNothing()
    {
        QFETCH(bool, quit);
        SinkReporter sink(mRealClock, mServices);
        QVERIFY(sink.Start());
        TraceCapture trace;
        const QRect poster(100, 50, 600, 453);
        qsizetype asked = 0;
        sink.reporter().PostLinesReport(
            100000,
            [&](qsizetype i) {
                // Records the highest line asked for, as a count.
                asked = std::max(asked, i + 1);
                if (i == 1000 && !quit) // the user's click lands while the lines are read
                    sink.dialogs.dialogs[0]->abort = true;
                else if (i == 1000) // File > Quit: every running event loop is told to end
                    QCoreApplication::exit(0);
                return QStringLiteral("line %1").arg(i);
            },
            "Log File", poster);
        if (quit) {
            // The application's own loop ends here, which clears the quit for the loops after it.
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
        }
        QVERIFY2(asked < 100000, qPrintable(QString::number(asked)));
        QCOMPARE(sink.dialogs.dialogs.size(), size_t(1));
        // The progress window is placed over the rectangle the caller passed.
        QCOMPARE(sink.dialogs.dialogs[0]->over, poster);
        QCOMPARE(sink.dialogs.dialogs[0]->shown, 1);
        QCOMPARE(sink.dialogs.dialogs[0]->closed, 1);
        QCOMPARE(BlockRows(trace.window), QStringList());

        // The next report is the first the sink sees.
        sink.reporter().PostExceptionReport("the next report", "next");
        const auto requests = sink.server.WaitForRequests(1);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(FormSinkServer::Field(requests[0], "subject"), QString("next"));
    }

    // The address comes from the store: the default value, or empty plus one warning when there is
    // no store or its value throws when read.
    void emailAddress_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("warnings");
        const QStringList none;
        const QStringList cannot({"** Warning ** PostExceptionReport Can't get email address"});
        QTest::newRow("default preferences") << "defaults" << QString(DefaultUserEmailAddress) << none;
        QTest::newRow("no store") << "no store" << "" << cannot;
        QTest::newRow("unreadable value") << "throws" << "" << cannot;
        // The reporter reads the store it was handed, not whichever runs.
        QTest::newRow("the store handed in") << "handed" << "handed@example.org" << none;
    }
    void emailAddress()
    {
        QFETCH(QString, setup);
        QFETCH(QString, email);
        QFETCH(QStringList, warnings);
        AppServices handed;
        if (setup == "handed") {
            handed.prefs = std::make_shared<PrefManagerClass>(QString::fromLatin1(PrefsFileName), mPrefsDir.path(),
                                                              mPrefsDir.path());
            handed.prefs->RegisterItem("UserEmailAddress", PrefValueKind::Text);
            handed.prefs->Set("UserEmailAddress", PrefValue::fromString("handed@example.org"));
        }
        // In the handed row the reporter is built over a second set of services, and the running
        // ones are left as init made them.
        SinkReporter sink(mRealClock, setup == "handed" ? handed : mServices);
        QVERIFY(sink.Start());
        if (setup == "no store") {
            // The store is dropped after the sink starts, so the reporter finds none only when it
            // posts.
            mServices.prefs.reset();
        } else if (setup == "throws") {
            auto prototype = std::make_shared<BrokenPickle>();
            PrefMgr()->RegisterClass(prototype);
            PrefMgr()->RegisterItem("UserEmailAddress", PrefValue::fromObject(prototype));
            // Both the registered prototype and the stored value are broken, so the read below
            // throws; the report must still go out, with an empty address and the warning.
            PrefMgr()->Set("UserEmailAddress", PrefValue::fromObject(std::make_shared<BrokenPickle>()));
            QVERIFY_THROWS_EXCEPTION(VandrelError, PrefMgr()->GetString("UserEmailAddress"));
        }
        TraceCapture trace;
        sink.reporter().PostExceptionReport("text", "Log File");
        const auto requests = sink.server.WaitForRequests(1);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(FormSinkServer::Field(requests[0], "email"), email);
        QCOMPARE(Warnings(trace.window), warnings);
    }

    void largeReportShowsItsProgress()
    {
        SinkReporter sink(mRealClock, mServices, SlowReader);
        QVERIFY(sink.Start());
        TraceCapture trace;
        // Six million characters under SlowReader give several progress reports.
        sink.reporter().PostExceptionReport(QString(6 * 1000 * 1000, QLatin1Char('L')), "Log File");

        const auto requests = sink.server.WaitForRequests(1);
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests[0]["complete"].toBool());
        QVERIFY(FormSinkServer::Field(requests[0], "Exception Report").endsWith("\n\n\n" + QString(6 * 1000 * 1000, QLatin1Char('L')) + "\n"));

        QList<Progress> reports;
        QList<QList<qint64>> bars;
        ParseProgress(trace.window, reports, bars);
        QVERIFY2(reports.size() >= 3, qPrintable(QString::number(reports.size())));
        qint64 total = 0;
        QList<qint64> expected;
        for (const Progress &p : reports) {
            total += p.sent;
            // Recomputes each bar value from the running total, as the socket does, to compare
            // with the traced values.
            expected.append(SendProgressPercent(total, p.left));
        }
        // The sum of the increments must equal the Content-Length the server saw.
        QCOMPARE(total, qint64(requests[0]["content_length"].toInteger()));
        QCOMPARE(reports.last().left, 0);
        QList<qint64> traced;
        for (const auto &after : bars) {
            // While the window is open, each report moves the bar exactly once.
            QCOMPARE(after.size(), 1); // one bar move per report
            traced.append(after[0]);
        }
        QCOMPARE(traced, expected);
        QCOMPARE(traced.last(), 90);
        // Only the last report, with nothing left, reaches 90; earlier values stay below it and
        // never go down.
        for (int i = 0; i + 1 < traced.size(); ++i) {
            QVERIFY(traced[i] < 90);
            QVERIFY(traced[i] <= traced[i + 1]);
        }
        // The bar got the same values, inside the block of the post.
        QCOMPARE(QList<qint64>(sink.dialogs.dialogs[0]->values.begin(), sink.dialogs.dialogs[0]->values.end()), traced);
        // The 90 row carries the nesting prefix, so the bar moved inside the post's trace block.
        QVERIFY(trace.window.names().contains("|SetProgress=90"));
        QCOMPARE(Warnings(trace.window), QStringList());
    }

    void cancelAtTheFirstProgress()
    {
        SinkReporter sink(mRealClock, mServices, SlowReader);
        QVERIFY(sink.Start());
        TraceCapture trace;
        int pressedAfter = -1;
        // Acts only on the first bar move; pressedAfter just marks that the click is queued.
        sink.dialogs.onValue = [&](FakeDialogState &dialog, int) {
            if (pressedAfter >= 0)
                return;
            pressedAfter = int(trace.window.rows.size());
            // The user's click lands between two progress reports.
            QTimer::singleShot(0, [&dialog] { dialog.abort = true; });
        };
        sink.reporter().PostExceptionReport(QString(6 * 1000 * 1000, QLatin1Char('C')), "Log File");

        QList<Progress> reports;
        QList<QList<qint64>> bars;
        ParseProgress(trace.window, reports, bars);
        QVERIFY2(reports.size() >= 3, qPrintable(QString::number(reports.size())));
        // Every report up to the one that saw the press moved the bar; exactly one
        // more report came, moved nothing and cancelled; the send stopped short.
        QCOMPARE(sink.dialogs.dialogs[0]->closed, 1);
        // The report after the press still moved the bar and closed the window; the one after it
        // moved nothing and cancelled, which is why the last entry is empty and the send ended
        // with bytes left.
        QVERIFY(bars.last().isEmpty());
        for (int i = 0; i + 1 < bars.size(); ++i)
            QCOMPARE(bars[i].size(), 1);
        QVERIFY(reports.last().left > 0);
        QCOMPARE(BlockRows(trace.window), QStringList({"About to post form", "Finished posting form"}));

        const auto requests = sink.server.WaitForRequests(1);
        QCOMPARE(requests.size(), 1);
        QVERIFY(!requests[0]["complete"].toBool());
    }

    void cancelAfterTheLastProgress()
    {
        SinkReporter sink(mRealClock, mServices, SlowReader);
        QVERIFY(sink.Start());
        TraceCapture trace;
        // The press is queued after the bar reaches 90, when the request is already out, so there
        // is nothing to cancel.
        sink.dialogs.onValue = [&](FakeDialogState &dialog, int value) {
            if (value == 90)
                QTimer::singleShot(0, [&dialog] { dialog.abort = true; });
        };
        sink.reporter().PostExceptionReport(QString(3 * 1000 * 1000, QLatin1Char('A')), "Log File");

        QList<Progress> reports;
        QList<QList<qint64>> bars;
        ParseProgress(trace.window, reports, bars);
        QCOMPARE(reports.last().left, 0);
        for (const auto &after : bars)
            QCOMPARE(after.size(), 1);
        // Nothing was cancelled; switching the dialog off closed the hidden window.
        QCOMPARE(sink.dialogs.dialogs[0]->closed, 1);
        const auto requests = sink.server.WaitForRequests(1);
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests[0]["complete"].toBool());
        QCOMPARE(FormSinkServer::Field(requests[0], "subject"), QString("Log File"));
    }

    // A failed post only ends the wait: no warning, the block closed, the dialog gone.
    void failedPostEndsQuietly_data()
    {
        QTest::addColumn<bool>("serverRuns");
        QTest::newRow("unreachable endpoint") << false;
        QTest::newRow("silent server times out") << true;
    }

    // Either nothing listens on the port, or the server accepts and never answers; both must end
    // with no warning, the trace block closed and the window closed.
    void failedPostEndsQuietly()
    {
        QFETCH(bool, serverRuns);
        FormSinkServer server({"--mode", "silent"});
        QString url = QStringLiteral("http://127.0.0.1:%1/formmail").arg(FormSinkServer::ClosedPort());
        if (serverRuns) {
            QVERIFY(server.Start());
            url = server.Url();
        }
        // The report's own time-out, on a clock that moves only when the request is out.
        ManualClock clock;
        ClockSafetyNet net(clock);
        FakeProgressDialogs dialogs;
        ProblemReporter reporter(EndpointAt(url), clock, dialogs.Factory(), mServices);
        TraceCapture trace;
        bool waitingJustBefore = false;
        // Bar 90 means the request is fully out. At 29999 ms nothing has rung, and the last
        // millisecond reaches the 30 s time-out; an unreachable endpoint never gets there, so its
        // clock never rings.
        dialogs.onValue = [&](FakeDialogState &, int value) {
            if (value != 90)
                return;
            QTimer::singleShot(0, [&] {
                clock.Advance(std::chrono::milliseconds(29999));
                waitingJustBefore = clock.Rings() == 0;
                clock.Advance(std::chrono::milliseconds(1));
            });
        };
        reporter.PostExceptionReport("text", "Log File");
        QVERIFY(!net.fired);
        QCOMPARE(BlockRows(trace.window), QStringList({"About to post form", "Finished posting form"}));
        QCOMPARE(Warnings(trace.window), QStringList());
        QCOMPARE(Trace::state().IndentLevel, 0);
        QCOMPARE(dialogs.dialogs[0]->closed, 1);
        if (serverRuns) {
            QVERIFY(waitingJustBefore);
            QCOMPARE(clock.Rings(), 1);
            QCOMPARE(clock.Now(), std::chrono::milliseconds(30000));
        } else {
            QCOMPARE(clock.Rings(), 0);
        }
    }

    void secondReportNestsInsideTheFirst()
    {
        SinkReporter sink(mRealClock, mServices, {"--reply-delay", "1.0"});
        QVERIFY(sink.Start());
        TraceCapture trace;
        bool innerStarted = false;
        bool innerDone = false;
        // The outer request is out and its answer is a second away: the user sends again.
        sink.dialogs.onValue = [&](FakeDialogState &, int value) {
            if (value != 90 || innerStarted)
                return;
            innerStarted = true;
            QTimer::singleShot(0, [&] {
                sink.reporter().PostExceptionReport("inner text", "inner");
                innerDone = true;
            });
        };
        sink.reporter().PostExceptionReport("outer text", "outer");
        QVERIFY(innerDone);

        QCOMPARE(BlockRows(trace.window), QStringList({"About to post form", "|About to post form",
                                                      "|Finished posting form", "Finished posting form"}));
        QCOMPARE(Trace::state().IndentLevel, 0);
        QCOMPARE(sink.dialogs.dialogs.size(), size_t(2));
        QCOMPARE(sink.dialogs.dialogs[0]->closed, 1);
        QCOMPARE(sink.dialogs.dialogs[1]->closed, 1);
        const auto requests = sink.server.WaitForRequests(2);
        QCOMPARE(requests.size(), 2);
        QStringList subjects;
        for (const auto &r : requests)
            subjects << FormSinkServer::Field(r, "subject");
        // Sorted, because the order in which the two requests reach the server is not fixed.
        subjects.sort();
        QCOMPARE(subjects, QStringList({"inner", "outer"}));
    }
};

QTEST_GUILESS_MAIN(TestProblemReport)
#include "tst_problemreport.moc"
