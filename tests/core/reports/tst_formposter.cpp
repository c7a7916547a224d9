/*
 * Tests the form-posting layer: URL-encoding of text and form dictionaries, the send-progress
 * percent rule, integer formatting, the progress-dialog states of PostFormSocket, and real posts
 * to a local FormSinkServer. Test subclasses override the client's event hooks to record, cancel,
 * throw or move a ManualClock, so behaviour that happens inside Post's wait can be observed from
 * outside. Server behaviour is picked by option lists such as SlowReader, which spread a body over
 * many progress reports. Time-out tests advance a ManualClock from zero-delay timers run by Post's
 * own event loop, with a ClockSafetyNet that must not fire; every other post uses the real clock
 * gRealClock.
 */
#include "reports/HTTPFormClient.h"
#include "reports/PostFormSocket.h"

#include "common/FakeTraceWindow.h"
#include "common/FakeProgressDialog.h"
#include "common/FormSinkServer.h"
#include "common/ManualClock.h"

#include <QNetworkReply>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <functional>
#include <stdexcept>

namespace {
using std::chrono::milliseconds;

// Posts that are not about their time-out keep the real one as a safety net.
SystemClock gRealClock;

QStringList Names(const FakeTraceWindow &window)
{
    return window.names();
}

// A client that records the progress it is told about.
class RecordingClient : public HTTPFormClient
{
    Q_OBJECT
public:
    // Clients built without a clock wait on real time, so only the time-out tests need to pass a
    // ManualClock.
    explicit RecordingClient(Clock &clock = gRealClock) : HTTPFormClient(clock) {}
    // The pair is appended before anything else, so a report that throws is still counted; throwAt
    // is compared with the 1-based count after appending. The return value is the cancel request:
    // false when cancelWhen is unset.
    bool Event_SendProgress(qint64 sent, qint64 left) override
    {
        reports.append({sent, left});
        // left reaching 0 means the whole request body is out, which is the moment the silence
        // test starts moving its clock.
        if (left == 0 && onAllSent)
            onAllSent();
        if (throwAt > 0 && reports.size() == throwAt)
            throw std::runtime_error("handler failed");
        return cancelWhen && cancelWhen(sent, left);
    }
    void Event_Error(qint64 code) override { errors.append(code); }
    QList<QPair<qint64, qint64>> reports;
    QList<qint64> errors;
    // 0 never throws; N throws from the Nth report.
    int throwAt = 0;
    // Returning true asks the client to stop sending, with the same meaning as the hook's own
    // result.
    std::function<bool(qint64 sent, qint64 left)> cancelWhen;
    // Called from inside the hook; callers queue their real work on a timer so it runs from Post's
    // loop, not from within the report.
    std::function<void()> onAllSent;
};

// A client that moves its clock on by a step each time more of the answer has come.
class ClockStepper : public HTTPFormClient
{
public:
    ClockStepper(ManualClock &clock, milliseconds step) : HTTPFormClient(clock), mClock(clock), mStep(step) {}
    // The clock moves only when the received count grows, so a repeated report of the same count
    // neither counts as a piece nor moves time. With a 900 ms step and a 1 s time-out, each piece
    // stays inside the time-out measured from the piece before.
    void Event_ReceiveProgress(qint64 received, qint64, const QString &) override
    {
        if (received <= mReceived)
            return;
        mReceived = received;
        ++pieces;
        mClock.Advance(mStep);
    }
    int pieces = 0;

private:
    ManualClock &mClock;
    milliseconds mStep;
    // Starts at 0 so the first report with any bytes counts as a piece.
    qint64 mReceived = 0;
};

// A report socket that watches how much of the reply waits unread in the client.
class ReplyWatcher : public PostFormSocket
{
public:
    ReplyWatcher() : PostFormSocket(gRealClock, {}) {}
    // The base handler runs first so the socket keeps its normal handling of the answer; only
    // afterwards are the unread bytes sampled, across every QNetworkReply child of the socket.
    void Event_ReceiveProgress(qint64 received, qint64 total, const QString &newData) override
    {
        PostFormSocket::Event_ReceiveProgress(received, total, newData);
        lastReceived = received;
        for (const QNetworkReply *reply : findChildren<QNetworkReply *>())
            mostBuffered = std::max(mostBuffered, reply->bytesAvailable());
    }
    qint64 lastReceived = 0;
    // Largest bytesAvailable() seen in any report; staying small shows the answer is drained as it
    // arrives.
    qint64 mostBuffered = 0;
};

// One field named big of size 'x' characters; as 'x' is kept unencoded, the body is "big="
// followed by size bytes.
FormDictionary FormOfSize(int size)
{
    FormDictionary form;
    form.Set("big", QString(size, QLatin1Char('x')));
    return form;
}

// Server options that spread a few MB over many progress reports.
const QStringList SlowReader{"--read-delay", "0.005", "--read-chunk", "16384", "--rcvbuf", "16384"};
} // namespace

