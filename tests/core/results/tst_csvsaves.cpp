#include "results/CsvExport.h"
#include "results/CsvSaves.h"

#include "common/SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <QScopeGuard>

#include <algorithm>
#include <sys/ioctl.h>
#include <optional>

namespace {

std::shared_ptr<ResultSpeedTableClass> TableOfLength(int n)
{
    auto t = std::make_shared<ResultSpeedTableClass>();
    for (int i = 0; i < n; ++i) {
        t->OpticalPins.append(i % 2 + 1);
        t->CaptureTimes.append(i * 1000.5);
        t->TimeDeltas.append(1000.5);
        t->IntervalSpeeds.append(i * 0.125);
        t->IntervalAccelerations.append(-i / 3.0);
        t->OverallSpeeds.append(i);
        t->OverallAccelerations.append(0.5);
    }
    return t;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray CsvOf(const ResultSpeedTableClass &table)
{
    QTemporaryDir dir;
    CsvExport::WriteCSVFile(dir.filePath("r.csv"), table);
    return ReadAll(dir.filePath("r.csv"));
}

// Where a save's outcome arrives, and on which thread.
struct Outcome
{
    QObject receiver;
    std::optional<CsvSaves::Result> result;
    QThread *thread = nullptr;
    CsvSaves::Done done()
    {
        return [this](const CsvSaves::Result &r) {
            result = r;
            thread = QThread::currentThread();
        };
    }
};

// The bytes waiting in a pipe.
int Queued(int fd)
{
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

} // namespace

class TestCsvSaves : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writtenOutcomeArrivesOnTheReceiversThread()
    {
        QTemporaryDir dir;
        CsvSaves saves;
        Outcome outcome;
        const auto table = TableOfLength(50000);
        QVERIFY(saves.Start(dir.filePath("a.csv"), table, &outcome.receiver, outcome.done()));
        QTRY_VERIFY(outcome.result.has_value());
        QCOMPARE(outcome.result->outcome, CsvSaves::Outcome::Written);
        QVERIFY(outcome.thread == QThread::currentThread());
        QCOMPARE(saves.Running(), 0);
        QVERIFY(ReadAll(dir.filePath("a.csv")) == CsvOf(*table));
    }

    // Quitting stops a save that waits on its reader at once, whether the
    // reader took some of it or nothing: the outcome is "stopped", not the
    // failure of a reader that took too long.
    void stopEndsAWriteHeldByItsReader_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<qint64>("readerTook");
        QTest::newRow("stop one, reader took nothing") << false << qint64(0);
        QTest::newRow("stop all, reader took nothing") << true << qint64(0);
        QTest::newRow("stop all, reader took some") << true << qint64(100000);
    }

    void stopEndsAWriteHeldByItsReader()
    {
        QFETCH(bool, all);
        QFETCH(qint64, readerTook);
        QTemporaryDir dir;
        const QString path = dir.filePath("pipe.csv");
        QVERIFY(SpecialFiles::MakeFifo(path));
        SpecialFiles::FifoReader holder(path, 0);
        QVERIFY(holder.isOpen());
        // A part of it, through a reader that then stays without taking more.
        const int partial = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(partial >= 0);
        const auto closePartial = qScopeGuard([partial] { ::close(partial); });

        CsvSaves saves;
        Outcome outcome;
        const auto save = saves.Start(path, TableOfLength(50000), &outcome.receiver, outcome.done());
        QVERIFY(save);
        QByteArray took;
        while (took.size() < readerTook) {
            pollfd p{partial, POLLIN, 0};
            QVERIFY2(::poll(&p, 1, 30000) > 0, "the writer sent nothing");
            char buffer[4096];
            const ssize_t n = ::read(partial, buffer, size_t(std::min<qint64>(sizeof buffer, readerTook - took.size())));
            QVERIFY2(n > 0 || errno == EAGAIN, "the writer went away");
            took.append(buffer, std::max<ssize_t>(n, 0));
        }
        QVERIFY(readerTook == 0 || took.startsWith(CsvExport::HeaderLine));
        // The pipe is full (a page taken part of counts whole): the writer
        // waits on its reader.
        const int capacity = ::fcntl(partial, F_GETPIPE_SZ);
        QVERIFY(capacity > 4096);
        QTRY_VERIFY(Queued(partial) > capacity - 4096);
        QCOMPARE(saves.Running(), 1);
        if (all)
            saves.StopAll();
        else
            saves.Stop(save);
        QCOMPARE(saves.Running(), 0);
        QTRY_VERIFY(outcome.result.has_value());
        QCOMPARE(outcome.result->outcome, CsvSaves::Outcome::Stopped);
        // Stopped while it waited, not after the wait gave up on the reader.
        QCOMPARE(outcome.result->reason, QStringLiteral("the save was stopped"));
        QCOMPARE(SpecialFiles::TypeOf(path, false), QString("named pipe"));
    }

    // Quitting during a save to a regular file leaves it whole: the old file
    // when the save was stopped, the new one when it had completed; the
    // outcome says which, and no temporary file stays behind.
    void stopLeavesARegularFileOldOrNew_data()
    {
        QTest::addColumn<int>("samples");
        QTest::newRow("small") << 10;
        QTest::newRow("several write chunks") << 100000;
    }

    void stopLeavesARegularFileOldOrNew()
    {
        QFETCH(int, samples);
        QTemporaryDir dir;
        const QString path = dir.filePath("data.csv");
        const QByteArray old = "old text\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
        }
        const auto table = TableOfLength(samples);
        for (int round = 0; round < 3; ++round) {
            CsvSaves saves;
            Outcome outcome;
            QVERIFY(saves.Start(path, table, &outcome.receiver, outcome.done()));
            saves.StopAll();
            QTRY_VERIFY(outcome.result.has_value());
            const QByteArray now = ReadAll(path);
            if (outcome.result->outcome == CsvSaves::Outcome::Stopped) {
                QCOMPARE(now, old);
            } else {
                QCOMPARE(outcome.result->outcome, CsvSaves::Outcome::Written);
                QVERIFY(now == CsvOf(*table));
                QFile file(path); // the next round starts from the old text again
                QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
            }
            QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     QStringList{"data.csv"});
        }
    }
};

QTEST_GUILESS_MAIN(TestCsvSaves)
#include "tst_csvsaves.moc"
