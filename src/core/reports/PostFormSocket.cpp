#include "reports/PostFormSocket.h"

#include "text/NumberFormat.h"
#include "log/Trace.h"
#include "log/Warnings.h"

#include <algorithm>
#include <cmath>

namespace {
// Stands in for the window when the poster was given none.
class HeadlessProgress final : public SendProgressDialogInterface
{
public:
    void ShowDialog() override {}
    void CloseDialog() override {}
    void SetProgressValue(int) override {}
    bool AbortSend() const override { return false; }
};
} // namespace

// A report's answer is not looked at, so none of it is kept.
PostFormSocket::PostFormSocket(Clock &clock, SendProgressDialogFactory dialogs)
    : HTTPFormClient(clock), mDialogs(std::move(dialogs))
{
    KeepReplyBody = false;
}

// Only the reference goes: a window still on screen (a post that threw) stays
// until the user closes it.
PostFormSocket::~PostFormSocket() = default;

void PostFormSocket::SetSendProgressDialogEnabled(bool enabled)
{
    mSendProgressDialogEnabled = enabled;
    if (enabled) {
        if (!mSendProgressDlg) {
            mSendProgressDlg = mDialogs ? mDialogs(ProgressWindowOver) : nullptr;
            if (!mSendProgressDlg)
                mSendProgressDlg = std::make_unique<HeadlessProgress>();
        }
        mSendProgressDlg->ShowDialog();
    } else if (mSendProgressDlg) {
        auto dialog = std::move(mSendProgressDlg);
        dialog->CloseDialog();
    }
}

void PostFormSocket::SetProgressBar(qint64 percent)
{
    if (!mSendProgressDialogEnabled)
        return;
    LogMsg(QStringLiteral("SetProgress=") + FormatInteger(percent, QStringLiteral("-0")), 0xFFFF);
    if (!mSendProgressDlg)
        return; // only reached when called from outside a send-progress event
    mSendProgressDlg->SetProgressValue(int(std::clamp<qint64>(percent, 0, 100)));
    if (mSendProgressDlg->AbortSend()) {
        auto dialog = std::move(mSendProgressDlg);
        dialog->CloseDialog();
    }
}

bool PostFormSocket::Event_SendProgress(qint64 bytesSent, qint64 bytesLeft)
{
    if (!mSendProgressDialogEnabled)
        return false;
    LogMsg(QStringLiteral("SendProgress BytesSent=") + FormatInteger(bytesSent, QStringLiteral("-0"))
               + QStringLiteral(" bytesLeft=") + FormatInteger(bytesLeft, QStringLiteral("-0")),
           0xFFFF);
    if (!mSendProgressDlg)
        return true;
    TotalBytesSent += bytesSent;
    SetProgressBar(SendProgressPercent(TotalBytesSent, bytesLeft));
    return false;
}

void PostFormSocket::Event_Error(qint64 code)
{
    ShowWarning(QStringLiteral("PostFormSocket: Error=") + FormatInteger(code, QStringLiteral("-0")));
}

// The reply of a report is not looked at.
void PostFormSocket::Event_ReceiveProgress(qint64, qint64, const QString &) {}
void PostFormSocket::Event_HeadersReceived(const HTTPHeaderList &, int) {}
void PostFormSocket::Event_DownloadComplete(const QString &, int, const HTTPHeaderList &, const QString &) {}
void PostFormSocket::Event_PageReceived(const QString &, int, const HTTPHeaderList &, const QString &) {}
void PostFormSocket::Event_Connected() {}

qint64 SendProgressPercent(qint64 totalBytesSent, qint64 bytesLeft)
{
    const qint64 whole = totalBytesSent + bytesLeft;
    if (whole == 0)
        return 0;
    // The product wraps like the 64-bit multiplication it stands for.
    const auto product = qint64(quint64(totalBytesSent) * 90u);
    const double quotient = std::trunc(double(product) / double(whole));
    if (!std::isfinite(quotient) || std::fabs(quotient) >= 9.2e18)
        return 0;
    return qint64(quotient);
}

QString FormatInteger(qint64 value, const QString &pattern)
{
    return NumberFormat::Format(double(value), pattern);
}

QString ConvertReportEncoding(const QString &text)
{
    return QString::fromUtf8(text.toUtf8());
}
