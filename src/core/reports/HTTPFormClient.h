#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class Clock;
class QNetworkAccessManager;
class QNetworkReply;

// Text key/value pairs in the order they were first set; keys compare without
// regard to letter case, so setting "Subject" replaces "subject".
class FormDictionary
{
public:
    void Set(const QString &key, const QString &value);
    bool HasKey(const QString &key) const;
    QString Value(const QString &key) const;
    const QList<QPair<QString, QString>> &Pairs() const { return mPairs; }

private:
    QList<QPair<QString, QString>> mPairs;
};

// application/x-www-form-urlencoded: UTF-8 bytes, letters, digits and "*-._"
// kept, space as "+", everything else %XX.
QByteArray UrlEncodeFormText(const QString &text);
// The same, appended to out.
void AppendUrlEncodedFormText(QByteArray &out, const QString &text);
QByteArray UrlEncodeForm(const FormDictionary &form);

using HTTPHeaderList = QList<QPair<QByteArray, QByteArray>>;

// A synchronous HTTP client for one form post. The wait runs a local event
// loop, so timers, sockets and (with Yield on) user input go on being handled.
// The time-out runs on the clock given here.
class HTTPFormClient : public QObject
{
    Q_OBJECT
public:
    explicit HTTPFormClient(Clock &clock);
    ~HTTPFormClient() override;

    // Makes the form the request body and sets "Content-type" to the plain
    // form type; a Content-type set afterwards replaces it.
    void SetFormData(const FormDictionary &form);
    // The same with a form already encoded (UrlEncodeForm).
    void SetFormBody(QByteArray encoded);
    QByteArray FormBody() const { return mBody; }

    // Header names go out spelled as given; setting a name again (in any
    // letter case) replaces the earlier value.
    void SetRequestHeader(const QString &name, const QString &value);
    QString RequestHeader(const QString &name) const;
    const HTTPHeaderList &RequestHeaders() const { return mHeaders; }

    // Keep user input flowing during the wait (timers and sockets always run).
    bool Yield = false;

    // Keep the reply body for Post to return. Off, it is read and dropped as it arrives.
    bool KeepReplyBody = true;

    // POSTs the form data and waits until the reply has come, the send was
    // cancelled, the connection failed, or timeoutSeconds passed without any
    // progress of the exchange. Returns the reply body (empty unless
    // KeepReplyBody); never throws for network failures. Errors are not raised
    // as Event_Error here.
    QString Post(const QString &url, double timeoutSeconds);

    // How the last Post ended (for diagnostics and tests).
    enum class PostOutcome { None, Completed, Cancelled, TimedOut, Failed };
    PostOutcome LastOutcome() const { return mOutcome; }
    int LastHTTPStatus() const { return mStatus; }

    // Events. Event_SendProgress gets the bytes sent since the previous report
    // and the bytes still to send; True cancels the rest of the send, if any is left.
    virtual bool Event_SendProgress(qint64 bytesSent, qint64 bytesLeft);
    virtual void Event_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QString &newData);
    virtual void Event_HeadersReceived(const HTTPHeaderList &headers, int httpStatus);
    virtual void Event_DownloadComplete(const QString &url, int httpStatus, const HTTPHeaderList &headers,
                                        const QString &file);
    virtual void Event_PageReceived(const QString &url, int httpStatus, const HTTPHeaderList &headers,
                                    const QString &content);
    virtual void Event_Error(qint64 code);
    virtual void Event_Connected();

private:
    static constexpr qint64 kReplyPieceSize = 64 * 1024;

    void OnUploadProgress(qint64 sent, qint64 total);

    Clock &mClock;
    QByteArray mBody;
    HTTPHeaderList mHeaders;
    QNetworkAccessManager *mManager = nullptr;
    QNetworkReply *mReply = nullptr;
    qint64 mReportedSent = 0;
    qint64 mReportedLeft = -1;
    bool mCancelled = false;
    PostOutcome mOutcome = PostOutcome::None;
    int mStatus = 0;
};
