#pragma once

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

// The form sink (form_sink.py) as a child process on 127.0.0.1.
//     FormSinkServer server({"--mode", "silent"});
//     QVERIFY(server.Start());
//     ... post to server.Url() ...
//     auto requests = server.WaitForRequests(1);
class FormSinkServer
{
public:
    explicit FormSinkServer(QStringList args = {}) : mArgs(std::move(args)) {}
    ~FormSinkServer()
    {
        if (mProcess.state() != QProcess::NotRunning) {
            mProcess.closeWriteChannel(); // the sink exits when its stdin closes
            if (!mProcess.waitForFinished(3000)) {
                mProcess.kill();
                mProcess.waitForFinished(3000);
            }
        }
    }

    bool Start()
    {
        const QString script = qEnvironmentVariable("VANDREL_SOURCE_DIR") + QStringLiteral("/tests/common/form_sink.py");
        mProcess.setProcessChannelMode(QProcess::SeparateChannels);
        mProcess.start(QStringLiteral("python3"), QStringList{script} + mArgs);
        if (!mProcess.waitForStarted(10000))
            return false;
        QDeadlineTimer deadline(10000);
        while (!mProcess.canReadLine() && !deadline.hasExpired())
            mProcess.waitForReadyRead(100);
        const QByteArray line = mProcess.readLine().trimmed();
        if (!line.startsWith("PORT "))
            return false;
        mPort = line.mid(5).toInt();
        return mPort > 0;
    }

    int Port() const { return mPort; }
    QString Url(const QString &path = QStringLiteral("/formmail")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(mPort).arg(path);
    }

    // Requests recorded so far, waiting up to timeoutMs for at least count of them.
    QList<QJsonObject> WaitForRequests(int count, int timeoutMs = 15000)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            while (mProcess.canReadLine()) {
                const QByteArray line = mProcess.readLine().trimmed();
                if (line.startsWith("REQUEST "))
                    mRequests.append(QJsonDocument::fromJson(line.mid(8)).object());
            }
            if (mRequests.size() >= count || deadline.hasExpired())
                break;
            mProcess.waitForReadyRead(50);
        }
        return mRequests;
    }

    // The one value of a decoded form field; a missing or repeated field gives a marker.
    static QString Field(const QJsonObject &request, const QString &name)
    {
        const QJsonArray values = request.value(QStringLiteral("form")).toObject().value(name).toArray();
        if (values.size() != 1)
            return QStringLiteral("<%1 values>").arg(values.size());
        return values.at(0).toString();
    }

    // The values of every header of that name, matched without regard to case,
    // with the name as sent.
    static QList<QPair<QString, QString>> Headers(const QJsonObject &request, const QString &name)
    {
        QList<QPair<QString, QString>> found;
        for (const QJsonValue &h : request.value(QStringLiteral("headers")).toArray()) {
            const QJsonArray pair = h.toArray();
            if (pair.at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
                found.append({pair.at(0).toString(), pair.at(1).toString()});
        }
        return found;
    }

    // A port on 127.0.0.1 that nothing listens on.
    static int ClosedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const int port = probe.serverPort();
        probe.close();
        return port;
    }

private:
    QStringList mArgs;
    QProcess mProcess;
    int mPort = 0;
    QList<QJsonObject> mRequests;
};
