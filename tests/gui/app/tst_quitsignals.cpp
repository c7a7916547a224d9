// Termination signals sent to this very process.
#include "app/QuitSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {
// The handler a signal has now, whichever form it was installed in.
void *Disposition(int signalNumber)
{
    // A null new action only reads the current disposition and changes nothing.
    struct sigaction action = {};
    sigaction(signalNumber, nullptr, &action);
    // SA_SIGINFO tells which member holds the handler; both are cast to void * so either form
    // compares with SIG_DFL or SIG_IGN.
    return (action.sa_flags & SA_SIGINFO) ? reinterpret_cast<void *>(action.sa_sigaction)
                                          : reinterpret_cast<void *>(action.sa_handler);
}
} // namespace

class tst_QuitSignals : public QObject
{
    Q_OBJECT

private slots:
    void eachSignalAsksToQuitOnce_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void eachSignalAsksToQuitOnce()
    {
        QFETCH(int, signalNumber);
        // Kept so the end of the slot can check that destroying the watcher puts this disposition
        // back.
        void *const before = Disposition(signalNumber);
        {
            QuitSignals watcher;
            QVERIFY(watcher.IsWatching());
            QSignalSpy requested(&watcher, &QuitSignals::QuitRequested);
            QCOMPARE(::kill(::getpid(), signalNumber), 0);
            // The request is emitted through the event loop, so it is waited for; its one argument
            // is the signal number.
            QVERIFY(requested.wait(5000));
            QCOMPARE(requested.size(), 1);
            QCOMPARE(requested.first().first().toInt(), signalNumber);
            // A second one would end the process the default way.
            QCOMPARE(Disposition(signalNumber), reinterpret_cast<void *>(SIG_DFL));
        }
        // The watcher is out of scope here, and the disposition must be what it was before it was
        // built.
        QCOMPARE(Disposition(signalNumber), before);
    }

    // A signal that was ignored before a watcher is built stays ignored while the watcher lives
    // and after it is gone, while the other signals are still caught.
    void anIgnoredSignalStaysIgnored()
    {
        struct sigaction ignore = {}, previous = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        QCOMPARE(sigaction(SIGHUP, &ignore, &previous), 0);
        {
            QuitSignals watcher;
            QCOMPARE(Disposition(SIGHUP), reinterpret_cast<void *>(SIG_IGN));
            QVERIFY(Disposition(SIGTERM) != reinterpret_cast<void *>(SIG_IGN));
        }
        QCOMPARE(Disposition(SIGHUP), reinterpret_cast<void *>(SIG_IGN));
        // Puts back SIGHUP's earlier handler so later slots start from it.
        sigaction(SIGHUP, &previous, nullptr);
    }

    // Only one watcher is active at a time: the second does not watch, and destroying it leaves
    // the first's handlers in place, as the SIGINT sent afterward still reaches the first.
    void aSecondWatcherLeavesTheFirstInCharge()
    {
        QuitSignals first;
        QSignalSpy requested(&first, &QuitSignals::QuitRequested);
        {
            QuitSignals second;
            QVERIFY(!second.IsWatching());
        }
        QCOMPARE(::kill(::getpid(), SIGINT), 0);
        QVERIFY(requested.wait(5000));
        QCOMPARE(requested.first().first().toInt(), int(SIGINT));
    }
};

QTEST_GUILESS_MAIN(tst_QuitSignals)
#include "tst_quitsignals.moc"
