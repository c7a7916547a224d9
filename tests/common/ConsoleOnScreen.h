#pragma once

#include "window/ConsoleView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTest>

// A console shown at a size; once Ready, exposed, caught up and painted, with the paints of
// its text counted from then on.
class ConsoleOnScreen : public QObject
{
public:
    ConsoleOnScreen(Clock &clock, QSize size) : console(clock)
    {
        console.resize(size);
        console.show();
    }
    // False when the window never got exposed.
    [[nodiscard]] bool Ready()
    {
        if (!QTest::qWaitForWindowExposed(&console))
            return false;
        console.Flush();
        QCoreApplication::processEvents();
        paints = 0;
        console.viewport()->installEventFilter(this);
        return true;
    }

    ConsoleView console;
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
