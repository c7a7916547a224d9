#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One row of the log window.
class LoggerMsgRec
{
public:
    LoggerMsgRec() = default;
    // Note the argument order: event time, block time, then the name.
    LoggerMsgRec(QString eventTime, QString blockTime, QString eventName)
        : EventTime(std::move(eventTime)), EventName(std::move(eventName)), BlockTime(std::move(blockTime)) {}

    QString EventTime;
    QString EventName;
    QString BlockTime;
};

// What the trace facility needs of an attached log window: its row queue.
class LoggerWindowInterface
{
public:
    virtual ~LoggerWindowInterface() = default;
    virtual QList<LoggerMsgRec> &MsgQueue() = 0;
};

// Microsecond clock that never runs backwards.
class MicrosecondClock
{
public:
    virtual ~MicrosecondClock() = default;
    virtual double Microseconds() = 0;
};

namespace Trace {
// The log window whose queue gets the rows, if one is attached. The log window
// attaches itself before it switches LogToWindow on, and detaches both at once.
LoggerWindowInterface *LoggerWindow();
void AttachLoggerWindow(LoggerWindowInterface *window);
void SetLogToWindow(bool on);
// Clears LogToWindow and the window together.
void DetachLoggerWindow();
} // namespace Trace

void LogMsg(const QString &text, quint64 mask);
void SetLogMask();
bool LoggingEnabled();
QStringList LogHeaderLines();
QString NowSQLDateTime();
// The elapsed-time text of a row: "###,000", right-aligned and cut to 15 characters.
QString TraceTimeText(double microseconds);
