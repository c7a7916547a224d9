/*
 * Builds the floating progress window a form poster shows while it sends, and gives the poster a
 * factory that wraps each new window. The constructor lays the window out, adds the bar and
 * Cancel, centres it over the given rectangle and shows it. The window deletes itself once closed,
 * so the wrapper holds it through a QPointer: after that its calls do nothing and AbortSend reads
 * false. Cancel only sets AbortSend and hides the window, leaving the poster to act on the flag.
 */
#include "reports/SendProgressDialog.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

SendProgressDialog::SendProgressDialog(const QRect &over)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    PlaceOver(over);
    show();
}

void SendProgressDialog::PlaceOver(const QRect &over)
{
    // An empty rectangle, the default, leaves the window where the window system puts it.
    if (over.isEmpty())
        return;
    QRect frame(QPoint(0, 0), frameGeometry().size());
    frame.moveCenter(over.center());
    // Kept on the poster's screen, as far as it goes.
    if (QScreen *screen = QGuiApplication::screenAt(over.center())) {
        const QRect area = screen->availableGeometry();
        // Clamps the left edge into the screen's area: with an area from 0 to 1919 and a 331-wide
        // frame centred at left 1800, min(1800, 1920 - 331 = 1589) gives 1589, and max(0, 1589)
        // keeps it. A frame wider than the area ends at area.left().
        frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
        frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    }
    move(frame.topLeft());
}

void SendProgressDialog::Layout()
{
    // Floating: shown without a parent, it would go behind the log window at the next click there.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Send Progress"));
    setFixedSize(331, 105);
}

void SendProgressDialog::CreateControls()
{
    _CreateControls0();
}

void SendProgressDialog::_CreateControls0()
{
    mSendProgress = new QProgressBar(this);
    mSendProgress->setGeometry(20, 23, 291, 20);
    mSendProgress->setRange(0, 100);
    mSendProgress->setValue(0);

    mPushButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    mPushButton1->setGeometry(231, 65, 80, 20);
    mPushButton1->setAutoDefault(false);
    mPushButton1->setDefault(false);
    connect(mPushButton1, &QPushButton::clicked, this, &SendProgressDialog::PushButton1_Pressed);

    // Escape presses Cancel; the title bar's close button does not.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, mPushButton1, &QPushButton::click);
    setTabOrder(mPushButton1, mSendProgress);
}

void SendProgressDialog::PushButton1_Pressed()
{
    // Hiding does not close the window, so it is not deleted and the wrapper can still read the
    // flag.
    AbortSend = true;
    hide();
}

namespace {
class SendProgressWindow final : public SendProgressDialogInterface
{
public:
    explicit SendProgressWindow(const QRect &over) : mDialog(new SendProgressDialog(over)) {}

    void ShowDialog() override
    {
        // A window the user closed stays closed.
        if (mDialog)
            mDialog->show();
    }
    void CloseDialog() override
    {
        if (mDialog)
            mDialog->close();
    }
    void SetProgressValue(int percent) override
    {
        if (mDialog)
            mDialog->SendProgress()->setValue(percent);
    }
    // Once the user has closed the window and it is deleted, this reads false.
    bool AbortSend() const override { return mDialog && mDialog->AbortSend; }

private:
    QPointer<SendProgressDialog> mDialog;
};
} // namespace

SendProgressDialogFactory SendProgressWindows()
{
    return [](const QRect &over) { return std::make_unique<SendProgressWindow>(over); };
}
