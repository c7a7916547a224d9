// Pictures of the results page and the log window as a user sees them, for checking the layout
// by eye: the application as main() builds it, its first window connected to the fake device.
// Run it on a display (Xvfb):
//   layout_pictures <folder>
// writes results-<what>-<size>.png for the results page before a capture and with 0, 1, 2 and
// 4 series at the opening size, the minimum size and the whole screen, and logger.png.

#include "app/App.h"
#include "common/FakeKeyState.h"
#include "common/WindowTestSupport.h"

#include "device/SerialPorts.h"
#include "fakedevice/FakeDevice.h"
#include "reports/Logger.h"
#include "log/Trace.h"
#include "results/SpeedsChart.h"
#include "results/SpeedsListbox.h"
#include "window/ConsoleView.h"
#include "window/MainWindow.h"
#include "window/Toolbar1.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>

namespace {

class OnePort final : public SerialPortEnumerator
{
public:
    QList<SerialDeviceInfo> Devices() const override { return devices; }
    QList<SerialDeviceInfo> devices;
};

// A capture of forty sensors on a roller that speeds up and levels off.
QByteArray CaptureLine()
{
    QStringList times, pins, deltas, speeds, speedDeltas, overall;
    double t = 0, lastSpeed = 0;
    for (int i = 0; i < 40; ++i) {
        const double delta = i == 0 ? 0 : std::round(2400.0 / (1.0 + 0.9 * (1 - std::exp(-i / 4.0))));
        t += delta;
        const double speed = i == 0 ? 0 : std::round(25400.0 / delta * 100) / 100;
        const double overallSpeed = i == 0 ? 0 : std::round(25400.0 * i / t * 100) / 100;
        times << QString::number(t);
        pins << QString::number(i % 2 + 1);
        deltas << QString::number(delta);
        speeds << QString::number(speed);
        speedDeltas << QString::number(i == 0 ? 0 : std::round((speed - lastSpeed) * 100) / 100);
        overall << QString::number(overallSpeed);
        lastSpeed = speed;
    }
    auto array = [](const QStringList &v) { return QStringLiteral("[") + v.join(QLatin1Char(',')) + QStringLiteral("]"); };
    return ("<VDM_JSON>{\"DatasetType\":\"ResultSpeedTable\",\"CaptureTime\":" + array(times)
            + ",\"OpticalPin\":" + array(pins) + ",\"TimeDelta\":" + array(deltas)
            + ",\"IntervalSpeed\":" + array(speeds) + ",\"IntervalSpeedDelta\":" + array(speedDeltas)
            + ",\"OverallSpeed\":" + array(overall) + "}\n").toUtf8();
}

// Draws the window now and takes it from the display: the grab is a request on the same
// connection as the drawing, so it sees what was drawn. A window not yet drawn is one colour.
bool Save(QWidget *w, const QString &path)
{
    QApplication::processEvents();
    w->repaint();
    QPixmap shot;
    const auto drawn = [&] {
        shot = w->screen()->grabWindow(w->winId());
        const QImage picture = shot.toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != picture.pixel(0, 0))
                    return true;
        return false;
    };
    if (!QTest::qWaitFor(drawn, 10000))
        std::fprintf(stderr, "%s never showed its widgets\n", qPrintable(w->windowTitle()));
    if (shot.isNull() || !shot.save(path)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool ResizeContent(MainWindow *w, QSize content)
{
    const QSize chrome = w->size() - w->ContentArea()->size();
    w->resize(content + chrome);
    return QTest::qWaitFor([&] { return w->ContentArea()->size() == content; }, 5000);
}

void Tick(MainWindow *w, bool is, bool ia, bool os, bool oa)
{
    w->CBIntervalSpeed()->setChecked(is);
    w->CBIntervalAccel()->setChecked(ia);
    w->CBOverallSpeed()->setChecked(os);
    w->CBOverallAccel()->setChecked(oa);
    w->SpeedsGraph()->replot(QCustomPlot::rpImmediateRefresh);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: layout_pictures <folder>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(folder);
    QTemporaryDir program, user;
    OnePort ports;
    AppPlatform platform;
    platform.programFolder = program.path();
    platform.userPrefsFolder = user.path();
    platform.makeMainWindow = WindowsOn(&ports);
    // The log window opens as the program opens it: with its key held at the start.
    TestKeyState keys;
    keys.logKey = true;
    platform.keys = &keys;
    SetToolbarPictureFolder(QStringLiteral(VANDREL_TOOLBAR_PICTURES));
    App app(argc, argv, platform);

    FakeDevice device;
    ports.devices = {{QStringLiteral("ttyUSB0"), device.DevicePath()}};

    if (!QTest::qWaitFor([] { return AppInstance()->FirstWindow(); }, 10000))
        return 1;
    MainWindow *w = AppInstance()->FirstWindow();
    if (!QTest::qWaitForWindowExposed(w))
        return 1;
    const QSize design = w->ContentArea()->size();

    // The results page before any capture.
    w->PanelPages()->setCurrentIndex(1);
    if (!Save(w, folder + QStringLiteral("/results-empty-design.png")))
        return 1;

    // Connected through the chooser, as a user would, then a capture.
    QComboBox *chooser = w->DevicesPopup();
    QTest::mouseClick(chooser, Qt::LeftButton);
    QAbstractItemView *view = chooser->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }) || chooser->count() < 2)
        return 1;
    const QPoint at = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    if (!QTest::qWaitFor([w] { return w->MessageArea()->Text().contains(QStringLiteral("open")); }))
        return 1;
    device.Send(CaptureLine());
    if (!QTest::qWaitFor([w] { return w->SpeedsGraph()->graphCount() == 2; }, 5000))
        return 1;
    // The list lays its rows out a turn later; forty of them need its scroll bar here.
    if (!QTest::qWaitFor([w] { return w->SpeedsListbox()->verticalScrollBar()->isVisible(); }, 5000))
        return 1;

    const QRect screen = w->screen()->availableGeometry();
    const QSize chrome = w->size() - w->ContentArea()->size();
    const struct {
        const char *name;
        QSize content;
    } sizes[] = {
        {"design", design},
        {"minimum", QSize(640, 500)},
        {"screen", screen.size() - chrome},
    };
    for (const auto &size : sizes) {
        if (size.content == screen.size() - chrome)
            w->move(screen.topLeft());
        if (!ResizeContent(w, size.content))
            return 1;
        const QString suffix = QStringLiteral("-%1.png").arg(QLatin1String(size.name));
        Tick(w, true, false, true, false);
        if (!Save(w, folder + QStringLiteral("/results-2series") + suffix))
            return 1;
        Tick(w, false, false, false, false);
        if (!Save(w, folder + QStringLiteral("/results-0series") + suffix))
            return 1;
        Tick(w, false, false, true, false);
        if (!Save(w, folder + QStringLiteral("/results-1series") + suffix))
            return 1;
        Tick(w, true, true, true, true);
        if (!Save(w, folder + QStringLiteral("/results-4series") + suffix))
            return 1;
    }

    // Open since the start, under the main window.
    auto *logger = dynamic_cast<Logger *>(Trace::LoggerWindow());
    if (!logger)
        return 1;
    logger->raise();
    if (!QTest::qWaitForWindowExposed(logger))
        return 1;
    if (!QTest::qWaitFor([logger] { return logger->Rows()->rowCount() > 0; }, 5000))
        return 1;
    // Active, as a window manager makes a new window: the list then has the focus.
    logger->activateWindow();
    if (!QTest::qWaitForWindowActive(logger))
        return 1;
    if (!Save(logger, folder + QStringLiteral("/logger.png")))
        return 1;
    logger->close();
    AppInstance()->Event_Closing();
    return 0;
}
