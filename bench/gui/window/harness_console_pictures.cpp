// Pictures of the console holding text of many scripts, for checking by eye.
//
//   harness_console_pictures <folder>
//
// Writes console-<name>.png: Chinese, Arabic, Hebrew, emoji, combining accents and control
// characters, with a selection, with the focus (selection shown) and without it (hidden, as the
// window's palette hides it). Run with QT_SCALE_FACTOR=2 for the pictures at twice the scale;
// offscreen unless QT_QPA_PLATFORM says otherwise.

#include "reports/Clock.h"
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
    QPalette p = console.palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    console.setPalette(p);
    console.resize(560, 330);
    console.AppendText(QString::fromUtf8("WiFi: \xE6\x88\x91\xE7\x9A\x84\xE7\xBD\x91\xE7\xBB\x9C|end (Chinese)\n"
                                         "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85 12\n"
                                         "note: \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D 34\n"
                                         "ok \xE2\x9C\x85| smile \xF0\x9F\x98\x80| flag \xF0\x9F\x87\xA9\xF0\x9F\x87\xAA|\n"
                                         "cafe\xCC\x81| cafe\xCC\x81| n\xCC\x83o\xCC\x88|\n"
                                         "SOH\x01 BEL\x07 ESC\x1B DEL\x7F NEL\xC2\x85 CSI\xC2\x9B tab\t|\n"
                                         "\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3 fullwidth, "
                                         "\xED\x95\x9C\xEA\xB8\x80 Hangul, \xE3\x81\x8B\xE3\x81\xAA kana|\n"));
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
