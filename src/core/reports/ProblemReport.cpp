#include "reports/ProblemReport.h"

#include "BuildInfo.h"
#include "log/Trace.h"
#include "log/VandrelError.h"
#include "log/AppServices.h"
#include "log/AppVersion.h"
#include "log/Warnings.h"
#include "prefs/PrefManager.h"
#include "reports/PostFormSocket.h"

#include <memory>

ReportEndpoint DefaultReportSettings()
{
    ReportEndpoint endpoint;
    endpoint.Url = QStringLiteral(VANDREL_REPORT_URL);
    endpoint.Recipient = QStringLiteral(VANDREL_REPORT_RECIPIENT);
    endpoint.TimeoutSeconds = 30;
    return endpoint;
}

QString ReportBody(const QString &text)
{
    const QString lf = QStringLiteral("\n");
    const QString header = ConvertReportEncoding(LogHeaderLines().join(lf));
    return lf + header + lf + lf + text + lf;
}

FormDictionary ReportForm(const QString &recipient, const QString &text, const QString &subject, const QString &email)
{
    FormDictionary form;
    form.Set(QStringLiteral("recipient"), recipient);
    form.Set(QStringLiteral("subject"), subject);
    form.Set(QStringLiteral("email"), email);
    form.Set(QStringLiteral("env_report"), QStringLiteral("REMOTE_HOST,HTTP_USER_AGENT"));
    form.Set(QStringLiteral("Exception Report"), ReportBody(text));
    return form;
}

QString ReportEmailAddress(PrefManagerClass *prefs)
{
    try {
        if (!prefs)
            throw VandrelError(VandrelError::NilObject, QStringLiteral("PrefMgr does not exist"));
        return prefs->GetString(QStringLiteral("UserEmailAddress"));
    } catch (...) {
        ShowWarning(QStringLiteral("PostExceptionReport Can't get email address"));
        return QString();
    }
}

ProblemReporter::ProblemReporter(ReportEndpoint endpoint, Clock &clock, SendProgressDialogFactory dialogs,
                                 const AppServices &services)
    : mEndpoint(std::move(endpoint)), mClock(clock), mDialogs(std::move(dialogs)), mServices(services)
{
}

void ProblemReporter::PostStringArrayReport(const QStringList &lines, const QString &subject)
{
    PostExceptionReport(lines.join(QLatin1Char('\n')), subject);
}

void ProblemReporter::PostExceptionReport(const QString &text, const QString &subject)
{
    const QString email = ReportEmailAddress(mServices.prefs.get());
    auto socket = std::make_unique<PostFormSocket>(mClock, mDialogs);
    socket->SetFormData(ReportForm(mEndpoint.Recipient, text, subject, email));
    socket->SetRequestHeader(QStringLiteral("user-agent"), VersionString());
    socket->SetRequestHeader(QStringLiteral("Content-type"), QString::fromLatin1(ReportContentType));
    socket->Yield = true;
    socket->SetSendProgressDialogEnabled(true);
    LogMsg(QStringLiteral(">About to post form"), 0xFFFF);
    socket->Post(mEndpoint.Url, mEndpoint.TimeoutSeconds);
    LogMsg(QStringLiteral("<Finished posting form"), 0xFFFF);
    socket->SetSendProgressDialogEnabled(false);
}
