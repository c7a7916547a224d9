#pragma once

// What the picture tools share: the application as main() builds it with its first window
// offered the fake device's port, a capture to send, the connection a user makes through the
// chooser, and the grab of a window as the display shows it.

#include "app/App.h"
#include "common/TestAppPlatform.h"
#include "common/WindowTestSupport.h"

#include "device/SerialPorts.h"
#include "fakedevice/FakeDevice.h"
#include "window/ConsoleView.h"
#include "window/MainWindow.h"
#include "window/Toolbar1.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <memory>

namespace pictures {

class OnePort final : public SerialPortEnumerator
{
public:
    QList<SerialDeviceInfo> Devices() const override { return devices; }
    QList<SerialDeviceInfo> devices;
};

// A capture of `sensors` sensors on a roller that speeds up and levels off.
inline QByteArray CaptureLine(int sensors)
{
    QStringList times, pins, deltas, speeds, speedDeltas, overall;
    double t = 0, lastSpeed = 0;
    for (int i = 0; i < sensors; ++i) {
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
inline bool Save(QWidget *w, const QString &path)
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

// The application in throwaway folders, its windows offered one port with the fake device
// behind it. keys: the key state the program starts with (null: the real one).
struct PictureApp
{
    PictureApp(int &argc, char **argv, KeyStateSource *keys = nullptr) : setup(keys, nullptr, &ports)
    {
        setup.platform.pictureFolders = {QStringLiteral(VANDREL_TOOLBAR_PICTURES)};
        app = std::make_unique<App>(argc, argv, setup.platform);
        device = std::make_unique<FakeDevice>();
        ports.devices = {{QStringLiteral("ttyUSB0"), device->DevicePath()}};
    }

    // The first window once the display shows it; null when it never comes.
    MainWindow *FirstWindow() const
    {
        if (!QTest::qWaitFor([] { return qobject_cast<App *>(qApp)->FirstWindow(); }, 10000))
            return nullptr;
        MainWindow *w = qobject_cast<App *>(qApp)->FirstWindow();
        return QTest::qWaitForWindowExposed(w) ? w : nullptr;
    }

    // Connects the window as a user does: opens the chooser and clicks the port.
    static bool Connect(MainWindow *w)
    {
        QComboBox *chooser = w->DevicesPopup();
        QTest::mouseClick(chooser, Qt::LeftButton);
        QAbstractItemView *view = chooser->view();
        if (!QTest::qWaitFor([view] { return view->isVisible(); }) || chooser->count() < 2)
            return false;
        const QPoint at = view->visualRect(view->model()->index(1, 0)).center();
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        return QTest::qWaitFor([w] { return w->MessageArea()->Text().contains(QStringLiteral("open")); });
    }

    OnePort ports;
    TestAppPlatform setup;
    std::unique_ptr<App> app;
    std::unique_ptr<FakeDevice> device;
};

} // namespace pictures
