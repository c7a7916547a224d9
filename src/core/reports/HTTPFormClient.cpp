/*
 * Builds form-encoded request bodies and posts them synchronously. FormDictionary keeps key/value
 * pairs whose keys match in any letter case. UrlEncodeForm joins their encoded texts as key=value
 * pairs separated by '&', and HTTPFormClient stores that body next to its own case-insensitive
 * header list. Post sends body and headers, then runs a local event loop until the reply finishes,
 * an idle alarm fires, the upload is cancelled or a handler throws, reporting along the way
 * through the virtual Event_ methods. Per-post state is reset at the start of each Post.
 */
#include "reports/HTTPFormClient.h"

#include "time/Clock.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <cmath>
#include <exception>

// A key matching an existing one in any letter case overwrites its value but keeps the first
// spelling and position. E.g. Set("Subject","a") then Set("subject","b") leaves one pair
// ("Subject","b").
void FormDictionary::Set(const QString &key, const QString &value)
{
    for (auto &pair : mPairs) {
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0) {
            pair.second = value;
            return;
        }
    }
    mPairs.append({key, value});
}

bool FormDictionary::HasKey(const QString &key) const
{
    for (const auto &pair : mPairs)
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString FormDictionary::Value(const QString &key) const
{
    for (const auto &pair : mPairs)
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return pair.second;
    return {};
}

QByteArray UrlEncodeFormText(const QString &text)
{
    QByteArray out;
    AppendUrlEncodedFormText(out, text);
    return out;
}

void AppendUrlEncodedFormText(QByteArray &out, const QString &text)
{
    // Each byte is split into two nibbles that index this table; byte 0xC3 becomes "%C3".
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    if (out.isEmpty()) // appending many texts is left to the array's own growth
        out.reserve(utf8.size() * 3 / 2);
    for (const char ch : utf8) {
        // Bytes of 0x80 and up must be unsigned here, or c >> 4 could index outside hex.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-'
            || c == '.' || c == '_') {
            out.append(char(c));
        } else if (c == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(hex[c >> 4]);
            out.append(hex[c & 0x0F]);
        }
    }
}

// Pairs come out in insertion order, and empty values still produce "=": {("a",""),("b c","x")}
// gives "a=&b+c=x".
QByteArray UrlEncodeForm(const FormDictionary &form)
{
    QByteArray out;
    bool first = true;
    for (const auto &pair : form.Pairs()) {
        if (!first)
            out.append('&');
        first = false;
        out.append(UrlEncodeFormText(pair.first));
        out.append('=');
        out.append(UrlEncodeFormText(pair.second));
    }
    return out;
}

HTTPFormClient::HTTPFormClient(Clock &clock) : mClock(clock) {}

HTTPFormClient::~HTTPFormClient()
{
    delete mReply;
    delete mManager;
}

void HTTPFormClient::SetFormData(const FormDictionary &form)
{
    SetFormBody(UrlEncodeForm(form));
}

// Because SetRequestHeader replaces by name, a Content-type set after this call overrides the one
// set here.
void HTTPFormClient::SetFormBody(QByteArray encoded)
{
    mBody = std::move(encoded);
    SetRequestHeader(QStringLiteral("Content-type"), QStringLiteral("application/x-www-form-urlencoded"));
}

// Names are stored as Latin-1 and values as UTF-8. On a case-insensitive match the whole pair,
// name spelling included, is replaced in place, so header order is kept.
void HTTPFormClient::SetRequestHeader(const QString &name, const QString &value)
{
    const QByteArray key = name.toLatin1();
    const QByteArray val = value.toUtf8();
    for (auto &header : mHeaders) {
        if (QString::fromLatin1(header.first).compare(name, Qt::CaseInsensitive) == 0) {
            header = {key, val};
            return;
        }
    }
    mHeaders.append({key, val});
}

