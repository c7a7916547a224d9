// The two questions that throw away what the user has (the device's settings, the
// preferences file), answered on the real message box: only a click on the destroying
// button destroys; Escape, the close control and Return back out.

#include "common/FakeKeyState.h"
#include "common/MessageBoxDriver.h"
#include "common/WindowTestSupport.h"
#include "fakedevice/FakeDevice.h"
#include "app/AppServices.h"
#include "log/QtDialogPresenter.h"
#include "prefs/PrefManager.h"
#include "prefs/PrefsBootstrap.h"
#include "window/MainWindow.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Registers BoxAnswer so it can be used as a test-data column.
Q_DECLARE_METATYPE(BoxAnswer)

namespace {
// Rows shared by both tests: every way of answering except clicking the destroying button must
// leave things as they were. The tests pass "Cancel" as the action caption and the destroying
// caption second, so ClickCancel is the row that destroys.
void Answers_data()
{
    QTest::addColumn<BoxAnswer>("how");
    QTest::addColumn<bool>("destroys");
    QTest::newRow("Escape") << BoxAnswer::Escape << false;
    QTest::newRow("close control") << BoxAnswer::CloseControl << false;
    QTest::newRow("Return") << BoxAnswer::Return << false;
    QTest::newRow("Cancel clicked") << BoxAnswer::ClickAction << false;
    QTest::newRow("destroying button clicked") << BoxAnswer::ClickCancel << true;
}

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    // Empty when the file cannot be opened, for example when it does not exist.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestRestoreQuestions : public QObject
{
    Q_OBJECT
private slots:
    void restartWithShift_data() { Answers_data(); }
    // Restart clicked with Shift held asks before wiping the device's settings.
    void restartWithShift()
    {
        QFETCH(BoxAnswer, how);
        QFETCH(bool, destroys);
        RunningTestPrefs prefs;
        FakeDevice device;
        WindowTestPorts ports;
        ports.devices = {{QStringLiteral("FakePort"), device.DevicePath()}};
        TestKeyState keys;
        QtDialogPresenter dialogs;
        MainWindowServices services = WindowTestServices(&ports, &keys);
        services.dialogs = &dialogs;
        MainWindow window(services);
        // Choosing row 1 connects to the fake device, so the restart's commands have somewhere to
        // go.
        window.DevicesPopup()->setCurrentIndex(1);
        emit window.DevicesPopup()->activated(1);

        // Shift is down only for the Restart click, so the Save Screen click afterwards is a plain
        // press.
        keys.shift = true;
        AnswerWhenShown(how, QStringLiteral("Cancel"), QStringLiteral("Delete All"));
        window.PBRestart()->click();
        keys.shift = false;
        // A line after the question: whatever the question sent is before it.
        window.PBSaveScreen()->click();
        QTRY_VERIFY(device.CommandLines().contains("<VDM4|7|0>"));
        // Destroying sends two more commands ahead of the Save Screen line. Backing out sends that
        // line alone, so any command the question sent would show up ahead of it.
        const QList<QByteArray> expected = destroys
            ? QList<QByteArray>{"<VDM4|9|0>", "<VDM4|4|0>", "<VDM4|7|0>"}
            : QList<QByteArray>{"<VDM4|7|0>"};
        QCOMPARE(device.CommandLines(), expected);
    }

    void shiftAtTheStart_data() { Answers_data(); }
    void shiftAtTheStart()
    {
        QFETCH(BoxAnswer, how);
        QFETCH(bool, destroys);
        TestKeyState keys;
        // Shift is already down, and the keys and dialogs are handed to RunningTestPrefs, before
        // CheckRestoreDefaultPrefs asks the question.
        keys.shift = true;
        QtDialogPresenter dialogs;
        RunningTestPrefs prefs(&keys, &dialogs);
        const QString path = prefs.file();
        const QByteArray saved = "UserEmailAddress<QuorPS>me@example.org<QuorPS>\n";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(saved);
        }

        AnswerWhenShown(how, QStringLiteral("Cancel"), QStringLiteral("Defaults"));
        CheckRestoreDefaultPrefs();
        // Destroying moves the file to the same path plus ".bak" with its bytes unchanged; backing
        // out leaves the file in place and makes no backup.
        if (destroys) {
            QVERIFY(!QFileInfo::exists(path));
            QCOMPARE(ReadBytes(path + QStringLiteral(".bak")), saved);
        } else {
            QCOMPARE(ReadBytes(path), saved);
            QVERIFY(!QFileInfo::exists(path + QStringLiteral(".bak")));
        }
    }
};

QTEST_MAIN(TestRestoreQuestions)
#include "tst_restorequestions.moc"
