/*
 * Builds and sends problem reports as url-encoded form posts. ReportForm builds a short report's
 * form in one step, while ReportFormBuilder encodes the same fields piece by piece so a long log
 * can be encoded in slices. ProblemReporter ties these to a PostFormSocket: it reads the user's
 * email from preferences, shows the progress window, builds the body while the interface keeps
 * running, then posts it and closes the window.
 */
#include "reports/ProblemReport.h"

#include "BuildInfo.h"
#include "log/Trace.h"
#include "log/VandrelError.h"
#include "app/AppServices.h"
#include "version/AppVersion.h"
#include "log/Warnings.h"
#include "prefs/PrefManager.h"
#include "reports/PostFormSocket.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <memory>

ReportEndpoint DefaultReportSettings()
{
    ReportEndpoint endpoint;
    endpoint.Url = QStringLiteral(VANDREL_REPORT_URL);
    endpoint.Recipient = QStringLiteral(VANDREL_REPORT_RECIPIENT);
    // This is Post's idle limit: seconds without any progress, not a bound on the whole post.
    endpoint.TimeoutSeconds = 30;
    return endpoint;
}

namespace {
const QString kExceptionReport = QStringLiteral("Exception Report");
const QString kEnvReport = QStringLiteral("REMOTE_HOST,HTTP_USER_AGENT");

// LF + the header + LF + LF: what comes before the report's text.
QString BodyHead(const QStringList &header)
{
    const QString lf = QStringLiteral("\n");
    // Only the header goes through ConvertReportEncoding. An empty header list still yields three
    // line feeds.
    return lf + ConvertReportEncoding(header.join(lf)) + lf + lf;
}

// A slice of lines takes about this long, so that the window answers in between.
constexpr qint64 kSliceMs = 8;
} // namespace

QString ReportBody(const QString &text, const QStringList &header)
{
    return BodyHead(header) + text + QStringLiteral("\n");
}

// The report field comes last, after recipient, subject, email and env_report; ReportFormBuilder
// repeats this layout.
FormDictionary ReportForm(const QString &recipient, const QString &text, const QString &subject, const QString &email,
                          const QStringList &header)
{
    FormDictionary form;
    form.Set(QStringLiteral("recipient"), recipient);
    form.Set(QStringLiteral("subject"), subject);
    form.Set(QStringLiteral("email"), email);
    form.Set(QStringLiteral("env_report"), kEnvReport);
    form.Set(kExceptionReport, ReportBody(text, header));
    return form;
}

// Everything but the lines is encoded up front, ending with the report's field name, '=' and its
// encoded head, so Add only appends encoded lines. A negative lineCount counts as 0.
ReportFormBuilder::ReportFormBuilder(const QString &recipient, const QString &subject, const QString &email,
                                     const QStringList &header, qsizetype lineCount)
    : mCount(std::max<qsizetype>(lineCount, 0))
{
    // The four short fields as the form has them, then the report's name and its head.
    FormDictionary head;
    head.Set(QStringLiteral("recipient"), recipient);
    head.Set(QStringLiteral("subject"), subject);
    head.Set(QStringLiteral("email"), email);
    head.Set(QStringLiteral("env_report"), kEnvReport);
    mBody = UrlEncodeForm(head);
    mBody += '&';
    AppendUrlEncodedFormText(mBody, kExceptionReport);
    mBody += '=';
    AppendUrlEncodedFormText(mBody, BodyHead(header));
}

// Each line but the first is preceded by an encoded line feed. With 600 lines and most 256, three
// calls add 256, 256 and 88 lines.
bool ReportFormBuilder::Add(const LineAt &lineAt, qsizetype most)
{
    const qsizetype end = std::min(mCount, mNext + std::max<qsizetype>(most, 0));
    for (; mNext < end; ++mNext) {
        if (mNext > 0)
            mBody += "%0A";
        AppendUrlEncodedFormText(mBody, lineAt(mNext));
    }
    return Done();
}

// Adds the closing line feed that ReportBody also ends with and empties the builder, so a second
// call would return only "%0A".
QByteArray ReportFormBuilder::TakeBody()
{
    QByteArray body = std::move(mBody);
    mBody.clear();
    body += "%0A";
    return body;
}

// A missing preference manager or a throw from GetString shows a warning and yields an empty
// address, and the report still goes out.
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
    PostLinesReport(lines.size(), [&lines](qsizetype i) { return lines.at(i); }, subject);
}

void ProblemReporter::PostLinesReport(qsizetype count, const ReportFormBuilder::LineAt &lineAt,
                                      const QString &subject, const QRect &over)
{
    const QString email = ReportEmailAddress(mServices.prefs.get());
    auto socket = std::make_unique<PostFormSocket>(mClock, mDialogs);
    socket->ProgressWindowOver = over;
    socket->Yield = true;
    // The window first: making the report of a long log takes a while.
    socket->SetSendProgressDialogEnabled(true);
    // Cancel is read from the progress window and is false while there is none.
    const auto cancelled = [&socket] { return socket->SendProgressDlg() && socket->SendProgressDlg()->AbortSend(); };

    // Slices run from a zero-interval timer inside a local event loop, so between slices the
    // window repaints and its Cancel button can be pressed.
    ReportFormBuilder builder(mEndpoint.Recipient, subject, email, LogHeaderLines(), count);
    QEventLoop loop;
    QTimer slice;
    slice.setInterval(0);
    std::exception_ptr failure;
    bool stopped = false;
    QObject::connect(&slice, &QTimer::timeout, &loop, [&] {
        try {
            QElapsedTimer spent;
            spent.start();
            // Adds 256 lines at a time until the builder is done, the user cancels, or about
            // kSliceMs have passed.
            while (!cancelled() && !builder.Add(lineAt, 256) && spent.elapsed() < kSliceMs) {}
        } catch (...) {
            // An exception from lineAt is held and rethrown after the loop has ended and the timer
            // has stopped.
            failure = std::current_exception();
        }
        stopped = cancelled();
        if (failure || stopped || builder.Done())
            loop.quit();
    });
    slice.start();
    loop.exec(QEventLoop::AllEvents);
    slice.stop();
    if (failure)
        std::rethrow_exception(failure);
    // Cancelled, or the loop was told to end (the application quits): no half report.
    if (stopped || !builder.Done()) {
        socket->SetSendProgressDialogEnabled(false);
        return;
    }

    // Content-type is set again after SetFormBody, so ReportContentType replaces the generic form
    // type.
    socket->SetFormBody(builder.TakeBody());
    socket->SetRequestHeader(QStringLiteral("user-agent"), VersionString());
    socket->SetRequestHeader(QStringLiteral("Content-type"), QString::fromLatin1(ReportContentType));
    LogMsg(QStringLiteral(">About to post form"), 0xFFFF);
    // The outcome is not checked: a failed or timed-out post only ends the wait, and the window is
    // closed once Post returns.
    socket->Post(mEndpoint.Url, mEndpoint.TimeoutSeconds);
    LogMsg(QStringLiteral("<Finished posting form"), 0xFFFF);
    socket->SetSendProgressDialogEnabled(false);
}

// Short texts skip the sliced builder: the whole form is encoded at once and posted with the same
// headers.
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
