// The opening on a small screen (a netbook's 1024 x 600), the log key held: the first window
// lies inside the available area, and the log window ends up in front of it.
#include "app/App.h"

#include "app/ScreenArea.h"
#include "common/FakeKeyState.h"
#include "common/TraceTesting.h"
#include "reports/Logger.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

class FixedScreen final : public ScreenAreaSource
{
public:
    QRect FirstDisplayAvailableArea() const override { return area; }
    QRect area{0, 0, 1024, 600};
};

} // namespace

class TestAppSmallScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstWindowLiesInsideTheArea()
    {
        QTRY_VERIFY(qobject_cast<App *>(qApp)->FirstWindow());
        MainWindow *w = qobject_cast<App *>(qApp)->FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QRect area(0, 0, 1024, 600);
        const QRect frame = w->frameGeometry();
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        // Moved no further than it had to, its bottom on the area's; the frame as wide as
        // the area, the window no narrower than it must be.
        const QMargins margins(w->geometry().left() - frame.left(), w->geometry().top() - frame.top(),
                               frame.right() - w->geometry().right(), frame.bottom() - w->geometry().bottom());
        QCOMPARE(frame, QRect(0, 600 - (w->sizeHint().height() + margins.top() + margins.bottom()), 1024,
                              w->sizeHint().height() + margins.top() + margins.bottom()));
        QVERIFY(w->width() >= w->minimumWidth());
    }

    void logWindowIsInFront()
    {
        auto *logger = dynamic_cast<Logger *>(Trace::state().LoggerWindow);
        QVERIFY(logger);
        QVERIFY(logger->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(logger));
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir program, user;
    TestKeyState keys;
    keys.logKey = true;
    FixedScreen screen;
    AppPlatform platform;
    platform.keys = &keys;
    platform.screen = &screen;
    platform.programFolder = program.path();
    platform.userPrefsFolder = user.path();
    App app(argc, argv, platform);
    app.setQuitOnLastWindowClosed(false);
    TestAppSmallScreen test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_app_smallscreen.moc"
