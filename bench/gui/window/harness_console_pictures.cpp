// Pictures of the console holding text of many scripts, for checking by eye.
//
//   harness_console_pictures <folder>
//
// Writes console-<name>.png: Chinese, Arabic, Hebrew, emoji, combining accents and control
// characters, with a selection, with the focus (selection shown) and without it (hidden, as the
// window's palette hides it). Run with QT_SCALE_FACTOR=2 for the pictures at twice the scale;
// offscreen unless QT_QPA_PLATFORM says otherwise.

#include "common/ConsolePalette.h"
#include "time/Clock.h"
#include "window/ConsoleView.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QScrollBar>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (app.arguments().size() < 2) {
        std::fprintf(stderr, "usage: harness_console_pictures <folder>\n");
        return 2;
    }
    const QDir folder(app.arguments().at(1));
    SystemClock clock;
    ConsoleView console(clock);
    UseWindowConsolePalette(console);
    console.resize(560, 330);
    // A network name, a user's note and the like, as device lines carry them.
    const QString lines[] = {
        QStringLiteral("WiFi: \u6211\u7684\u7F51\u7EDC|end (Chinese)"),
        QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 12"),
        QStringLiteral("note: \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD 34"),
        QStringLiteral("ok \u2705| smile \U0001F600| flag \U0001F1E9\U0001F1EA|"),
        QStringLiteral("cafe\u0301| caf\u00E9| n\u0303o\u0308|"),
        QStringLiteral("SOH\x01 BEL\x07 ESC\x1B DEL\x7F NEL\u0085 CSI\u009B tab\t|"),
        QStringLiteral("\uFF21\uFF22\uFF23 fullwidth, \uD55C\uAE00 Hangul, \u304B\u306A kana|"),
    };
    for (const QString &line : lines)
        console.AppendReceivedLine(line);
    console.AppendText(QString(150, QChar(0x4E2D)) + QLatin1Char('\n'));
    console.show();
    console.setFocus();
    QCoreApplication::processEvents();
    console.Flush();
    console.grab().save(folder.filePath(QStringLiteral("console-text.png")));
    // Select most of it: with the focus it shows; without, it must look as above.
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(&console, &all);
    console.activateWindow();
    console.setFocus();
    QCoreApplication::processEvents();
    console.viewport()->grab().save(folder.filePath(QStringLiteral("console-selected.png")));
    console.clearFocus();
    QCoreApplication::processEvents();
    console.grab().save(folder.filePath(QStringLiteral("console-hidden-selection.png")));
    std::printf("%s\n", qPrintable(folder.absolutePath()));
    return 0;
}
