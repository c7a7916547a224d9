#pragma once

#include "device/TextLink.h"

#include <QByteArray>
#include <QList>

// Records every write as the UTF-8 bytes a serial link would send.
class RecordingTextLink final : public TextLink
{
public:
    void WriteText(const QString &text) override { writes.append(text.toUtf8()); }
    QByteArray all() const
    {
        QByteArray out;
        for (const QByteArray &w : writes)
            out += w;
        return out;
    }
    QList<QByteArray> writes;
};
