/*
 * Tests of MainWindow with no device attached. Toolbar item names choose pages of the stacked
 * widget, and unknown names leave the page and log a message. Key strings go to Event_KeyDown, and
 * real key presses go through the focused control. The tests also cover the console clear button,
 * closing one of two windows, and saving a screenshot of each page. HandlerCalls counts how often
 * a named handler ran, so the key tests can check whether the threshold was stepped without a
 * device.
 */
#include "ui/ConsoleView.h"
#include "ui/MainWindow.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

class TestWindowBehaviour : public QObject
{
    Q_OBJECT
private slots:
    void toolbarItemsChoosePages_data();
    void toolbarItemsChoosePages();
    void unknownToolbarItemKeepsThePage();
    void keyDown_data();
    void keyDown();
    void keysReachTheWindow();
    void clearButtonEmptiesTheConsole();
    void fileCloseClosesOnlyItsWindow();
    void screenshotsOfEachPage();
};

void TestWindowBehaviour::toolbarItemsChoosePages_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("page");
    QTest::newRow("console") << "ToolItemConsole" << 0;
    QTest::newRow("graph") << "ToolItemGraph" << 1;
    QTest::newRow("wifi") << "ToolItemWiFi" << 2;
    // These rows show that item names are matched without regard to case.
    QTest::newRow("graph capitals") << "TOOLITEMGRAPH" << 1;
    QTest::newRow("graph small") << "toolitemgraph" << 1;
    QTest::newRow("wifi as compared") << "ToolitemWiFi" << 2;
}

void TestWindowBehaviour::toolbarItemsChoosePages()
{
    QFETCH(QString, item);
    QFETCH(int, page);
    MainWindow w;
    // The window starts on a page other than the expected one, so a passing check proves the page
    // changed.
    w.PanelPages()->setCurrentIndex(page == 0 ? 2 : 0);
    w.Toolbar11_Pressed(item);
    QCOMPARE(w.PanelPages()->currentIndex(), page);
    QCOMPARE(w.MessageArea()->Text(), QString());
}

void TestWindowBehaviour::unknownToolbarItemKeepsThePage()
{
    MainWindow w;
    w.PanelPages()->setCurrentIndex(2);
    // A trailing space, an empty name and a longer name are each rejected, so apart from case the
    // match is exact. Each rejection logs one message.
    for (const char *item : {"ToolItem3", "ToolItemGraph ", "", "ToolItemGraphs"})
        w.Toolbar11_Pressed(QLatin1String(item));
    QCOMPARE(w.PanelPages()->currentIndex(), 2);
    QCOMPARE(w.MessageArea()->Text(), QStringLiteral("Invalid toolbar item\n").repeated(4));
}

void TestWindowBehaviour::keyDown_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("thresholdSteps");
    QTest::newRow("up") << QString(QChar(30)) << true << 1;
    QTest::newRow("down") << QString(QChar(31)) << true << 1;
    QTest::newRow("left") << QString(QChar(28)) << false << 0;
    QTest::newRow("right") << QString(QChar(29)) << false << 0;
    QTest::newRow("letter") << "a" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    // Only the first character of the key string decides the outcome, so extra characters after it
    // are ignored.
    QTest::newRow("up first of two") << QString(QChar(30)) + "x" << true << 1;
}

void TestWindowBehaviour::keyDown()
{
    QFETCH(QString, key);
    QFETCH(bool, handled);
    QFETCH(int, thresholdSteps);
    MainWindow w;
    QCOMPARE(w.Event_KeyDown(key), handled);
    // Every call logs the message, whether or not the key is handled, including for the empty
    // string.
    QCOMPARE(w.MessageArea()->Text(), QStringLiteral("Window KeyDown event\n"));
    QCOMPARE(w.HandlerCalls(QStringLiteral("AdjustOptoThreshold")), thresholdSteps);
}

// Keys that the focused control leaves alone reach the window's key handler.
void TestWindowBehaviour::keysReachTheWindow()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.PBSaveScreen()->setFocus();
    QTest::keyClick(&w, Qt::Key_Up);
    QTest::keyClick(&w, Qt::Key_Down);
    QTest::keyClick(&w, Qt::Key_Q);
    QCOMPARE(w.HandlerCalls(QStringLiteral("Event_KeyDown")), 3);
    // Q reaches the window's handler but does not step the threshold, so there are three handler
    // calls and two steps.
    QCOMPARE(w.HandlerCalls(QStringLiteral("AdjustOptoThreshold")), 2);
    QCOMPARE(w.MessageArea()->Text(), QStringLiteral("Window KeyDown event\n").repeated(3));
}

void TestWindowBehaviour::clearButtonEmptiesTheConsole()
{
    MainWindow w;
    w.StatusMessage(QStringLiteral("one"));
    w.MessageArea()->AppendReceivedLine(QStringLiteral("two"));
    w.PBClearConsole()->click();
    QCOMPARE(w.MessageArea()->Text(), QString());
    w.StatusMessage(QStringLiteral("z"));
    QCOMPARE(w.MessageArea()->Text(), QStringLiteral("z\n"));
}

void TestWindowBehaviour::fileCloseClosesOnlyItsWindow()
{
    MainWindow a, b;
    a.show();
    b.show();
    b.StatusMessage(QStringLiteral("kept"));
    QVERIFY(a._FileClose_Action());
    QVERIFY(!a.isVisible());
    QVERIFY(b.isVisible());
    QCOMPARE(b.MessageArea()->Text(), QStringLiteral("kept\n"));
    // The other window's link-status timer keeps running after the first window closes.
    QVERIFY(b.LinkStatusTimer()->isActive());
}

void TestWindowBehaviour::screenshotsOfEachPage()
{
    // Screenshots go under the directory named by this environment variable, or under the system
    // temp directory when it is unset.
    const QString buildDir = qEnvironmentVariable("VANDREL_BUILD_DIR", QDir::tempPath());
    const QString folder = buildDir + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));

    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.StatusMessage(QStringLiteral("The serial connection is open."));
    for (int i = 0; i < 5; ++i)
        w.MessageArea()->AppendReceivedLine(QStringLiteral("device line %1").arg(i));
    w.tfSSID()->setText(QStringLiteral("HomeNetwork"));
    w.tfPassword()->setText(QStringLiteral("secret"));
    static const char *const names[] = {"console", "results", "wifi"};
    for (int page = 0; page < 3; ++page) {
        w.PanelPages()->setCurrentIndex(page);
        // Flushes the console so that the appended device lines are drawn in the screenshot.
        w.MessageArea()->Flush();
        QCoreApplication::processEvents();
        const QImage shot = w.grab().toImage();
        // grab returns physical pixels, so on a high-DPI screen the image is the logical size
        // times the pixel ratio.
        QCOMPARE(shot.size(), w.size() * w.devicePixelRatio());
        QVERIFY(shot.save(QStringLiteral("%1/mainwindow-%2.png").arg(folder, QLatin1String(names[page]))));
    }
}

QTEST_MAIN(TestWindowBehaviour)
#include "tst_window_behaviour.moc"
