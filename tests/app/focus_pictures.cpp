// Pictures of how the console and the buttons show the keyboard focus, and of the console's
// context menu, for checking by eye: the application as main() builds it. Run it on a display
// (Xvfb), at any QT_SCALE_FACTOR:
//   focus_pictures <folder> [dark]
// writes console-focused.png, console-unfocused.png, connect-focused.png,
// disconnect-focused.png and context-menu.png (the screen), under a dark palette with "dark".

#include "PictureSupport.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

using namespace pictures;

namespace {

// The focus as the keyboard gives it, so that it shows.
bool TabOnto(QWidget *control)
{
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QTest::qWaitFor([control] { return QApplication::focusWidget() == control; });
}

QPalette Dark()
{
    QPalette p = QApplication::style()->standardPalette();
    const QColor window(0x35, 0x35, 0x35), base(0x1e, 0x1e, 0x1e), text(0xe0, 0xe0, 0xe0);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: focus_pictures <folder> [dark]\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const bool dark = argc > 2 && qstrcmp(argv[2], "dark") == 0;
    QDir().mkpath(folder);
    PictureApp program(argc, argv);
    if (dark)
        QApplication::setPalette(Dark());
    MainWindow *w = program.FirstWindow();
    if (!w)
        return 1;
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        return 1;
    ConsoleView *console = w->MessageArea();
    for (int i = 1; i <= 6; ++i)
        console->StatusMessage(QStringLiteral("device line %1: the sensors are ready").arg(i));
    console->Flush();
    console->SetSelection(40, 120);

    if (!TabOnto(console) || !Save(w, folder + QStringLiteral("/console-focused.png")))
        return 1;
    if (!TabOnto(w->PBClearConsole()) || !Save(w, folder + QStringLiteral("/console-unfocused.png")))
        return 1;
    if (!TabOnto(w->PBConnect()) || !Save(w, folder + QStringLiteral("/connect-focused.png")))
        return 1;
    if (!TabOnto(w->PBDisconnect()) || !Save(w, folder + QStringLiteral("/disconnect-focused.png")))
        return 1;

    // A right click in the console, as the platform delivers it.
    if (!TabOnto(console))
        return 1;
    QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, console->viewport()->mapTo(w, QPoint(120, 30)));
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); })
        || !QTest::qWaitForWindowExposed(menu))
        return 1;
    QApplication::processEvents();
    const QString path = folder + QStringLiteral("/context-menu.png");
    if (!w->screen()->grabWindow(0).save(path))
        return 1;
    std::printf("%s\n", qPrintable(path));
    menu->close();
    qobject_cast<App *>(qApp)->Event_Closing();
    return 0;
}
