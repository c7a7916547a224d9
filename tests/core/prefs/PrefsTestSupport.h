/*
 * Helpers shared by the preference-store tests. RecordingDialogs answers every dialog with the
 * chosen button and records each request and message box. ReadAllBytes and WriteAllBytes move
 * whole files through QFile. Eol gives the line ending the store writes on this platform.
 */
#pragma once

#include "app/Dialogs.h"
#include "common/FakeTraceWindow.h"
#include "prefs/PrefManager.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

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
    // A short write counts as a failure, just like a failed open.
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
