#include "app/AppLogic.h"

#include "log/LineEnding.h"

#include <QTest>

class TestAppLogic : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstWindowPosition_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("full hd") << QRect(0, 0, 1920, 1040) << QPoint(448, 330);
        QTest::newRow("odd width truncates") << QRect(0, 0, 1921, 1040) << QPoint(448, 330);
        QTest::newRow("low area is not clamped") << QRect(0, 0, 1920, 301) << QPoint(448, -39);
        QTest::newRow("area offset by a dock") << QRect(100, 25, 1920, 1040) << QPoint(548, 355);
        QTest::newRow("narrower than the window") << QRect(0, 0, 1023, 500) << QPoint(0, 60);
    }
    void firstWindowPosition()
    {
        QFETCH(QRect, area);
        QFETCH(QPoint, expected);
        QCOMPARE(FirstWindowPosition(area, 1024, 500), expected);
    }

    void texts()
    {
        QCOMPARE(Int64ToString(0), QStringLiteral("0"));
        QCOMPARE(Int64ToString(-9223372036854775807LL - 1), QStringLiteral("-9223372036854775808"));
        QCOMPARE(Int64ToString(1234567), QStringLiteral("1234567"));
        QCOMPARE(UnhandledExceptionText(0, QString()), QStringLiteral("Internal Error: 0  "));
        QCOMPARE(UnhandledExceptionText(7, QStringLiteral("bad")), QStringLiteral("Internal Error: 7  bad"));
        const QString eol = PlatformLineEnding();
        QCOMPARE(AboutText(), QStringLiteral("Vandrel Console ") + eol + eol + QStringLiteral("Version 1.1 Build 138"));
    }
};

QTEST_GUILESS_MAIN(TestAppLogic)
#include "tst_applogic.moc"
