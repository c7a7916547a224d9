/*
 * A point preference that is stored as the text "x,y" and read back by splitting that text on its
 * comma.
 */
#pragma once

#include "prefs/PrefValue.h"

#include <QStringList>
#include <memory>

// A point that pickles as "x,y".
class PointPref final : public PicklerInterface
{
public:
    explicit PointPref(int x = 0, int y = 0) : x(x), y(y) {}
    QString Pickle() const override { return QStringLiteral("%1,%2").arg(x).arg(y); }
    PrefValue UnPickle(const QString &text) const override
    {
        const QStringList parts = text.split(QLatin1Char(','));
        // Text without exactly one comma, such as "1,2,3", gives an empty PrefValue. A part that
        // is not a number still passes and reads as 0, so "a,5" gives the point (0,5).
        if (parts.size() != 2)
            return PrefValue();
        return PrefValue::fromObject(std::make_shared<PointPref>(parts[0].toInt(), parts[1].toInt()));
    }
    QString GetPickleName() const override { return QStringLiteral("Point"); }
    int x, y;
};
