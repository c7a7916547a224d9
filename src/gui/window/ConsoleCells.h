#pragma once

#include <QChar>
#include <QString>

// Cells a character takes in the console's grid: East Asian wide and fullwidth characters and
// emoji shown as pictures take two, combining marks and other characters that are drawn on
// or between their neighbours none, control characters two (they are shown as their code),
// everything else one. A lone surrogate takes one (it is shown as a replacement character).
int CellWidth(char32_t c);

// Control characters other than the tab and the carriage return, which show as blank cells.
inline bool ShownAsCode(char32_t c)
{
    return (c < 0x20 && c != U'\t' && c != U'\r') || (c >= 0x7F && c < 0xA0);
}

// The two characters that name a control character: ^@ to ^_ and ^? (caret notation), or
// the two hex digits of a C1 control.
inline QString CodeLabel(char32_t c)
{
    if (c < 0x20)
        return QStringLiteral("^") + QChar(char16_t(0x40 + c));
    if (c == 0x7F)
        return QStringLiteral("^?");
    return QString::number(uint(c), 16).toUpper();
}

// Whether a character is written right to left.
inline bool RightToLeft(char32_t c)
{
    if (c < 0x590)
        return false;
    const QChar::Direction d = QChar::direction(c);
    return d == QChar::DirR || d == QChar::DirAL;
}
