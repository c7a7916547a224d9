#pragma once

#include "reports/HTTPFormClient.h"
#include "reports/PostFormSocket.h"

#include <QString>
#include <QStringList>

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
QString ReportBody(const QString &text);
// The five fields of a report, in their order.
FormDictionary ReportForm(const QString &recipient, const QString &text, const QString &subject, const QString &email);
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
    // Builds and posts one report; returns when the post has ended.
    void PostExceptionReport(const QString &text, const QString &subject);

private:
    const ReportEndpoint mEndpoint;
    Clock &mClock;
    const SendProgressDialogFactory mDialogs;
    const AppServices &mServices;
};
