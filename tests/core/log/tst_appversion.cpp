#include "app/AppServices.h"
#include "version/AppVersion.h"
#include "log/VandrelError.h"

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

    // Services run one set at a time: a second cannot start while the first lives, so the
    // running ones are never left pointing at services that are gone, whatever the order
    // in which their owners go.
    void servicesRunOneAtATime()
    {
        AppServices a, b;
        {
            RunningAppServices runningA(a);
            QCOMPARE(TheAppServices(), &a);
            QVERIFY_THROWS_EXCEPTION(VandrelError, RunningAppServices{b});
            QCOMPARE(TheAppServices(), &a);
        }
        QCOMPARE(TheAppServices(), nullptr);
        {
            RunningAppServices runningB(b);
            QCOMPARE(TheAppServices(), &b);
        }
        QCOMPARE(TheAppServices(), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestAppVersion)
#include "tst_appversion.moc"
