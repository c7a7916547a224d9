// Quitting while a CSV save runs: the application's closing ends the write
// before the event loop is left, so a regular file is whole (the old one or the
// new one) and a pipe whose reader takes nothing does not hold the quit up.

#include "app/App.h"

#include "common/FakeKeyState.h"
#include "common/ResultsFakes.h"
#include "common/SpecialFiles.h"
#include "common/TestAppPlatform.h"
#include "common/WindowTestSupport.h"
#include "app/Dialogs.h"
#include "menu/MenuHandlers.h"
#include "results/CaptureResultsController.h"
#include "results/CsvExport.h"
#include "results/CaptureDecoder.h"
#include "window/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A capture of n samples, large enough to outlast a pipe's buffer.
QByteArray Capture(int n)
{
    QJsonObject o{{"DatasetType", "ResultSpeedTable"}};
    for (const char *key : {"CaptureTime", "OpticalPin", "TimeDelta", "IntervalSpeed", "IntervalSpeedDelta",
                            "OverallSpeed"}) {
        QJsonArray values;
        for (int i = 0; i < n; ++i)
            values.append(QString::fromLatin1(key) == "CaptureTime" ? i * 1000 : i % 7 + 1);
        o.insert(QString::fromLatin1(key), values);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The bytes waiting in a pipe.
int Queued(int fd)
{
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

int gArgc = 1;
char gArg0[] = "tst_saveonquit";
char *gArgv[] = {gArg0, nullptr};

} // namespace

class TestSaveOnQuit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void quittingEndsTheSave_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("how");
        QTest::newRow("pipe, application quits") << "pipe" << "quit";
        QTest::newRow("pipe, File > Exit") << "pipe" << "exit item";
        QTest::newRow("pipe, the display goes away") << "pipe" << "exit handler";
        QTest::newRow("regular file, application quits") << "file" << "quit";
        QTest::newRow("regular file, the display goes away") << "file" << "exit handler";
    }

    void quittingEndsTheSave()
    {
        QFETCH(QString, target);
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString path = dir.filePath("data.csv");
        const QByteArray old = "old text\n";
        int held = -1; // a reader that takes nothing
        if (target == "pipe") {
            QVERIFY(SpecialFiles::MakeFifo(path));
            held = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(held >= 0);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
        }
        const auto closeHeld = qScopeGuard([held] {
            if (held >= 0)
                ::close(held);
        });

        ResultsCallLog log;
        FakeFileChooser files(log);
        files.answer = path;
        WindowTestPorts ports;
        TestKeyState keys;
        WindowTestDialogs boxes;
        TestAppPlatform setup(&keys, &boxes);
        setup.platform.makeMainWindow = WindowsOn(&ports, &files);
        App app(gArgc, gArgv, setup.platform);

        bool saving = false;
        QTimer::singleShot(0, &app, [&] {
            MainWindow *w = app.FirstWindow();
            w->Results().HandleJSONText(Capture(200000));
            w->Results().SaveCSVfile(w->Results().ResultSpeedTable());
            saving = w->Results().IsSaving();
            if (held >= 0) // the writer has the pipe
                QTRY_VERIFY(Queued(held) > 0);
            if (how == "quit")
                QCoreApplication::quit();
            else if (how == "exit item")
                MenuHandlers::Dispatch(QStringLiteral("FileQuit"));
            else
                QCoreApplication::exit(0); // the exit handler's save runs instead of the closing
        });
        QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(1); });
        if (how == "exit handler") {
            // The X11 platform ends the process with exit() and no closing: the exit
            // handler does the closing's work.
            app.disconnect(&app, &QCoreApplication::aboutToQuit, nullptr, nullptr);
            QCOMPARE(app.exec(), 0);
            App::SaveOnExit();
        } else {
            QCOMPARE(app.exec(), 0);
        }
        QVERIFY(saving);

        if (target == "pipe") {
            // The writer's end is closed already.
            pollfd p{held, POLLIN, 0};
            QCOMPARE(::poll(&p, 1, 0), 1);
            QVERIFY2(p.revents & POLLHUP, "the writer still holds the pipe");
            QCOMPARE(SpecialFiles::TypeOf(path, false), QString("named pipe"));
        } else {
            const QByteArray now = ReadAll(path);
            QVERIFY2(now == old || (now.startsWith(CsvExport::HeaderLine) && now.size() > 1000000),
                     now.left(200).constData());
            QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     QStringList{"data.csv"});
        }
        QCOMPARE(boxes.boxes, QStringList{});
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestSaveOnQuit test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_saveonquit.moc"
