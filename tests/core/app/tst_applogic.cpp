/*
 * Checks the placement and text helpers of the application logic: where a 1024 by 500 first window
 * is centred in a work area, how a frame is moved and shrunk back into the visible area, and the
 * number, error and about texts. Each placement case is a data row checked by one QCOMPARE, so a
 * new case is one more newRow line.
 */
#include "app/AppLogic.h"

#include "text/LineEnding.h"

#include <QTest>

class TestAppLogic : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstWindowPosition_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("expected");
        // Each row fits x = left + (width − 1024) / 2 and y = top + (height − 500) / 2 + 60, in
        // integer division: 896 / 2 = 448 and 540 / 2 + 60 = 330.
        QTest::newRow("full hd") << QRect(0, 0, 1920, 1040) << QPoint(448, 330);
        QTest::newRow("odd width truncates") << QRect(0, 0, 1921, 1040) << QPoint(448, 330);
        // Height 301 gives −199 / 2, truncated to −99, plus 60 is −39: the window may start above
        // the area.
        QTest::newRow("low area is not clamped") << QRect(0, 0, 1920, 301) << QPoint(448, -39);
        QTest::newRow("area offset by a dock") << QRect(100, 25, 1920, 1040) << QPoint(548, 355);
        // Width 1023 gives −1 / 2, which truncates to 0, so x stays at the area's left edge.
        QTest::newRow("narrower than the window") << QRect(0, 0, 1023, 500) << QPoint(0, 60);
    }
    void firstWindowPosition()
    {
        QFETCH(QRect, area);
        QFETCH(QPoint, expected);
        QCOMPARE(FirstWindowPosition(area, 1024, 500), expected);
    }

    void fitFrameInArea_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("expected");
        const QSize min(640, 560);
        QTest::newRow("inside stays") << QRect(448, 330, 1024, 610) << QRect(0, 0, 1920, 1040) << min
                                      << QRect(448, 330, 1024, 610);
        QTest::newRow("touching every edge stays") << QRect(0, 0, 1366, 768) << QRect(0, 0, 1366, 768) << min
                                                   << QRect(0, 0, 1366, 768);
        // A frame past the bottom moves up by the overrun and keeps its size: 194 + 609 = 803 is
        // 35 past 768, so y becomes 159.
        QTest::newRow("bottom out: up by as much") << QRect(171, 194, 1024, 609) << QRect(0, 0, 1366, 768) << min
                                                   << QRect(171, 159, 1024, 609);
        QTest::newRow("above a panel at the bottom") << QRect(171, 179, 1024, 609) << QRect(0, 0, 1366, 738) << min
                                                     << QRect(171, 129, 1024, 609);
        QTest::newRow("area below a top panel") << QRect(100, 10, 800, 600) << QRect(0, 30, 1280, 690) << min
                                                << QRect(100, 30, 800, 600);
        QTest::newRow("right and left edges") << QRect(900, 100, 1024, 600) << QRect(0, 0, 1280, 720) << min
                                              << QRect(256, 100, 1024, 600);
        QTest::newRow("off the left") << QRect(-40, 100, 800, 600) << QRect(0, 0, 1280, 720) << min
                                      << QRect(0, 100, 800, 600);
        QTest::newRow("area offset by a dock") << QRect(0, 0, 800, 600) << QRect(64, 0, 1216, 720) << min
                                               << QRect(64, 0, 800, 600);
        QTest::newRow("taller than the area: sized down") << QRect(200, 100, 1024, 800) << QRect(0, 0, 1280, 720)
                                                          << min << QRect(200, 0, 1024, 720);
        QTest::newRow("wider than the area: sized down") << QRect(-32, 50, 1024, 400) << QRect(0, 0, 960, 540)
                                                         << QSize(640, 300) << QRect(0, 50, 960, 400);
        // The minimum beats the area: height 609 would shrink to 540, but 560 is the floor, so the
        // frame sits at the area's top-left and runs 20 past its bottom.
        QTest::newRow("never below the minimum; top-left shown") << QRect(-32, 10, 1024, 609) << QRect(0, 0, 960, 540)
                                                                  << min << QRect(0, 0, 960, 560);
        // A null area returns the frame unchanged, negative coordinates included.
        QTest::newRow("no area leaves it") << QRect(-5, -5, 10, 10) << QRect() << min << QRect(-5, -5, 10, 10);
    }
    void fitFrameInArea()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, area);
        QFETCH(QSize, minimum);
        QFETCH(QRect, expected);
        QCOMPARE(FitFrameInArea(frame, area, minimum), expected);
    }

    void texts()
    {
        QCOMPARE(Int64ToString(0), QStringLiteral("0"));
        QCOMPARE(Int64ToString(-9223372036854775807LL - 1), QStringLiteral("-9223372036854775808"));
        QCOMPARE(Int64ToString(1234567), QStringLiteral("1234567"));
        QCOMPARE(UnhandledExceptionText(0, QString()), QStringLiteral("Internal Error: 0  "));
        QCOMPARE(UnhandledExceptionText(7, QStringLiteral("bad")), QStringLiteral("Internal Error: 7  bad"));
        const QString eol = PlatformLineEnding();
        // The line ending comes from PlatformLineEnding, so the expected text is built with it and
        // holds on every platform.
        QCOMPARE(AboutText(), QStringLiteral("Vandrel Console ") + eol + eol + QStringLiteral("Version 1.1 Build 138"));
    }
};

QTEST_GUILESS_MAIN(TestAppLogic)
#include "tst_applogic.moc"
