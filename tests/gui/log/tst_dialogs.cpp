/*
 * Tests the message-box functions MsgDialog, MsgDialogNoParent and ShowMessageBox against the real
 * QtDialogPresenter. Each box is answered or inspected by a callback handed to WhenShown before
 * the call. init puts the presenter in the services and starts them through RunningAppServices,
 * and cleanup ends them, so each test gets its own running services. The tests check which number
 * each button, key or close gives back, the icon, texts, parent and button captions, the warning
 * traced for an unhandled default button, and that calls with no services running throw.
 */
#include "app/AppServices.h"
#include "app/Dialogs.h"
#include "log/QtDialogPresenter.h"
#include "log/VandrelError.h"
#include "common/FakeTraceWindow.h"
#include "common/MessageBoxDriver.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {
// Sorted, so the comparisons do not depend on the order in which the box lays out its buttons.
QStringList Captions(QMessageBox *box)
{
    QStringList out;
    for (QAbstractButton *b : box->buttons())
        out << b->text();
    out.sort();
    return out;
}
} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The real dialogs, handed in as the application does.
    void init()
    {
        // The services must name the presenter before RunningAppServices takes them;
        // withoutPresenterFailsLoudly resets mRunning to show what happens without them.
        mServices.dialogs = &mPresenter;
        mRunning = std::make_unique<RunningAppServices>(mServices);
    }
    // Ends the running services after each test, so no test sees another's.
    void cleanup() { mRunning.reset(); }

    // Each row gives the action and cancel captions, which button (1 or 2) is the default, the key
    // pressed and the number expected. Return answers with the default button and Escape with the
    // other one: with default 1, Escape gives 2; with default 2, Escape gives 1.
    void keysAnswerByDefaultButton_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("1 Return") << "Restore" << "Keep" << 1 << int(Qt::Key_Return) << 1;
        QTest::newRow("1 Escape") << "Restore" << "Keep" << 1 << int(Qt::Key_Escape) << 2;
        QTest::newRow("2 Return") << "Restore" << "Keep" << 2 << int(Qt::Key_Return) << 2;
        QTest::newRow("2 Escape") << "Restore" << "Keep" << 2 << int(Qt::Key_Escape) << 1;
        // The action captioned "Cancel" is still the action button.
        QTest::newRow("Cancel as action, Escape") << "Cancel" << "Restore" << 1 << int(Qt::Key_Escape) << 2;
        QTest::newRow("Cancel as action, Return") << "Cancel" << "Restore" << 1 << int(Qt::Key_Return) << 1;
    }

    void keysAnswerByDefaultButton()
    {
        QFETCH(QString, action);
        QFETCH(QString, cancel);
        QFETCH(int, defaultButton);
        QFETCH(int, key);
        QFETCH(int, expected);
        // Collects traced rows; a default button of 1 or 2 is handled, so nothing may be traced.
        TraceCapture trace;
        WhenShown([key](QMessageBox *box) { PressKey(box, Qt::Key(key)); });
        // The third argument, 1, gives the caution icon and 0 the information icon, as
        // alternateAndCautionIcon and dialogContent show. "Later" adds a third button that neither
        // key chooses.
        const int result = MsgDialogNoParent(QStringLiteral("Restore the defaults?"), QStringLiteral("Why"), 1,
                                             action, cancel, QStringLiteral("Later"), defaultButton);
        QCOMPARE(result, expected);
        QVERIFY(trace.window.rows.isEmpty());
    }

    void closingTheWindowAnswersNothing_data()
    {
        QTest::addColumn<int>("defaultButton");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
    }
    void closingTheWindowAnswersNothing()
    {
        // The close control is no button: it must not choose the Escape button's answer.
        QFETCH(int, defaultButton);
        // Runs once per default button, so Escape's answer is wrong whichever button it belongs
        // to.
        WhenShown([](QMessageBox *box) { box->close(); });
        const int result = MsgDialogNoParent(QStringLiteral("Restore default preferences?"), QString(), 0,
                                             QStringLiteral("Cancel"), QStringLiteral("Defaults"), QString(),
                                             defaultButton);
        // Closing gives 0, a number that no button returns.
        QCOMPARE(result, 0);
    }

    void dialogContent()
    {
        QWidget parent;
        QStringList captions;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text, informative;
        QWidget *shownParent = nullptr;
        WhenShown([&](QMessageBox *box) {
            captions = Captions(box);
            icon = box->icon();
            text = box->text();
            informative = box->informativeText();
            shownParent = box->parentWidget();
            ButtonNamed(box, QStringLiteral("OK"))->click();
        });
        // All captions are empty, so the box shows a single "OK" button, which answers 1; the
        // parent passed in must become the box's parent.
        const int result = MsgDialog(QStringLiteral("Message"), QStringLiteral("Explanation"), 0, &parent,
                                     QString(), QString(), QString(), 1);
        QCOMPARE(result, 1);
        QCOMPARE(captions, QStringList({"OK"}));
        QCOMPARE(icon, QMessageBox::Information);
        QCOMPARE(text, QStringLiteral("Message"));
        QCOMPARE(informative, QStringLiteral("Explanation"));
        QCOMPARE(shownParent, &parent);
    }

    void alternateAndCautionIcon()
    {
        QStringList captions;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        WhenShown([&](QMessageBox *box) {
            captions = Captions(box);
            icon = box->icon();
            ButtonNamed(box, QStringLiteral("Later"))->click();
        });
        const int result = MsgDialogNoParent(QStringLiteral("Q"), QString(), 1, QStringLiteral("Yes"),
                                             QStringLiteral("No"), QStringLiteral("Later"), 2);
        // The third button answers 3, counting the action button as 1.
        QCOMPARE(result, 3);
        QCOMPARE(captions, QStringList({"Later", "No", "Yes"}));
        QCOMPARE(icon, QMessageBox::Warning);
    }

    void otherDefaultButtonWarnsAndStillAsks()
    {
        TraceCapture trace;
        int stillOpenAfterKeys = -1;
        WhenShown([&](QMessageBox *box) {
            PressKey(box, Qt::Key_Return);
            PressKey(box, Qt::Key_Escape);
            stillOpenAfterKeys = box->isVisible();
            ButtonNamed(box, QStringLiteral("No"))->click();
        });
        // Default button 3, with no third caption here, is not handled. A warning is traced, and
        // neither Return nor Escape answers the box, so it stays open until "No" is clicked and
        // gives 2.
        const int result = MsgDialogNoParent(QStringLiteral("Q"), QString(), 0, QStringLiteral("Yes"),
                                             QStringLiteral("No"), QString(), 3);
        QCOMPARE(result, 2);
        QCOMPARE(stillOpenAfterKeys, 1); // neither key has a button
        QCOMPARE(trace.window.names(), QStringList({"** Warning ** MsgDialog: Unhandled default button"}));
    }

    void plainMessageBox()
    {
        QString text;
        QStringList captions;
        WhenShown([&](QMessageBox *box) {
            text = box->text();
            captions = Captions(box);
            PressKey(box, Qt::Key_Return);
        });
        // Takes only the text and shows a single button; Return then closes the box.
        ShowMessageBox(QStringLiteral("Unable to Overwrite or Create a new CSV file"));
        QCOMPARE(text, QStringLiteral("Unable to Overwrite or Create a new CSV file"));
        QCOMPARE(captions.size(), 1);
    }

    void withoutPresenterFailsLoudly()
    {
        // With the running services dropped, TheAppServices is null and both calls must throw
        // VandrelError instead of showing a box. MsgDialogNoParent must throw it with the
        // NilObject number.
        mRunning.reset();
        QCOMPARE(TheAppServices(), nullptr);
        try {
            MsgDialogNoParent(QStringLiteral("Q"), QString(), 0, QString(), QString(), QString(), 1);
            QFAIL("no error");
        } catch (const VandrelError &e) {
            QCOMPARE(e.number(), qint64(VandrelError::NilObject));
        }
        QVERIFY_THROWS_EXCEPTION(VandrelError, ShowMessageBox(QStringLiteral("x")));
    }

private:
    // Lives as long as the test object; init points mServices at it.
    QtDialogPresenter mPresenter;
    AppServices mServices;
    // Holds the services running between init and cleanup; resetting it ends them.
    std::unique_ptr<RunningAppServices> mRunning;
};

// Slots run in the order they are declared, under the QApplication that QTEST_MAIN creates.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
