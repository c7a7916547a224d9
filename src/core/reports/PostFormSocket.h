#pragma once

#include "reports/HTTPFormClient.h"

#include <QRect>
#include <QString>
#include <functional>
#include <memory>

// What the form poster needs of its "Send Progress" window. The widget layer
// supplies the real one; without it a post runs with no window at all.
class SendProgressDialogInterface
{
public:
    virtual ~SendProgressDialogInterface() = default;
    virtual void ShowDialog() = 0;
    // Closes the window. Destroying this object without CloseDialog leaves a
    // shown window on screen for the user to close.
    virtual void CloseDialog() = 0;
    virtual void SetProgressValue(int percent) = 0;
    // Set by the window's Cancel button.
    virtual bool AbortSend() const = 0;
};

// Makes one progress window each time it is called, centred on `over` (the frame of the
// window that posts, in screen coordinates; empty: where the platform puts it). An empty
// factory means no window.
using SendProgressDialogFactory = std::function<std::unique_ptr<SendProgressDialogInterface>(const QRect &over)>;

// The HTTP form poster with an optional progress window. One socket serves one post.
class PostFormSocket : public HTTPFormClient
{
    Q_OBJECT
public:
    // Its progress windows come from dialogs (empty: the post shows none).
    PostFormSocket(Clock &clock, SendProgressDialogFactory dialogs);
    ~PostFormSocket() override;

    bool SendProgressDialogEnabled() const { return mSendProgressDialogEnabled; }
    void SetSendProgressDialogEnabled(bool enabled);

    void SetProgressBar(qint64 percent);

    bool Event_SendProgress(qint64 bytesSent, qint64 bytesLeft) override;
    void Event_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QString &newData) override;
    void Event_HeadersReceived(const HTTPHeaderList &headers, int httpStatus) override;
    void Event_DownloadComplete(const QString &url, int httpStatus, const HTTPHeaderList &headers,
                                const QString &file) override;
    void Event_PageReceived(const QString &url, int httpStatus, const HTTPHeaderList &headers,
                            const QString &content) override;
    void Event_Error(qint64 code) override;
    void Event_Connected() override;

    SendProgressDialogInterface *SendProgressDlg() const { return mSendProgressDlg.get(); }

    qint64 TotalBytesSent = 0;

    // The frame of the window that posts: the progress window opens centred on it.
    QRect ProgressWindowOver;

private:
    const SendProgressDialogFactory mDialogs;
    bool mSendProgressDialogEnabled = false;
    std::unique_ptr<SendProgressDialogInterface> mSendProgressDlg;
};

// The share of a request that has gone out, scaled to 0..90 and truncated;
// 0 when there is nothing to send at all.
qint64 SendProgressPercent(qint64 totalBytesSent, qint64 bytesLeft);

// The value as a double, formatted by pattern ("-0": plain digits, no grouping).
QString FormatInteger(qint64 value, const QString &pattern);

// Reports go out as UTF-8, so this is the UTF-8 round trip (a lone surrogate
// becomes U+FFFD rather than invalid bytes).
QString ConvertReportEncoding(const QString &text);
