#pragma once

#include <QRect>

// The available area of the first display: the screen less task bars and docks.
class ScreenAreaSource
{
public:
    virtual ~ScreenAreaSource() = default;
    virtual QRect FirstDisplayAvailableArea() const = 0;
};
