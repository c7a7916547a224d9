#pragma once

#include "reports/PostFormSocket.h"

#include <QWidget>

class QProgressBar;
class QPushButton;

// "Send Progress": a small floating window with a bar and a Cancel button.
// It deletes itself once closed.
class SendProgressDialog : public QWidget
{
    Q_OBJECT
public:
    // Opens centred on `over` (a window's frame on screen), when one is given.
    explicit SendProgressDialog(const QRect &over = QRect());

    QPushButton *PushButton1() const { return mPushButton1; }
    QProgressBar *SendProgress() const { return mSendProgress; }

    // Set by Cancel; the poster looks at it on its next progress report.
    bool AbortSend = false;

    void PushButton1_Pressed();

private:
    void Layout();
    void PlaceOver(const QRect &over);
    void CreateControls();
    void _CreateControls0();

    QProgressBar *mSendProgress = nullptr;
    QPushButton *mPushButton1 = nullptr;
};

// Progress windows for a form poster: a new SendProgressDialog for each one it asks for,
// over the window that posts.
SendProgressDialogFactory SendProgressWindows();
