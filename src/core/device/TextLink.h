#pragma once

#include <QString>

// The one operation the command manager needs of its link: write a text.
class TextLink
{
public:
    virtual ~TextLink() = default;
    virtual void WriteText(const QString &text) = 0;
};
