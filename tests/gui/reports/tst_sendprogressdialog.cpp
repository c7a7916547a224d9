/*
 * Tests the SendProgressDialog window alone and as driven by a PostFormSocket that was given
 * SendProgressWindows(). The tests cover its layout, how Cancel and Escape set AbortSend and hide
 * it, how reported byte counts move its bar, and how closing or switching the dialog off destroys
 * it. A dialog shows itself as soon as it is created, and its destruction is deferred, so each
 * test flushes DeferredDelete before it checks its QPointer. Calls to Event_SendProgress drive the
 * dialog directly, so no data is ever posted.
 */
#include "time/Clock.h"
#include "reports/PostFormSocket.h"
#include "reports/SendProgressDialog.h"

#include "common/FakeTraceWindow.h"

#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {
SystemClock gClock; // these sockets never post

// Returns the last top-level progress dialog that is not hidden, or null when there is none.
SendProgressDialog *OpenDialog()
{
    SendProgressDialog *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<SendProgressDialog *>(w); d && !d->isHidden())
            found = d;
    return found;
}

void ProcessDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class TestSendProgressDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowAsLaidOut()
    {
        // Created without a parent: the window is visible straight away, and closing it schedules
        // its deletion.
        QPointer<SendProgressDialog> dialog = new SendProgressDialog;
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QString("Send Progress"));
        QCOMPARE(dialog->size(), QSize(331, 105));
        QCOMPARE(dialog->minimumSize(), QSize(331, 105));
        QCOMPARE(dialog->maximumSize(), QSize(331, 105));
        QCOMPARE(dialog->windowType(), Qt::Tool);
        // A floating window: a click on the window that posts does not put it behind.
        QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(dialog->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(dialog->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(dialog->SendProgress()->geometry(), QRect(20, 23, 291, 20));
        QCOMPARE(dialog->SendProgress()->maximum(), 100);
        QCOMPARE(dialog->SendProgress()->value(), 0);
        QCOMPARE(dialog->PushButton1()->geometry(), QRect(231, 65, 80, 20));
        QCOMPARE(dialog->PushButton1()->text(), QString("Cancel"));
        QVERIFY(!dialog->PushButton1()->isDefault());
        QVERIFY(!dialog->AbortSend);
        dialog->close();
        ProcessDeletes();
        QVERIFY(dialog.isNull());
    }

    void cancelAndEscapeSetAbortAndHide_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel clicked") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelAndEscapeSetAbortAndHide()
    {
        QFETCH(bool, escape);
        QPointer<SendProgressDialog> dialog = new SendProgressDialog;
        // Makes the dialog the active window so that the Escape key reaches it.
        QApplication::setActiveWindow(dialog);
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->PushButton1(), Qt::LeftButton);
        QVERIFY(dialog->AbortSend);
        QVERIFY(dialog->isHidden());
        dialog->close();
        ProcessDeletes();
        QVERIFY(dialog.isNull());
    }

    void socketDrivesTheRealWindow()
    {
        TraceCapture trace;
        PostFormSocket socket(gClock, SendProgressWindows());
        socket.SetSendProgressDialogEnabled(true);
        QPointer<SendProgressDialog> dialog = OpenDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->SendProgress()->value(), 0);
        QCOMPARE(socket.Event_SendProgress(500, 500), false);
        // Sending 500 bytes with 500 still to go puts the bar at 45.
        QCOMPARE(dialog->SendProgress()->value(), 45);

        QTest::mouseClick(dialog->PushButton1(), Qt::LeftButton);
        QVERIFY(dialog->isHidden());
        // Still counted and shown on the hidden bar, then the window goes.
        QCOMPARE(socket.Event_SendProgress(499, 1), false);
        QCOMPARE(dialog->SendProgress()->value(), 89);
        ProcessDeletes();
        QVERIFY(dialog.isNull());
        // Once the window is deleted, the call returns true and TotalBytesSent stays at the 999
        // counted before it.
        QCOMPARE(socket.Event_SendProgress(1, 0), true);
        QCOMPARE(socket.TotalBytesSent, 999);
        socket.SetSendProgressDialogEnabled(false);
    }

    void userClosedWindowNeitherFailsNorReopens()
    {
        TraceCapture trace;
        PostFormSocket socket(gClock, SendProgressWindows());
        socket.SetSendProgressDialogEnabled(true);
        QPointer<SendProgressDialog> dialog = OpenDialog();
        QVERIFY(dialog);
        // Closing here destroys the window rather than just hiding it.
        dialog->close(); // the title bar's close button
        ProcessDeletes();
        QVERIFY(dialog.isNull());
        // After the user closes the window, progress calls neither report an abort nor open a new
        // window, even when the dialog is enabled again.
        QCOMPARE(socket.Event_SendProgress(400, 600), false);
        socket.SetSendProgressDialogEnabled(true);
        QCOMPARE(socket.Event_SendProgress(600, 0), false);
        QCOMPARE(OpenDialog(), nullptr);
        socket.SetSendProgressDialogEnabled(false);
        // The trace records exactly two SetProgress entries, one for each progress call made after
        // the window closed.
        QCOMPARE(trace.window.names().filter("SetProgress=").size(), 2);
    }

    void switchingOffClosesTheWindow()
    {
        PostFormSocket socket(gClock, SendProgressWindows());
        socket.SetSendProgressDialogEnabled(true);
        QPointer<SendProgressDialog> dialog = OpenDialog();
        QVERIFY(dialog);
        // Switching the dialog off closes it, and flushing deletions destroys it.
        socket.SetSendProgressDialogEnabled(false);
        ProcessDeletes();
        QVERIFY(dialog.isNull());
    }
};

QTEST_MAIN(TestSendProgressDialog)
#include "tst_sendprogressdialog.moc"
