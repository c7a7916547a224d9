#include "log/AppVersion.h"
#include "log/AppServices.h"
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
            TestKeyState keys;
            keys.shift = true;
            AppServices services;
            services.keys = &keys;
            RunningAppServices running(services);
            QVERIFY(AppKeyState().ShiftDown());
        }
        QVERIFY(!AppKeyState().ShiftDown());
        QVERIFY(!AppKeyState().IsKeyDown(2));
    }
};

QTEST_GUILESS_MAIN(TestAppVersion)
#include "tst_appversion.moc"