QString HTTPFormClient::RequestHeader(const QString &name) const
{
    for (const auto &header : mHeaders)
        if (QString::fromLatin1(header.first).compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(header.second);
    return {};
}

namespace {
HTTPHeaderList ReplyHeaders(const QNetworkReply *reply)
{
    HTTPHeaderList list;
    for (const auto &pair : reply->rawHeaderPairs())
        list.append({pair.first, pair.second});
    return list;
}
} // namespace

QString HTTPFormClient::Post(const QString &url, double timeoutSeconds)
{
    if (!mManager)
        mManager = new QNetworkAccessManager(this);
    // Every per-post field is reset, so LastOutcome and LastHTTPStatus describe this call only and
    // upload deltas start from zero.
    delete mReply;
    mReply = nullptr;
    mReportedSent = 0;
    mReportedLeft = -1;
    mCancelled = false;
    mOutcome = PostOutcome::None;
    mStatus = 0;

    QNetworkRequest request{QUrl(url)};
    for (const auto &header : mHeaders)
        request.setRawHeader(header.first, header.second);
    // A form-to-mail post goes to one place only.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // HTTP/2 would lower-case the header names; keep them as the caller spelled them.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    QEventLoop loop;
    // Seconds become whole milliseconds, with negatives clamped to zero: 2.5 gives 2500, 0.0004
    // gives 0.
    const std::chrono::milliseconds idleLimit(qint64(std::llround(std::max(0.0, timeoutSeconds) * 1000.0)));

    // A handler that throws ends the wait; the exception goes on to our caller
    // once the event loop is left.
    std::exception_ptr failure;
    // Runs a virtual handler. Once one has thrown, later handlers are skipped, the reply is
    // aborted and the loop ends, so Post can rethrow after cleanup rather than through Qt's event
    // dispatch.
    auto guarded = [&](auto &&handler) {
        if (failure)
            return;
        try {
            handler();
        } catch (...) {
            failure = std::current_exception();
            if (mReply && !mReply->isFinished())
                mReply->abort();
            loop.quit();
        }
    };

    QNetworkReply *reply = mManager->post(request, mBody);
    mReply = reply;
    const QString replyUrl = url;

    // The alarm marks the outcome TimedOut before aborting, which lets the check after the loop
    // tell a time-out from a network failure.
    const std::unique_ptr<Alarm> idleAlarm = mClock.NewAlarm([&] {
        mOutcome = PostOutcome::TimedOut;
        reply->abort();
        loop.quit();
    });
    Alarm &idle = *idleAlarm;
    // Every sign of life restarts the alarm, so timeoutSeconds limits quiet time between events,
    // not the whole exchange.
    const auto progress = [&] { idle.Start(idleLimit); };

    connect(reply, &QNetworkReply::uploadProgress, &loop, [&](qint64 sent, qint64 total) {
        progress();
        guarded([&] { OnUploadProgress(sent, total); });
    });
    connect(reply, &QNetworkReply::requestSent, &loop, [&] { progress(); });
    connect(reply, &QNetworkReply::encrypted, &loop, [&] { progress(); });
    connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        progress();
        guarded([&] {
            Event_HeadersReceived(ReplyHeaders(reply),
                                  reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        });
    });
    // The body is taken as it arrives, a piece at a time; dropped at once when nobody wants it,
    // so that however long the answer, it takes no memory.
    reply->setReadBufferSize(kReplyPieceSize);
    QByteArray body;
    // Runs on each readyRead and once more after finishing. With KeepReplyBody off, skip discards
    // buffered bytes until none are left or skip makes no progress.
    const auto takeBody = [&] {
        if (KeepReplyBody)
            body += reply->readAll();
        else
            while (reply->bytesAvailable() > 0 && reply->skip(reply->bytesAvailable()) > 0) {}
    };
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        progress();
        takeBody();
    });
    connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        progress();
        guarded([&] { Event_ReceiveProgress(received, total, QString()); });
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The alarm is armed before anything arrives, so a server that never answers still times out.
    progress();
    if (!reply->isFinished())
        loop.exec(Yield ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    idle.Stop();
    // Handlers are detached before abort because they refer to locals of this call, and abort can
    // emit signals of its own.
    disconnect(reply, nullptr, &loop, nullptr);
    if (!reply->isFinished())
        reply->abort();

    QString content;
    // Priority order is a thrown handler, then a user cancel, then the alarm's time-out. Only
    // otherwise is the reply examined.
    if (failure) {
        mOutcome = PostOutcome::Failed;
    } else if (mCancelled) {
        mOutcome = PostOutcome::Cancelled;
    } else if (mOutcome != PostOutcome::TimedOut) {
        mStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Any HTTP status counts as an answer, so a 500 is Completed with status 500. Only a
        // network error with no status is Failed.
        const bool answered = reply->error() == QNetworkReply::NoError || mStatus != 0;
        mOutcome = answered ? PostOutcome::Completed : PostOutcome::Failed;
        if (answered) {
            takeBody();
            content = QString::fromUtf8(body);
            body.clear();
            try {
                Event_PageReceived(replyUrl, mStatus, ReplyHeaders(reply), content);
            } catch (...) {
                failure = std::current_exception();
            }
        }
    }
    // mReply is cleared before deleting, so the destructor and the next Post never touch a deleted
    // reply.
    mReply = nullptr;
    delete reply;
    if (failure)
        std::rethrow_exception(failure);
    return content;
}

void HTTPFormClient::OnUploadProgress(qint64 sent, qint64 total)
{
    // Qt closes some uploads with a (0, 0) report and may repeat a report.
    if (total <= 0 || sent < mReportedSent || sent > total)
        return;
    // Reports (1000, 4000) then (3000, 4000) give deltas 1000 and 2000, with 3000 and 1000 left. A
    // repeated (3000, 4000) is dropped by the next check.
    const qint64 delta = sent - mReportedSent;
    const qint64 left = total - sent;
    if (delta == 0 && left == mReportedLeft)
        return;
    mReportedSent = sent;
    mReportedLeft = left;
    // Counters still advance after a cancel, so the deltas stay right, but the event is no longer
    // called.
    if (mCancelled)
        return;
    // A request that has gone out whole is past cancelling: the post completes and its
    // answer is waited for.
    if (Event_SendProgress(delta, left) && left > 0) {
        mCancelled = true;
        if (mReply && !mReply->isFinished())
            mReply->abort();
    }
}

bool HTTPFormClient::Event_SendProgress(qint64, qint64)
{
    return false;
}

void HTTPFormClient::Event_ReceiveProgress(qint64, qint64, const QString &) {}
void HTTPFormClient::Event_HeadersReceived(const HTTPHeaderList &, int) {}
void HTTPFormClient::Event_DownloadComplete(const QString &, int, const HTTPHeaderList &, const QString &) {}
void HTTPFormClient::Event_PageReceived(const QString &, int, const HTTPHeaderList &, const QString &) {}
void HTTPFormClient::Event_Error(qint64) {}
void HTTPFormClient::Event_Connected() {}
