// The preferences save at quit, on a real full filesystem: the application runs
// its event loop until its last window closes, and its closing saves the
// preferences over the file it read at start-up.

#include "app/App.h"

#include "common/FakeKeyState.h"
#include "common/FullDisk.h"
#include "common/TestAppPlatform.h"
#include "common/WindowTestSupport.h"
#include "app/Dialogs.h"
#include "prefs/PrefManager.h"
#include "window/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Ends the process's save (the exit handler's) while the restore question is open, as when
// the display dies under it; then answers "Cancel".
class EndWhileAsked final : public DialogPresenter
{
public:
    int ShowMsgDialog(const MsgDialogRequest &) override
    {
        App::SaveOnExit();
        return 1;
    }
    void ShowMessageBox(const QString &text) override { boxes << text; }
    QStringList boxes;
};

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

int gArgc = 1;
char gArg0[] = "tst_prefsonquit";
char *gArgv[] = {gArg0, nullptr};

} // namespace

class TestPrefsOnQuit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The exit handler's save at two moments of the start before the file was read: it must
    // leave the user's file as it is, byte for byte.
    void endDuringTheStartKeepsTheFile_data()
    {
        QTest::addColumn<bool>("whileAsked");
        QTest::newRow("before the opening") << false;
        QTest::newRow("the restore question open") << true;
    }
    void endDuringTheStartKeepsTheFile()
    {
        QFETCH(bool, whileAsked);
        TestKeyState keys;
        keys.shift = true;
        EndWhileAsked dialogs;
        TestAppPlatform setup(&keys, &dialogs);
        const QString file = QDir(setup.user.path()).filePath(QStringLiteral("Vandrel Preferences"));
        const QByteArray previous = "LastUsedDeviceAPIKey<QuorPS>k-123<QuorPS>\n"
                                    "UserEmailAddress<QuorPS>me@example.org<QuorPS>\n"
                                    "PortDeviceName<QuorPS>/dev/ttyUSB0<QuorPS>\n";
        QVERIFY(WriteAll(file, previous));
        App app(gArgc, gArgv, setup.platform);
        if (!whileAsked)
            App::SaveOnExit();
        QTimer::singleShot(0, &app, [&] { app.FirstWindow()->close(); });
        QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(1); });
        QCOMPARE(app.exec(), 0);
        QCOMPARE(ReadAll(file), previous);
        QCOMPARE(dialogs.boxes, QStringList());
    }

    void fullDiskAtQuitKeepsTheFileAndSaysSo()
    {
        SmallTmpfs disk;
        if (!disk.mounted())
            QSKIP(qPrintable(disk.reason()));
        const QString file = disk.filePath(QStringLiteral("Vandrel Preferences"));
        const QByteArray previous = "LastUsedDeviceAPIKey<QuorPS>k-123<QuorPS>\n"
                                    "UserEmailAddress<QuorPS>me@example.org<QuorPS>\n"
                                    "PortDeviceName<QuorPS>/dev/ttyUSB0<QuorPS>\n";
        QVERIFY(WriteAll(file, previous));
        QVERIFY(disk.fill());

        TestKeyState keys;
        WindowTestDialogs boxes;
        TestAppPlatform setup(&keys, &boxes);
        setup.platform.userPrefsFolder = disk.path();
        App app(gArgc, gArgv, setup.platform);

        QString portRead;
        QTimer::singleShot(0, &app, [&] {
            // After the opening: the file has been read; the user picks another port and quits.
            portRead = PrefMgr()->GetString(QStringLiteral("PortDeviceName"));
            PrefMgr()->Set(QStringLiteral("PortDeviceName"), PrefValue(QStringLiteral("/dev/ttyACM1")));
            app.FirstWindow()->close();
        });
        QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(1); });
        QCOMPARE(app.exec(), 0);

        QCOMPARE(portRead, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(ReadAll(file), previous);
        QCOMPARE(boxes.boxes.size(), 1);
        const QString box = boxes.boxes.constFirst();
        QVERIFY2(box.startsWith(QStringLiteral("Internal Error: 6  ")) && box.contains(file)
                     && box.contains(QStringLiteral("No space left on device")),
                 qPrintable(box));
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestPrefsOnQuit test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_prefsonquit.moc"
