#pragma once

#include <QRect>

class QWidget;

// Keeps a shown top-level window's frame inside the area: moved the least distance that puts
// it inside, sized down to the area (not below its minimum) when it is larger. The frame a
// window manager adds is known only once it has framed the window, so this is done now
// with the frame known so far and again each time the frame's margins change, until the
// window has been fitted with a frame around it.
void KeepInsideArea(QWidget *window, const QRect &area);
