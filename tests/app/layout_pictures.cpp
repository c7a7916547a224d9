// Pictures of the results page and the log window as a user sees them, for checking the layout
// by eye: the application as main() builds it, its first window connected to the fake device.
// Run it on a display (Xvfb):
//   layout_pictures <folder> [points]
// (points: the desktop font's size, for a desktop that has a larger one)
// writes results-<what>-<size>.png for the results page before a capture and with 0, 1, 2 and
// 4 series at the opening size, the minimum size and the whole screen, and logger.png.

#include "PictureSupport.h"
#include "common/FakeKeyState.h"

#include "reports/Logger.h"
#include "log/Trace.h"
#include "results/SpeedsChart.h"
#include "results/SpeedsListbox.h"

#include <QCheckBox>
#include <QDir>
#include <QScrollBar>
#include <QStackedWidget>

using namespace pictures;

namespace {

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
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: layout_pictures <folder> [points]\n");
        return 2;
    }
    if (argc == 3) {
        QFont font(QStringLiteral("Sans Serif"));
        font.setPointSizeF(QString::fromLocal8Bit(argv[2]).toDouble());
        QApplication::setFont(font);
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(folder);
    // The log window opens as the program opens it: with its key held at the start.
    TestKeyState keys;
    keys.logKey = true;
    PictureApp program(argc, argv, &keys);

    MainWindow *w = program.FirstWindow();
    if (!w)
        return 1;
    const QSize design = w->ContentArea()->size();

    // The results page before any capture.
    w->PanelPages()->setCurrentIndex(1);
    if (!Save(w, folder + QStringLiteral("/results-empty-design.png")))
        return 1;

    // Connected through the chooser, as a user would, then a capture.
    if (!PictureApp::Connect(w))
        return 1;
    program.device->Send(CaptureLine(40));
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
    qobject_cast<App *>(qApp)->Event_Closing();
    return 0;
}