class TestFormPoster : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows fix the encoding: space becomes '+', only letters, digits and "*-._" are kept,
    // everything else, '~' included, becomes uppercase percent-escapes of its UTF-8 bytes; empty
    // text gives an empty array.
    void formTextIsUrlEncoded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("plain") << "Log File" << QByteArray("Log+File");
        QTest::newRow("separators") << "a&b=c+d" << QByteArray("a%26b%3Dc%2Bd");
        QTest::newRow("kept") << "AZaz09*-._" << QByteArray("AZaz09*-._");
        QTest::newRow("others") << "~%/?#'\"" << QByteArray("%7E%25%2F%3F%23%27%22");
        QTest::newRow("line feeds") << "x\ny\r\n" << QByteArray("x%0Ay%0D%0A");
        QTest::newRow("non-ASCII") << QString::fromUtf8("Zoë €") << QByteArray("Zo%C3%AB+%E2%82%AC");
        QTest::newRow("empty") << "" << QByteArray();
    }
    void formTextIsUrlEncoded()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(UrlEncodeFormText(text), encoded);
        // And it reads back as it went in.
        QString decoded = QString::fromLatin1(encoded);
        // '+' is turned back into a space before percent-decoding, because fromPercentEncoding
        // leaves '+' as it is; a literal '+' was sent as %2B, so the swap cannot clash.
        decoded.replace(QLatin1Char('+'), QLatin1Char(' '));
        QCOMPARE(QUrl::fromPercentEncoding(decoded.toLatin1()), text);
    }

    // Keys match without regard to case: setting SUBJECT replaces the value of subject in its
    // first position and keeps the first spelling, so three pairs remain and the subject pair
    // still sits second.
    void formJoinsPairsInOrderAndKeysIgnoreCase()
    {
        FormDictionary form;
        form.Set("recipient", "r@example.com");
        form.Set("subject", "first");
        form.Set("Exception Report", "a b");
        form.Set("SUBJECT", "second");
        QCOMPARE(form.Pairs().size(), 3);
        QCOMPARE(form.Value("Subject"), QString("second"));
        QCOMPARE(UrlEncodeForm(form), QByteArray("recipient=r%40example.com&subject=second&Exception+Report=a+b"));
    }

    // From the rows, the bar value is sent-so-far times 90 divided by sent plus left, truncated:
    // 400 of 1000 gives 36000/1000 = 36, 333 of 1000 gives 29.97, hence 29, and 2 with 5 left
    // gives 180/7 = 25.7, hence 25. Only left == 0 reaches 90, and a zero denominator gives 0.
    void percentRule_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("left");
        QTest::addColumn<qint64>("percent");
        QTest::newRow("400 of 1000") << qint64(400) << qint64(600) << qint64(36);
        QTest::newRow("all sent") << qint64(1000) << qint64(0) << qint64(90);
        QTest::newRow("333 of 1000") << qint64(333) << qint64(667) << qint64(29);
        QTest::newRow("half") << qint64(500) << qint64(500) << qint64(45);
        QTest::newRow("one left") << qint64(999) << qint64(1) << qint64(89);
        QTest::newRow("truncated, not rounded") << qint64(2) << qint64(5) << qint64(25);
        QTest::newRow("nothing at all") << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("nothing sent yet") << qint64(0) << qint64(5000) << qint64(0);
        // 9e16 * 90 still fits in 64 bits; the double quotient truncates to 89.
        QTest::newRow("huge") << qint64(90000000000000000) << qint64(1000) << qint64(89);
    }
    void percentRule()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, left);
        QFETCH(qint64, percent);
        QCOMPARE(SendProgressPercent(total, left), percent);
    }

    void formatInteger_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("no grouping") << qint64(4096) << "4096";
        QTest::newRow("negative") << qint64(-5) << "-5";
        QTest::newRow("millions") << qint64(12345678) << "12345678";
        // Goes through a double, as the pattern formatter takes one.
        QTest::newRow("beyond 2^53") << qint64(9007199254740993) << "9007199254740992";
    }
    void formatInteger()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        // The "-0" pattern prints a minus sign and no digit grouping, as the rows show.
        QCOMPARE(FormatInteger(value, "-0"), text);
    }

    // Non-ASCII letters, a character outside the 16-bit range held as a surrogate pair, the
    // apostrophe and the trailing LF must all come back unchanged.
    void reportEncodingKeepsText()
    {
        const QString text = QString::fromUtf8("  User's OS: Zoë ✓ 𝄞\n");
        QCOMPARE(ConvertReportEncoding(text), text);
    }

    // With the dialog never switched on, a progress report neither counts bytes nor traces, and
    // moving the bar or switching off does nothing; the dialog factory is never called.
    void dialogOffTracesAndCountsNothing()
    {
        TraceCapture trace;
        FakeProgressDialogs dialogs;
        PostFormSocket socket(gRealClock, dialogs.Factory());
        QVERIFY(!socket.SendProgressDialogEnabled());
        QCOMPARE(socket.Event_SendProgress(500, 500), false);
        socket.SetProgressBar(45);
        socket.SetSendProgressDialogEnabled(false); // nothing to close
        QCOMPARE(socket.TotalBytesSent, 0);
        QVERIFY(trace.window.rows.isEmpty());
        QVERIFY(dialogs.dialogs.empty());
    }

    void dialogMovesThroughItsStates()
    {
        TraceCapture trace;
        FakeProgressDialogs dialogs;
        PostFormSocket socket(gRealClock, dialogs.Factory());
        // Switching on twice makes a single dialog but shows it twice.
        socket.SetSendProgressDialogEnabled(true);
        socket.SetSendProgressDialogEnabled(true);
        QCOMPARE(dialogs.dialogs.size(), size_t(1));
        QCOMPARE(dialogs.dialogs[0]->shown, 2);

        // TotalBytesSent adds up each report's sent: 400 of 1000 gives bar 36, then 400 + 100 =
        // 500 of 1000 gives 45.
        QCOMPARE(socket.Event_SendProgress(400, 600), false);
        QCOMPARE(socket.Event_SendProgress(100, 500), false);
        QCOMPARE(dialogs.dialogs[0]->values, QList<int>({36, 45}));

        // Cancel: the next report still counts and moves the bar, then closes.
        dialogs.dialogs[0]->abort = true;
        // With abort set, this report still counts (600 of 1000 gives 54), then the window closes;
        // the dialog stays switched on without a window.
        QCOMPARE(socket.Event_SendProgress(100, 400), false);
        QCOMPARE(dialogs.dialogs[0]->values, QList<int>({36, 45, 54}));
        QCOMPARE(dialogs.dialogs[0]->closed, 1);
        QCOMPARE(socket.SendProgressDlg(), nullptr);
        QVERIFY(socket.SendProgressDialogEnabled());
        QCOMPARE(socket.TotalBytesSent, 600);

        // The report after that cancels, without counting.
        QCOMPARE(socket.Event_SendProgress(100, 300), true);
        QCOMPARE(socket.Event_SendProgress(300, 0), true);
        QCOMPARE(socket.TotalBytesSent, 600);

        QCOMPARE(Names(trace.window), QStringList({
            "SendProgress BytesSent=400 bytesLeft=600", "SetProgress=36",
            "SendProgress BytesSent=100 bytesLeft=500", "SetProgress=45",
            "SendProgress BytesSent=100 bytesLeft=400", "SetProgress=54",
            "SendProgress BytesSent=100 bytesLeft=300",
            "SendProgress BytesSent=300 bytesLeft=0",
        }));

        // Switching on again after a cancel opens a fresh window; off closes it.
        socket.SetSendProgressDialogEnabled(true);
        // A second dialog object is made; switching off closes it once and a repeated switch-off
        // finds nothing to close.
        QCOMPARE(dialogs.dialogs.size(), size_t(2));
        socket.SetSendProgressDialogEnabled(false);
        QCOMPARE(dialogs.dialogs[1]->closed, 1);
        socket.SetSendProgressDialogEnabled(false);
        QCOMPARE(dialogs.dialogs[1]->closed, 1);
    }

    // An error event is traced as a single warning row carrying the code.
    void errorEventIsOneWarning()
    {
        TraceCapture trace;
        PostFormSocket socket(gRealClock, {});
        socket.Event_Error(-5);
        QCOMPARE(Names(trace.window), QStringList({"** Warning ** PostFormSocket: Error=-5"}));
    }

    // Setting a header again under any case replaces its value, so one user-agent goes out,
    // holding the last value; content-type goes out with the spelling given. The path keeps its
    // query string.
    void headersAreSentAsNamedAndReplaced()
    {
        FormSinkServer server;
        QVERIFY(server.Start());
        RecordingClient client;
        FormDictionary form;
        form.Set("a", "1 2");
        client.SetFormData(form);
        client.SetRequestHeader("user-agent", "first");
        client.SetRequestHeader("USER-AGENT", "second");
        client.SetRequestHeader("user-agent", "Vandrel Version 1.1 Build 138");
        client.SetRequestHeader("Content-type", "application/x-www-form-urlencoded; charset=UTF-8");
        // The second argument is the time-out in seconds (0.5 in the silence test ends after 500
        // ms); for this client Post returns the answer body.
        QCOMPARE(client.Post(server.Url("/gate?x=1"), 10), QString("OK"));
        QCOMPARE(client.LastOutcome(), HTTPFormClient::PostOutcome::Completed);
        QCOMPARE(client.LastHTTPStatus(), 200);

        const auto requests = server.WaitForRequests(1);
        QCOMPARE(requests.size(), 1);
        const QJsonObject r = requests[0];
        QCOMPARE(r["method"].toString(), QString("POST"));
        QCOMPARE(r["path"].toString(), QString("/gate?x=1"));
        QCOMPARE(r["raw"].toString(), QString("a=1+2"));
        using Header = QPair<QString, QString>;
        QCOMPARE(FormSinkServer::Headers(r, "user-agent"),
                 QList<Header>({{"user-agent", "Vandrel Version 1.1 Build 138"}}));
        QCOMPARE(FormSinkServer::Headers(r, "content-type"),
                 QList<Header>({{"Content-type", "application/x-www-form-urlencoded; charset=UTF-8"}}));
        QVERIFY(client.errors.isEmpty());
    }

    // Without a Content-type header set, exactly one is sent, holding the bare form type with no
    // charset.
    void formDataAloneGetsThePlainFormType()
    {
        FormSinkServer server;
        QVERIFY(server.Start());
        HTTPFormClient client(gRealClock);
        FormDictionary form;
        form.Set("k", "v");
        client.SetFormData(form);
        client.Post(server.Url(), 10);
        const auto requests = server.WaitForRequests(1);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(FormSinkServer::Headers(requests[0], "content-type").size(), 1);
        QCOMPARE(FormSinkServer::Headers(requests[0], "content-type")[0].second,
                 QString("application/x-www-form-urlencoded"));
        QCOMPARE(FormSinkServer::Field(requests[0], "k"), QString("v"));
    }

    // Each report's sent is an increment, not a total: left must equal the body size minus the
    // running sum, shrink with every report and end at 0, and the sum must equal the body size.
    void progressAddsUpToTheBody()
    {
        FormSinkServer server(SlowReader);
        QVERIFY(server.Start());
        RecordingClient client;
        FormDictionary form;
        form.Set("big", QString(3 * 1000 * 1000, QLatin1Char('x')));
        client.SetFormData(form);
        client.Post(server.Url(), 30);
        QVERIFY(client.reports.size() >= 2);
        qint64 sum = 0;
        qint64 previousLeft = client.FormBody().size();
        for (const auto &[sent, left] : client.reports) {
            QVERIFY(sent >= 0);
            sum += sent;
            QCOMPARE(left, client.FormBody().size() - sum);
            QVERIFY(left < previousLeft);
            previousLeft = left;
        }
        QCOMPARE(sum, client.FormBody().size());
        QCOMPARE(client.reports.last().second, 0);
    }

    // A closed port ends the post with an empty reply and the Failed outcome, without calling
    // Event_Error.
    void unreachableEndsTheWaitQuietly()
    {
        RecordingClient client;
        FormDictionary form;
        form.Set("k", "v");
        client.SetFormData(form);
        const QString reply =
            client.Post(QStringLiteral("http://127.0.0.1:%1/").arg(FormSinkServer::ClosedPort()), 5);
        QVERIFY(reply.isEmpty());
        QCOMPARE(client.LastOutcome(), HTTPFormClient::PostOutcome::Failed);
        QVERIFY(client.errors.isEmpty());
    }

    // The wait gives up when the time-out has passed on the poster's clock without progress,
    // not a moment earlier.
    void silenceTimesOut()
    {
        FormSinkServer server({"--mode", "silent"});
        QVERIFY(server.Start());
        ManualClock clock;
        // The test requires this net never to fire, so the wait must be ended by the time-out
        // under test.
        ClockSafetyNet net(clock);
        RecordingClient client(clock);
        FormDictionary form;
        form.Set("k", "v");
        client.SetFormData(form);
        bool waitingJustBefore = false;
        // Advancing from a zero-delay timer puts the clock moves inside Post's own wait: at 499 ms
        // nothing has rung, one more millisecond reaches the 0.5 s time-out and ends the wait.
        client.onAllSent = [&] {
            // Once the request is out nothing more happens; the clock alone ends the wait.
            QTimer::singleShot(0, [&] {
                clock.Advance(milliseconds(499));
                waitingJustBefore = clock.Rings() == 0;
                clock.Advance(milliseconds(1));
            });
        };
        QVERIFY(client.Post(server.Url(), 0.5).isEmpty());
        QVERIFY(!net.fired);
        QVERIFY(waitingJustBefore);
        QCOMPARE(client.LastOutcome(), HTTPFormClient::PostOutcome::TimedOut);
        // Exactly one ring, at exactly 500 ms.
        QCOMPARE(clock.Rings(), 1);
        QCOMPARE(clock.Now(), milliseconds(500));
    }

    // Six chunks of 16 bytes each make the 96-character reply. Reaching more than 1000 ms needs at
    // least two pieces of 900 ms, so total waiting passes the 1.0 s time-out while no ring
    // happens.
    void timeOutCountsFromTheLastProgress()
    {
        // Each piece of the answer comes 0.9 time-outs after the one before: long past the
        // time-out in all, never the time-out without progress.
        FormSinkServer server({"--mode", "dribble", "--chunks", "6", "--chunk-delay", "0.05"});
        QVERIFY(server.Start());
        ManualClock clock;
        ClockSafetyNet net(clock);
        ClockStepper client(clock, milliseconds(900));
        FormDictionary form;
        form.Set("k", "v");
        client.SetFormData(form);
        const QString reply = client.Post(server.Url(), 1.0);
        QVERIFY(!net.fired);
        QCOMPARE(client.LastOutcome(), HTTPFormClient::PostOutcome::Completed);
        QCOMPARE(reply, QString(96, QLatin1Char('x')));
        QVERIFY2(client.pieces >= 2, qPrintable(QString::number(client.pieces)));
        QVERIFY(clock.Now() > milliseconds(1000));
        QCOMPARE(clock.Rings(), 0);
    }

    // A cancel stops only what is still to send: once the whole request is out,
    // the post goes on and waits for the answer.
    void cancelStopsOnlyWhatIsLeftToSend_data()
    {
        // A cancel requested while bytes remain stops the send; one requested on the report with
        // nothing left is ignored, even when the body needed only one report.
        QTest::addColumn<int>("bodySize");
        QTest::addColumn<bool>("cancelWithBytesLeft");
        QTest::addColumn<bool>("completes");
        QTest::newRow("bytes left") << 3000000 << true << false;
        QTest::newRow("nothing left, several reports") << 3000000 << false << true;
        QTest::newRow("nothing left, one report") << 100 << false << true;
    }
    void cancelStopsOnlyWhatIsLeftToSend()
    {
        QFETCH(int, bodySize);
        QFETCH(bool, cancelWithBytesLeft);
        QFETCH(bool, completes);
        // The answer comes a while after the request: a post that completes has waited for it.
        FormSinkServer server(SlowReader + QStringList{"--reply-delay", "0.5"});
        QVERIFY(server.Start());
        RecordingClient client;
        // Cancels on the first report whose left > 0 matches the row's flag: the first report of
        // the body, or the final report with 0 left.
        client.cancelWhen = [&](qint64, qint64 left) { return (left > 0) == cancelWithBytesLeft; };
        client.SetFormData(FormOfSize(bodySize));
        const QString reply = client.Post(server.Url(), 30);

        QVERIFY(!client.reports.isEmpty());
        // A cancelled send never produces a report with 0 left.
        QCOMPARE(client.reports.last().second == 0, completes);
        const auto requests = server.WaitForRequests(1);
        QCOMPARE(requests.size(), 1);
        // The server's complete flag tells whether the whole body arrived before the connection
        // ended.
        QCOMPARE(requests[0]["complete"].toBool(), completes);
        if (completes) {
            QCOMPARE(client.LastOutcome(), HTTPFormClient::PostOutcome::Completed);
            QCOMPARE(client.LastHTTPStatus(), 200);
            QCOMPARE(reply, QString("OK"));
        } else {
            QCOMPARE(client.LastOutcome(), HTTPFormClient::PostOutcome::Cancelled);
            QVERIFY(reply.isEmpty());
        }
    }

    // The progress window's Cancel, pressed before a request that goes out in one piece:
    // its True comes with nothing left to send.
    void cancelledDialogAfterTheWholeRequestCompletes()
    {
        FormSinkServer server({"--reply-delay", "0.5"});
        QVERIFY(server.Start());
        TraceCapture trace;
        FakeProgressDialogs dialogs;
        PostFormSocket socket(gRealClock, dialogs.Factory());
        socket.SetFormData(FormOfSize(100));
        // Abort is set before any report, so SetProgressBar(0) moves the bar once more, then
        // closes the window, as after a Cancel during a send.
        socket.SetSendProgressDialogEnabled(true);
        dialogs.dialogs[0]->abort = true;
        socket.SetProgressBar(0); // the bar moves once more and the window closes
        QCOMPARE(socket.SendProgressDlg(), nullptr);

        socket.Post(server.Url(), 30);
        // A 100-character body goes out in one report carrying every byte and 0 left; without a
        // window no SetProgress row follows, and the cancel it answers has nothing left to stop.
        const QString expectedReport = QStringLiteral("SendProgress BytesSent=%1 bytesLeft=0").arg(socket.FormBody().size());
        QCOMPARE(Names(trace.window), QStringList({"SetProgress=0", expectedReport}));
        QCOMPARE(socket.LastOutcome(), HTTPFormClient::PostOutcome::Completed);
        QCOMPARE(socket.LastHTTPStatus(), 200);
        const auto requests = server.WaitForRequests(1);
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests[0]["complete"].toBool());
    }

    // Nobody reads a report's answer: however long it is, it passes through without piling up.
    void longReplyIsNotKept()
    {
        // 96 MiB of answer must arrive in full, while no more than 1 MiB ever waits unread, and a
        // report socket's Post returns an empty reply.
        const qint64 replySize = 96 * 1024 * 1024;
        FormSinkServer server({"--reply-size", QString::number(replySize)});
        QVERIFY(server.Start());
        ReplyWatcher socket;
        socket.SetFormData(FormOfSize(10));
        const QString reply = socket.Post(server.Url(), 30);
        QCOMPARE(socket.LastOutcome(), HTTPFormClient::PostOutcome::Completed);
        QCOMPARE(socket.LastHTTPStatus(), 200);
        QCOMPARE(socket.lastReceived, replySize);
        QVERIFY2(socket.mostBuffered <= 1024 * 1024, qPrintable(QString::number(socket.mostBuffered)));
        QVERIFY(reply.isEmpty());
    }

    // An exception from the first progress report leaves Post, which records Failed before it
    // propagates; no further report is made.
    void throwingHandlerEndsThePostAndPropagates()
    {
        FormSinkServer server(SlowReader);
        QVERIFY(server.Start());
        RecordingClient client;
        client.throwAt = 1;
        FormDictionary form;
        form.Set("big", QString(3 * 1000 * 1000, QLatin1Char('x')));
        client.SetFormData(form);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, client.Post(server.Url(), 30));
        QCOMPARE(client.reports.size(), 1);
        QCOMPARE(client.LastOutcome(), HTTPFormClient::PostOutcome::Failed);
    }
};

QTEST_GUILESS_MAIN(TestFormPoster)
#include "tst_formposter.moc"
