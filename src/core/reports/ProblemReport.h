#pragma once

#include "reports/HTTPFormClient.h"
#include "reports/PostFormSocket.h"
#include "log/Trace.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class Clock;
class PrefManagerClass;
struct AppServices;

// Where problem reports go.
struct ReportEndpoint
{
    QString Url;
    QString Recipient;
    // The post gives up after this long without any progress of the exchange.
    double TimeoutSeconds = 30;
};
// The endpoint of this build's configuration (VANDREL_REPORT_URL, VANDREL_REPORT_RECIPIENT).
ReportEndpoint DefaultReportSettings();

inline constexpr char ReportContentType[] = "application/x-www-form-urlencoded; charset=UTF-8";

// LF + environment header + LF + LF + text + LF.
QString ReportBody(const QString &text, const QStringList &header = LogHeaderLines());
// The five fields of a report, in their order.
FormDictionary ReportForm(const QString &recipient, const QString &text, const QString &subject, const QString &email,
                          const QStringList &header = LogHeaderLines());

// The URL-encoded form of a report whose text is lineCount lines joined by LF, made a few
// lines at a time: a long log is never held a second time as one text, only as the
// encoded form, and the caller can let the event loop run between the slices.
class ReportFormBuilder
{
public:
    using LineAt = std::function<QString(qsizetype)>;
    ReportFormBuilder(const QString &recipient, const QString &subject, const QString &email,
                      const QStringList &header, qsizetype lineCount);
    // Encodes the next lines, at most `most` of them; true once every line is in.
    bool Add(const LineAt &lineAt, qsizetype most);
    bool Done() const { return mNext >= mCount; }
    // The whole form, once Done: UrlEncodeForm(ReportForm(...)) of the joined lines.
    QByteArray TakeBody();

private:
    QByteArray mBody;
    qsizetype mCount;
    qsizetype mNext = 0;
};
// The user's address from the given store, or empty text (and a warning) when
// there is none or it cannot be read.
QString ReportEmailAddress(PrefManagerClass *prefs);

// Posts problem reports to one endpoint, timed by one clock, with progress windows
// from one factory. The application makes one and hands it to the log window.
class ProblemReporter
{
public:
    // services: the application's; the user's address is read from its preferences store
    // when a report goes out.
    ProblemReporter(ReportEndpoint endpoint, Clock &clock, SendProgressDialogFactory dialogs,
                    const AppServices &services);

    const ReportEndpoint &Endpoint() const { return mEndpoint; }

    // Joins the lines with LF and posts them as one report.
    void PostStringArrayReport(const QStringList &lines, const QString &subject);
    // Posts a report whose text is `count` lines joined by LF, taken from lineAt. The
    // progress window opens first (centred on `over`, the frame of the window that posts);
    // the report is then made a slice at a time with the event loop running in between,
    // and a Cancel pressed meanwhile ends it with nothing sent. Returns when it has ended.
    void PostLinesReport(qsizetype count, const ReportFormBuilder::LineAt &lineAt, const QString &subject,
                         const QRect &over = QRect());
    // Builds and posts one report; returns when the post has ended.
    void PostExceptionReport(const QString &text, const QString &subject);

private:
    const ReportEndpoint mEndpoint;
    Clock &mClock;
    const SendProgressDialogFactory mDialogs;
    const AppServices &mServices;
};
