#pragma once

// The console's colours as the main window sets them: black on white, and a selection that
// shows only while the console has the focus.

#include <QPalette>
#include <QWidget>

inline void UseWindowConsolePalette(QWidget &console)
{
    QPalette p = console.palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    console.setPalette(p);
}
