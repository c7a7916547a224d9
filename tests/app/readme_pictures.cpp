// Takes the README's pictures: the application as main() builds it, its first window
// connected to the fake device, once with the device's lines in the console and once with
// a capture on the results page. Run it on a display (Xvfb):
//   readme_pictures <folder>   writes <folder>/screenshot-console.png and screenshot.png

#include "app/App.h"
#include "common/WindowTestSupport.h"

#include "device/SerialPorts.h"
#include "fakedevice/FakeDevice.h"
#include "window/ConsoleView.h"
#include "window/MainWindow.h"
#include "window/Toolbar1.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QScreen>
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

// A capture of sixteen sensors on a roller that speeds up and levels off.
QByteArray CaptureLine()
{
    QStringList times, pins, deltas, speeds, speedDeltas, overall;
    double t = 0, lastSpeed = 0;
    for (int i = 0; i < 16; ++i) {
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

// The window as the window system shows it. A repaint draws every widget and hands the
// picture to the window system before it returns; the grab, on the same connection, comes after.
QPixmap Shot(MainWindow *w)
{
    QApplication::processEvents();
    w->repaint();
    QPixmap shot;
    // A window not yet drawn is one colour.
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
        std::fprintf(stderr, "the window never showed its widgets\n");
    return shot;
}

bool Save(MainWindow *w, const QString &path)
{
    const QPixmap shot = Shot(w);
    if (shot.isNull() || !shot.save(path)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: readme_pictures <folder>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QTemporaryDir program, user;
    OnePort ports;
    AppPlatform platform;
    platform.programFolder = program.path();
    platform.userPrefsFolder = user.path();
    platform.makeMainWindow = WindowsOn(&ports);
    SetToolbarPictureFolder(QStringLiteral(VANDREL_TOOLBAR_PICTURES));
    App app(argc, argv, platform);

    FakeDevice device;
    ports.devices = {{QStringLiteral("ttyUSB0"), device.DevicePath()}};
    // The device answers every command line it gets, as the fake device's program does.
    qsizetype answered = 0;
    QObject::connect(&device, &FakeDevice::BytesReceived, &device, [&] {
        const QList<QByteArray> lines = device.CommandLines();
        for (; answered < lines.size(); ++answered)
            device.SendLine(QStringLiteral("Received ") + QString::fromUtf8(lines[answered]));
    });

    if (!QTest::qWaitFor([] { return AppInstance()->FirstWindow(); }, 10000))
        return 1;
    MainWindow *w = AppInstance()->FirstWindow();
    if (!QTest::qWaitForWindowExposed(w))
        return 1;

    // The user opens the chooser and picks the port.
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

    device.Send("Vandrel GIGA ready\nFirmware 2.3\nOptical threshold 0.50\n");
    QTest::mouseClick(w->PBPageOptoSensor(), Qt::LeftButton);
    QTest::mouseClick(w->PBOptoPlus(), Qt::LeftButton);
    QTest::mouseClick(w->PBPageStatus(), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return answered == 3; }, 5000))
        return 1;
    device.Send("Status: idle, 16 sensors, last capture none\n");
    if (!QTest::qWaitFor([w] { return w->MessageArea()->Text().contains(QStringLiteral("last capture none")); }, 5000))
        return 1;
    if (!Save(w, folder + QStringLiteral("/screenshot-console.png")))
        return 1;

    device.Send(CaptureLine());
    if (!QTest::qWaitFor([w] { return w->PanelPages()->currentIndex() == 1; }, 5000))
        return 1;
    if (!Save(w, folder + QStringLiteral("/screenshot.png")))
        return 1;
    AppInstance()->Event_Closing();
    return 0;
}
