#pragma once

#include "common/FakeProgressDialog.h"
#include "common/FormSinkServer.h"
#include "app/AppServices.h"
#include "reports/ProblemReport.h"

#include <optional>

// The build's endpoint with another address.
inline ReportEndpoint EndpointAt(const QString &url)
{
    ReportEndpoint endpoint = DefaultReportSettings();
    endpoint.Url = url;
    return endpoint;
}

// A form sink of its own on 127.0.0.1 and a reporter that posts to it, with fake progress
// windows:
//     SinkReporter sink(clock, services, {"--reply-delay", "1.0"});
//     QVERIFY(sink.Start());
//     sink.reporter().PostExceptionReport("text", "Log File");
//     auto requests = sink.server.WaitForRequests(1);
class SinkReporter
{
public:
    // services: the application's, whose preferences store gives the user's address.
    SinkReporter(Clock &clock, const AppServices &services, QStringList serverArgs = {})
        : server(std::move(serverArgs)), mClock(clock), mServices(services)
    {
    }

    // Starts the sink; the reporter posts to `path` on it, with the rest of `endpoint`.
    bool Start(ReportEndpoint endpoint = DefaultReportSettings(), const QString &path = QStringLiteral("/formmail"))
    {
        if (!server.Start())
            return false;
        endpoint.Url = server.Url(path);
        mReporter.emplace(endpoint, mClock, dialogs.Factory(), mServices);
        return true;
    }

    ProblemReporter &reporter() { return *mReporter; }

    FormSinkServer server;
    FakeProgressDialogs dialogs;

private:
    Clock &mClock;
    const AppServices &mServices;
    std::optional<ProblemReporter> mReporter;
};
