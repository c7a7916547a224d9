#pragma once

#include <QString>
#include <QStringList>

// One outgoing command: a command word and its text parameters, turned into
// one command line:
//   "<VDM" + L + "|" + command + "|" + count + ("|" + param)... + ">"
// where L counts the characters (code points) from the command word to the
// final ">". Nothing is escaped; the line has no terminator.
class CommandMessage
{
public:
    explicit CommandMessage(const QString &cmd);
    virtual ~CommandMessage();

    // Builds the line once: it puts the count and the command word at the
    // front of `params`, so a second call would count them as parameters.
    virtual QString CommandLine();
    // Appends p, the empty text included.
    virtual void AddParam(const QString &p);

    QString Command;
    QStringList params;
};

// The items with the separator between neighbours; no items give "".
QString JoinStrings(const QStringList &items, const QString &separator);
// Plain decimal: "-" only for negatives, no leading zeros, no grouping.
QString Int32ToString(qint32 n);
// Code points of a text (a surrogate pair counts once).
qsizetype CodePointCount(QStringView text);
