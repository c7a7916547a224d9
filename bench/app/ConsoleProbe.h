#pragma once

// What the console harnesses read from a console, for this program's console and for the
// text-area console it replaced, so that one harness source builds against either and the
// two can be measured side by side.

#include "window/ConsoleView.h"

#include <QString>
#include <QStringView>

namespace harness {

// Lines the console shows: its line feeds and one.
template <class Console>
qint64 ConsoleLines(Console &console)
{
    if constexpr (requires { console.LineCount(); })
        return console.LineCount();
    else
        return console.document()->blockCount();
}

// Insertions into a text area, where the console has one; 0 otherwise.
template <class Console>
qint64 ConsoleInsertions(Console &console)
{
    if constexpr (requires { console.InsertionCount(); })
        return console.InsertionCount();
    else
        return 0;
}

// The text of lines first .. first + count - 1 of the whole console text, line feeds
// between them; an empty view when there are fewer lines.
inline QStringView ConsoleLinesText(const QString &text, qint64 first, qint64 count)
{
    qsizetype start = 0;
    for (qint64 i = 0; i < first; ++i) {
        start = text.indexOf(QLatin1Char('\n'), start);
        if (start < 0)
            return {};
        ++start;
    }
    qsizetype end = start;
    for (qint64 i = 0; i < count; ++i) {
        end = text.indexOf(QLatin1Char('\n'), end);
        if (end < 0)
            return {};
        ++end;
    }
    return QStringView(text).mid(start, end - start);
}

} // namespace harness
