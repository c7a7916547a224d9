/*
 * Writes timed, indented trace rows into the queue of an attached log window, filtered by a mask
 * held in the one shared State. A row starting with '>' opens a block: it indents later rows and
 * pushes its time. A row starting with '<' closes a block: it outdents first and pops the start
 * time, so its block time spans the whole block. Also builds the header lines of a log.
 */
#include "log/Trace.h"
#include "log/Trace_p.h"

#include "version/AppVersion.h"
#include "text/NumberFormat.h"

#include <QDateTime>
#include <QLocale>

#include <chrono>

namespace {

// Microseconds since the first reading in this process.
class SteadyClock final : public MicrosecondClock
{
public:
    double Microseconds() override
    {
        const auto elapsed = std::chrono::steady_clock::now() - mStart;
        // Dividing nanoseconds by 1000 keeps the fraction of a microsecond.
        return double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / 1000.0;
    }

private:
    const std::chrono::steady_clock::time_point mStart = std::chrono::steady_clock::now();
};

// Never destroyed, as the trace state: an exit handler may still trace.
MicrosecondClock &SteadyInstance()
{
    static SteadyClock *clock = new SteadyClock;
    return *clock;
}


constexpr qint64 kMaxIndent = 133;

QString IndentPrefix(qint64 level)
{
    // A negative level, left by an unmatched close, gives no prefix; deep nesting stops at 133
    // bars.
    const qint64 n = std::clamp<qint64>(level, 0, kMaxIndent);
    return QString(qsizetype(n), u'|');
}

QString ToolchainText()
{
#if defined(__clang__)
    return QStringLiteral("Clang %1.%2.%3").arg(__clang_major__).arg(__clang_minor__).arg(__clang_patchlevel__);
#elif defined(__GNUC__)
    return QStringLiteral("GCC %1.%2.%3").arg(__GNUC__).arg(__GNUC_MINOR__).arg(__GNUC_PATCHLEVEL__);
#elif defined(_MSC_VER)
    return QStringLiteral("MSVC %1").arg(_MSC_FULL_VER);
#else
    return QStringLiteral("an unknown compiler");
#endif
}

} // namespace

namespace Trace {

// Never destroyed: a save made by an exit handler traces after the statics made
// later than the handler's registration are gone.
State &state()
{
    static State *s = new State;
    return *s;
}

LoggerWindowInterface *LoggerWindow()
{
    return state().LoggerWindow;
}

void AttachLoggerWindow(LoggerWindowInterface *window)
{
    state().LoggerWindow = window;
}

void SetLogToWindow(bool on)
{
    state().LogToWindow = on;
}

void DetachLoggerWindow()
{
    state().LogToWindow = false;
    state().LoggerWindow = nullptr;
}

} // namespace Trace

QString TraceTimeText(double microseconds)
{
    static const NumberFormat::Pattern pattern(QStringLiteral("###,000"));
    // The pattern has three required digits and no decimals: with a comma separator, 5.2 gives
    // "005" and 1234567.8 gives "1,234,568", padded left to 15 characters; longer text loses its
    // left end.
    const QString text = QString(20, u' ')
        + NumberFormat::Format(microseconds, pattern, QLocale().groupSeparator());
    return text.right(15);
}

void LogMsg(const QString &text, quint64 mask)
{
    Trace::State &s = Trace::state();
    // A filtered row changes neither the indent nor the times; SetLogMask's 0x53 still passes the
    // warnings' 0x40.
    if ((mask & s.LogMask) == 0)
        return;

    const QChar c = text.isEmpty() ? QChar() : text.front();
    const bool opens = c == u'>';
    const bool closes = c == u'<';

    if (closes) {
        --s.IndentLevel;
        // The warning row is plain, so it leaves the indent alone, but it moves LastLogTime before
        // this row reads the clock.
        if (s.IndentLevel < 0)
            // ShowWarning's row, written here: warnings are built on this function.
            LogMsg(QStringLiteral("** Warning ** LogMsg: Indent level is less than zero"), 0x40);
    }
    const QString body = (opens || closes) ? text.mid(1) : text;
    const QString line = IndentPrefix(s.IndentLevel) + body;
    if (opens)
        ++s.IndentLevel;

    const double now = (s.Clock ? *s.Clock : SteadyInstance()).Microseconds();
    double ref = s.LastLogTime;
    // A close without a matching open measures its block time from the previous row, the same as
    // its event time.
    if (closes && !s.BlockStartTimes.isEmpty())
        ref = s.BlockStartTimes.takeLast();
    if (opens)
        s.BlockStartTimes.append(now);

    const QString eventTime = TraceTimeText(now - s.LastLogTime);
    const QString blockTime = TraceTimeText(now - ref);
    // Unless the window is both switched on and attached, the row is not kept, yet the indent and
    // the times advance as if it were.
    if (s.LogToWindow && s.LoggerWindow)
        s.LoggerWindow->MsgQueue().append(LoggerMsgRec(eventTime, blockTime, line));
    s.LastLogTime = now;
}

void SetLogMask()
{
    // All sixteen mask bits while the window logs, otherwise 0x53.
    Trace::state().LogMask = LoggingEnabled() ? 0xFFFF : 0x53;
}

bool LoggingEnabled()
{
    return Trace::state().LogToWindow;
}

QString NowSQLDateTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QStringList LogHeaderLines()
{
    QStringList lines;
    lines << QStringLiteral("  Date: ") + NowSQLDateTime();
    lines << QStringLiteral("  ") + VersionString();
    lines << QStringLiteral("  Build Type: ") + BuildTypeString();
    // Month abbreviation, day and year in a fixed order, in the user's language.
    lines << QStringLiteral("  Built with ") + ToolchainText() + QStringLiteral(" on ")
            + QLocale().toString(BuildDate().date(), QStringLiteral("MMM d, yyyy"));
    lines << QStringLiteral("  User's OS: ") + UserOSDescription();
    if (const auto extra = ExtraReportLines()) {
        for (const QString &line : *extra)
            lines << QStringLiteral("  ") + line;
    }
    // The empty entry ends the header with a blank line.
    lines << QString();
    return lines;
}
