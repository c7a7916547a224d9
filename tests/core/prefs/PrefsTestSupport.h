#pragma once

#include "log/Dialogs.h"
#include "common/TraceTesting.h"
#include "prefs/PrefManager.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// Collects the trace rows while attached, the way the log window would.
class RecordingLogWindow final : public LoggerWindowInterface
{
public:
    RecordingLogWindow()
    {
        Trace::ResetForTest();
        Trace::state().LoggerWindow = this;
        Trace::state().LogToWindow = true;
    }
    ~RecordingLogWindow() override
    {
        Trace::state().LogToWindow = false;
        Trace::state().LoggerWindow = nullptr;
    }
    QList<LoggerMsgRec> &MsgQueue() override { return rows; }

    // Every row's text, with its block prefix.
    QStringList lines() const
    {
        QStringList out;
        for (const auto &r : rows)
            out << r.EventName;
        return out;
    }
    // The texts of the warning rows, without the "** Warning ** " mark.
    QStringList warnings() const
    {
        static const QString mark = QStringLiteral("** Warning ** ");
        QStringList out;
        for (const auto &r : rows) {
            QString t = r.EventName;
            while (t.startsWith(QLatin1Char('|')))
                t.remove(0, 1);
            if (t.startsWith(mark))
                out << t.mid(mark.size());
        }
        return out;
    }
    void clear() { rows.clear(); }

    QList<LoggerMsgRec> rows;
};

// Answers every question with a chosen button and keeps what was asked.
class RecordingDialogs final : public DialogPresenter
{
public:
    int ShowMsgDialog(const MsgDialogRequest &request) override
    {
        asked.append(request);
        return answer;
    }
    void ShowMessageBox(const QString &text) override { boxes.append(text); }

    int answer = 0;
    QList<MsgDialogRequest> asked;
    QStringList boxes;
};

inline QByteArray ReadAllBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline bool WriteAllBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

// The line ending the store writes on this platform.
inline QByteArray Eol()
{
#ifdef Q_OS_WIN
    return QByteArrayLiteral("\r\n");
#else
    return QByteArrayLiteral("\n");
#endif
}
