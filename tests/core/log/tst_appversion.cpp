#include "log/AppVersion.h"
#include "log/KeyState.h"
#include "common/FakeKeyState.h"

#include <QTest>

class TestAppVersion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsWithThisBuildsData()
    {
        QCOMPARE(AppVersion().shortVersion, QStringLiteral("1.1"));
        QCOMPARE(AppVersion().buildNumber, 138);
        QVERIFY(CompiledBuildDate().isValid());
        QCOMPARE(BuildDate(), CompiledBuildDate());
    }

    void keyStateFallsBackToNoKeysDown()
    {
        {
            FakeKeyState keys;
            keys.shift = true;
            QVERIFY(KeyState().ShiftDown());
        }
        QVERIFY(!KeyState().ShiftDown());
        QVERIFY(!KeyState().IsKeyDown(2));
    }
};

QTEST_GUILESS_MAIN(TestAppVersion)
#include "tst_appversion.moc"
