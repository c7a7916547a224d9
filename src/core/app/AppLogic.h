#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

// Decimal digits, a leading "-" when negative, no grouping.
QString Int64ToString(qint64 value);

// "Internal Error: " + number + two spaces + message.
QString UnhandledExceptionText(qint64 errorNumber, const QString &message);

// The About box: "Vandrel Console ", an empty line, "Version 1.1 Build 138".
QString AboutText();

// Where the first main window goes: centred horizontally, 60 pixels below the
// vertical centre of the available area, fractions truncated toward zero and
// nothing clamped to the display.
QPoint FirstWindowPosition(const QRect &availableArea, int windowWidth, int windowHeight);

// A window's frame moved the least distance that puts it inside the area; a frame larger
// than the area is first sized down to it, though not below minimumFrame, and what still
// sticks out then does so on the right and at the bottom. A frame inside stays as it is.
QRect FitFrameInArea(const QRect &frame, const QRect &area, const QSize &minimumFrame);
