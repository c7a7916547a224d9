/*
 * Holds a command word and its parameters and serializes them into one length-prefixed,
 * pipe-separated command line.
 */
#include "device/CommandMessage.h"

CommandMessage::CommandMessage(const QString &cmd) : Command(cmd) {}

CommandMessage::~CommandMessage() = default;

QString CommandMessage::CommandLine()
{
    const qsizetype n = params.size();
    // With command "2" and params ["6"], params becomes ["2", "1", "6"], the body "2|1|6>" has 6
    // code points, and the line is "<VDM6|2|1|6>".
    params.prepend(Int32ToString(qint32(n)));
    params.prepend(Command);
    const QString body = JoinStrings(params, QStringLiteral("|")) + u'>';
    return QStringLiteral("<VDM") + QString::number(CodePointCount(body)) + u'|' + body;
}

void CommandMessage::AddParam(const QString &p)
{
    params.append(p);
}

QString JoinStrings(const QStringList &items, const QString &separator)
{
    return items.join(separator);
}

QString Int32ToString(qint32 n)
{
    return QString::number(n);
}

qsizetype CodePointCount(QStringView text)
{
    qsizetype count = 0;
    const qsizetype size = text.size();
    // A high surrogate followed by a low one is stepped over as one, so the pair counts once; a
    // lone surrogate counts as one by itself.
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i].isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}
