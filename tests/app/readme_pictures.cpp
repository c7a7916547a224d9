// Takes the README's pictures: the application as main() builds it, its first window
// connected to the fake device, once with the device's lines in the console and once with
// a capture on the results page. Run it on a display (Xvfb):
//   readme_pictures <folder>   writes <folder>/screenshot-console.png and screenshot.png

#include "PictureSupport.h"

#include <QDir>
#include <QPushButton>
#include <QStackedWidget>

using namespace pictures;

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: readme_pictures <folder>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    PictureApp program(argc, argv);
    FakeDevice &device = *program.device;
    // The device answers every command line it gets, as the fake device's program does.
    qsizetype answered = 0;
    QObject::connect(&device, &FakeDevice::BytesReceived, &device, [&] {
        const QList<QByteArray> lines = device.CommandLines();
        for (; answered < lines.size(); ++answered)
            device.SendLine(QStringLiteral("Received ") + QString::fromUtf8(lines[answered]));
    });

    MainWindow *w = program.FirstWindow();
    if (!w)
        return 1;

    // The user opens the chooser and picks the port.
    if (!PictureApp::Connect(w))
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

    device.Send(CaptureLine(16));
    if (!QTest::qWaitFor([w] { return w->PanelPages()->currentIndex() == 1; }, 5000))
        return 1;
    if (!Save(w, folder + QStringLiteral("/screenshot.png")))
        return 1;
    qobject_cast<App *>(qApp)->Event_Closing();
    return 0;
}
