/*
 * Tests CsvExport::WriteCSVFile and CsvExport::AppendSampleLine: the exact bytes of the worked
 * example, how numbers are written, how rows follow OpticalPins, and that a second save replaces a
 * file completely. Most failures are checked to leave the earlier file byte for byte and nothing
 * else in its folder: a short series, a path that cannot be opened, a file-size limit and a full
 * tmpfs. Targets that are not regular files (named pipes, a character device, and links to them)
 * are written through as streams, and each path keeps its type. TableOfLength builds a table of
 * predictable values, and SamplesForMoreThan uses AppendSampleLine to size a table just past a
 * byte count.
 */
#include "results/CaptureDecoder.h"
#include "results/CsvExport.h"
#include "text/LineEnding.h"
#include "log/VandrelError.h"

#include "CaptureSamples.h"
#include "common/FullDisk.h"
#include "common/SpecialFiles.h"
#include "common/FakeTraceWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // "<missing>" marks a file that cannot be opened, so a test can tell that apart from an empty
    // file.
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

QByteArray Lines(const QList<QByteArray> &lines)
{
    QByteArray text;
    // Every line, the last one included, ends with the platform line ending, as in the written
    // file.
    for (const QByteArray &line : lines)
        text += line + kPlatformLineEnding;
    return text;
}

ResultSpeedTableClass TableOfLength(int n)
{
    ResultSpeedTableClass t;
    for (int i = 0; i < n; ++i) {
        // Row i gets predictable values. For example, row 1 gives pin 2, time 1000.5, delta
        // 1000.5, interval speed .125, interval acceleration -1/3 (written "-.333"), overall speed
        // 1 and overall acceleration .5.
        t.OpticalPins.append(i % 2 + 1);
        t.CaptureTimes.append(i * 1000.5);
        t.TimeDeltas.append(1000.5);
        t.IntervalSpeeds.append(i * 0.125);
        t.IntervalAccelerations.append(-i / 3.0);
        t.OverallSpeeds.append(i);
        t.OverallAccelerations.append(0.5);
    }
    return t;
}

// A copy of the export's own header, for building expected files.
const QByteArray kHeader = CsvExport::HeaderLine;

// The smallest table whose file is longer than `bytes`.
int SamplesForMoreThan(qint64 bytes)
{
    const ResultSpeedTableClass big = TableOfLength(100000);
    // Starts with the header line and its ending, then adds sample lines until the total is larger
    // than bytes. For example, bytes = 0 returns 0, because the header alone is already larger.
    qint64 size = kHeader.size() + qstrlen(kPlatformLineEnding);
    int n = 0;
    while (size <= bytes) {
        QByteArray line;
        CsvExport::AppendSampleLine(line, big, n++);
        size += line.size() + qstrlen(kPlatformLineEnding);
    }
    return n;
}

} // namespace

class TestCsvExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesWorkedExample()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Vandrel Data.csv");
        // The four-sample worked example must produce exactly these bytes.
        const ResultSpeedTablePtr table = DecodeCaptureDataset(Json(WorkedExample())).table;
        QCOMPARE(CsvExport::WriteCSVFile(path, *table), CsvExport::WriteResult::Written);
        QCOMPARE(ReadAll(path), Lines({"OpticalPin, CaptureTime, Time Delta, IntervalSpeed, IntervalAcceleration, "
                                       "Overall Speed, Overall Acceleration",
                                       "1, 0, 0, 0, 0, 0, 0", "2, 1000, 1000, 5, 0, 5, 0",
                                       "1, 3000, 2000, 7, 10000, 6, 5000", "2, 4000, 1000, 7.5, 5000, 6.5, 5000"}));
    }

    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("text");
        // Values are rounded to three decimals (3.14159 gives "3.142"), a leading zero is dropped
        // (".25", "-.5"), a value that rounds to zero prints "0" without a sign, and large values
        // are written without an exponent.
        QTest::newRow("3") << 3.0 << QByteArray("3");
        QTest::newRow("1000000") << 1000000.0 << QByteArray("1000000");
        QTest::newRow("7.5") << 7.5 << QByteArray("7.5");
        QTest::newRow("3.14159") << 3.14159 << QByteArray("3.142");
        QTest::newRow("1234567.891") << 1234567.891 << QByteArray("1234567.891");
        QTest::newRow("-2.5") << -2.5 << QByteArray("-2.5");
        QTest::newRow("0.25") << 0.25 << QByteArray(".25");
        QTest::newRow("-0.5") << -0.5 << QByteArray("-.5");
        QTest::newRow("0") << 0.0 << QByteArray("0");
        QTest::newRow("-0") << -0.0 << QByteArray("0");
        QTest::newRow("-0.0001") << -0.0001 << QByteArray("0");
        QTest::newRow("100000.00000000001") << 100000.00000000001 << QByteArray("100000");
        QTest::newRow("1e20") << 1e20 << QByteArray("100000000000000000000");
    }

    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, text);
        ResultSpeedTableClass t;
        // The same value goes into all seven columns, so every column must format it the same way.
        for (QVector<double> *s : {&t.OpticalPins, &t.CaptureTimes, &t.TimeDeltas, &t.IntervalSpeeds,
                                   &t.IntervalAccelerations, &t.OverallSpeeds, &t.OverallAccelerations})
            s->append(value);
        QByteArray line;
        CsvExport::AppendSampleLine(line, t, 0);
        // AppendSampleLine adds no line ending: the expected text is just the seven values joined
        // by ", ".
        QCOMPARE(line, QList<QByteArray>(7, text).join(", "));
    }

    void linesFollowOpticalPins()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("pins.csv");
        const ResultSpeedTablePtr nullPins =
            DecodeCaptureDataset(Json(With(WorkedExample(), "OpticalPin", QJsonValue::Null))).table;
        QCOMPARE(CsvExport::WriteCSVFile(path, *nullPins), CsvExport::WriteResult::Written);
        QCOMPARE(ReadAll(path), Lines({kHeader}));

        ResultSpeedTableClass twoPins = TableOfLength(5);
        // The other series keep five values but only two rows are written: the number of rows
        // follows OpticalPins.
        twoPins.OpticalPins.resize(2);
        QCOMPARE(CsvExport::WriteCSVFile(path, twoPins), CsvExport::WriteResult::Written);
        QCOMPARE(ReadAll(path), Lines({kHeader, "1, 0, 1000.5, 0, 0, 0, .5", "2, 1000.5, 1000.5, .125, -.333, 1, .5"}));
    }

    void savingAgainReplacesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("again.csv");
        QCOMPARE(CsvExport::WriteCSVFile(path, TableOfLength(1000)), CsvExport::WriteResult::Written);
        // The one-row file replaces the 1000-row file completely, with no old rows left at the
        // end.
        QCOMPARE(CsvExport::WriteCSVFile(path, TableOfLength(1)), CsvExport::WriteResult::Written);
        QCOMPARE(ReadAll(path), Lines({kHeader, "1, 0, 1000.5, 0, 0, 0, .5"}));
        // No temporary or backup file is left beside the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"again.csv"});
    }

    void largeTableCrossesBufferChunks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("large.csv");
        const int n = 200000;
        QCOMPARE(CsvExport::WriteCSVFile(path, TableOfLength(n)), CsvExport::WriteResult::Written);
        const QByteArray text = ReadAll(path);
        // 2 << 20 is 2 MiB, large enough to need more than one buffer chunk.
        QVERIFY(text.size() > 2 << 20);
        // One ending for each row plus one for the header.
        QCOMPARE(text.count(kPlatformLineEnding), n + 1);
        QByteArray last;
        CsvExport::AppendSampleLine(last, TableOfLength(n), n - 1);
        QVERIFY(text.endsWith(kPlatformLineEnding + last + kPlatformLineEnding));
        // Row 199999: odd index, so pin 2; 199999 × 1000.5 = 200098999.5; 199999 × 0.125 =
        // 24999.875; -199999/3 rounds to -66666.333.
        QCOMPARE(last, QByteArray("2, 200098999.5, 1000.5, 24999.875, -66666.333, 199999, .5"));
    }

    void shortSeriesLeavesOldFile_data()
    {
        QTest::addColumn<int>("series");
        const char *names[] = {"CaptureTimes", "TimeDeltas", "IntervalSpeeds", "IntervalAccelerations",
                               "OverallSpeeds", "OverallAccelerations"};
        // One row for each series other than OpticalPins, tagged with its name.
        for (int i = 0; i < 6; ++i)
            QTest::newRow(names[i]) << i;
    }

    void shortSeriesLeavesOldFile()
    {
        QFETCH(int, series);
        QTemporaryDir dir;
        const QString path = dir.filePath("short.csv");
        QCOMPARE(CsvExport::WriteCSVFile(path, TableOfLength(3)), CsvExport::WriteResult::Written);
        const QByteArray old = ReadAll(path);

        ResultSpeedTableClass t = TableOfLength(4);
        QVector<double> *const all[] = {&t.CaptureTimes, &t.TimeDeltas, &t.IntervalSpeeds,
                                        &t.IntervalAccelerations, &t.OverallSpeeds, &t.OverallAccelerations};
        // The chosen series now has 3 values against 4 pins, so row 3 (counting from 0) is out of
        // range.
        all[series]->removeLast();
        try {
            CsvExport::WriteCSVFile(path, t);
            QFAIL("a short series was written");
        } catch (const VandrelError &e) {
            QCOMPARE(e.number(), qint64(VandrelError::OutOfBounds));
            // The error must name the series (the data tag) and the row.
            QVERIFY2(e.message().contains(QTest::currentDataTag()) && e.message().contains("row 3"),
                     qPrintable(e.message()));
        }
        // The earlier three-row file is left unchanged.
        QCOMPARE(ReadAll(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"short.csv"});
    }

    // What the user picks may be a pipe or a device, or a link to one: the text
    // goes into it as into any stream, and the path stays what it was.
    void writesIntoWhatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("viaLink");
        QTest::newRow("named pipe") << QString("named pipe") << false;
        QTest::newRow("symlink to a named pipe") << QString("named pipe") << true;
        QTest::newRow("null device") << QString("character device") << false;
        QTest::newRow("symlink to a null device") << QString("character device") << true;
        QTest::newRow("symlink to a regular file") << QString("regular file") << true;
    }

    void writesIntoWhatIsNotARegularFile()
    {
        QFETCH(QString, type);
        QFETCH(bool, viaLink);
        QTemporaryDir dir;
        const QString target = dir.filePath("target");
        const bool pipe = type == "named pipe";
        if (pipe) {
            QVERIFY(SpecialFiles::MakeFifo(target));
        } else if (type == "character device") {
            // A node of our own: a mistake here must never reach the system's /dev/null.
            const QString refused = SpecialFiles::MakeCharDevice(target, 1, 3);
            // MakeCharDevice returns a reason when it cannot make the node and an empty string
            // when it did.
            if (!refused.isEmpty())
                QSKIP(qPrintable(refused));
        } else {
            QFile old(target);
            // A regular file with old text; the write through the link must replace it.
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old text") == 8);
        }
        const QString path = viaLink ? dir.filePath("data.csv") : target;
        if (viaLink)
            QVERIFY(QFile::link(target, path));

        // Larger than a pipe's buffer, so the reader has to take part before the rest fits.
        const ResultSpeedTableClass table = TableOfLength(20000);
        QTemporaryDir reference;
        // The expected bytes come from a write to a plain file in a separate folder.
        QCOMPARE(CsvExport::WriteCSVFile(reference.filePath("r.csv"), table), CsvExport::WriteResult::Written);
        const QByteArray expected = ReadAll(reference.filePath("r.csv"));
        QVERIFY(expected.size() > 256 * 1024);

        std::unique_ptr<SpecialFiles::FifoReader> reader;
        // The reader is opened before the write, so the write finds a program reading the pipe.
        if (pipe) {
            reader = std::make_unique<SpecialFiles::FifoReader>(target);
            QVERIFY(reader->isOpen());
        }
        const CsvExport::WriteResult result = CsvExport::WriteCSVFile(path, table);
        const QByteArray received = reader ? reader->finish() : QByteArray();

        // Checked without following links: the target keeps its type, and a link still points at
        // the same target, so the path was written through and not replaced by a new file.
        QCOMPARE(SpecialFiles::TypeOf(target, false), type);
        if (viaLink) {
            QCOMPARE(SpecialFiles::TypeOf(path, false), QString("symlink"));
            QCOMPARE(QFileInfo(path).symLinkTarget(), target);
        }
        QCOMPARE(result, CsvExport::WriteResult::Written);
        if (pipe) {
            QVERIFY(reader->sawEnd());
            QCOMPARE(received.size(), expected.size());
            QVERIFY(received == expected);
        } else if (type == "regular file") {
            QCOMPARE(ReadAll(target).size(), expected.size());
            QVERIFY(ReadAll(target) == expected);
        }
        QStringList names{"target"};
        if (viaLink)
            names.prepend("data.csv");
        // Nothing but the target, and the link if any, is left in the folder, hidden and system
        // entries included.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 names);
    }

    // A pipe that nobody reads, or whose reader stops, must neither hang the
    // window nor end the program: the save fails with the reason.
    void pipeFailures_data()
    {
        QTest::addColumn<bool>("reader");
        QTest::addColumn<qint64>("readerTakes");
        QTest::addColumn<bool>("opens"); // false: the file cannot be created, with the reason traced
        QTest::addColumn<QString>("reason");
        // A readerTakes of -1 means no reader is opened. In that case the open fails and the
        // reason goes to the trace instead of being thrown.
        QTest::newRow("nobody reads") << false << qint64(-1) << false << QString("no program is reading");
        QTest::newRow("reader goes away") << true << qint64(1000) << true << QString("Broken pipe");
        QTest::newRow("reader takes nothing") << true << qint64(0) << true << QString("took no data");
    }

    void pipeFailures()
    {
        QFETCH(bool, reader);
        QFETCH(qint64, readerTakes);
        QFETCH(bool, opens);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("pipe.csv");
        QVERIFY(SpecialFiles::MakeFifo(path));
        std::unique_ptr<SpecialFiles::FifoReader> far;
        if (reader) {
            // readerTakes is the number of bytes this reader takes before it stops: 1000 then
            // gone, or 0 while staying open.
            far = std::make_unique<SpecialFiles::FifoReader>(path, readerTakes);
            QVERIFY(far->isOpen());
        }

        TraceCapture trace;
        bool created = false;
        QString message;
        try {
            // created is true only when the result is Written; an IOError leaves it false and
            // keeps the message.
            created = CsvExport::WriteCSVFile(path, TableOfLength(20000)) == CsvExport::WriteResult::Written;
        } catch (const VandrelError &e) {
            QCOMPARE(e.number(), qint64(VandrelError::IOError));
            message = e.message();
        }
        // Ends the reader before the checks below look at the pipe.
        if (far)
            far->finish();
        QCOMPARE(SpecialFiles::TypeOf(path, false), QString("named pipe"));
        QVERIFY(!created);
        // When the pipe could be opened, the thrown message names the path and the reason;
        // otherwise nothing is thrown and the trace names both.
        if (opens) {
            QVERIFY2(message.contains(path) && message.contains(reason), qPrintable("the error: " + message));
        } else {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QVERIFY2(trace.text().contains(path) && trace.text().contains(reason), qPrintable("the trace: " + trace.text()));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"pipe.csv"});
    }

    // Runs once after all the tests in this class.
    void cleanupTestCase()
    {
        // Nothing above may have reached the system's own devices.
        QCOMPARE(SpecialFiles::TypeOf("/dev/null", false), QString("character device"));
    }

    void cannotCreate_data()
    {
        QTest::addColumn<QString>("relativePath");
        // Each path fails to open: a missing folder, an existing folder, a path below a regular
        // file, and an empty path.
        QTest::newRow("missing folder") << "no such folder/data.csv";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("below a file") << "file.csv/data.csv";
        QTest::newRow("empty name") << "";
    }

    void cannotCreate()
    {
        QFETCH(QString, relativePath);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QFile existing(dir.filePath("file.csv"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old");
        existing.close();
        // The empty row passes a null QString rather than the folder's path.
        const QString path = relativePath.isEmpty() ? QString() : dir.filePath(relativePath);
        // An open failure returns CannotCreate instead of throwing.
        QCOMPARE(CsvExport::WriteCSVFile(path, TableOfLength(3)), CsvExport::WriteResult::CannotCreate);
        // The folder, its subfolder and file.csv are left as they were.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"file.csv", "folder"}));
        QVERIFY(QDir(dir.filePath("folder")).isEmpty());
        QCOMPARE(ReadAll(dir.filePath("file.csv")), QByteArray("old"));
    }

    void writeFailureLeavesOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("full.csv");
        QCOMPARE(CsvExport::WriteCSVFile(path, TableOfLength(3)), CsvExport::WriteResult::Written);
        const QByteArray old = ReadAll(path);

        // A file-size limit makes the disk "full" after 64 KB.
        rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending
        // the process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Writes past 64 KiB now fail, and TableOfLength(100000) is far larger than that.
        small.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        bool threw = false;
        QString message;
        try {
            CsvExport::WriteCSVFile(path, TableOfLength(100000));
        } catch (const VandrelError &e) {
            threw = e.number() == VandrelError::IOError;
            message = e.message();
        }
        // The limit and handler are restored before any check, so a failing check cannot leave
        // them in place.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY2(threw, qPrintable(message));
        QVERIFY2(message.contains(path), qPrintable(message));
        // The earlier three-row file stays intact, and no other file is left.
        QCOMPARE(ReadAll(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"full.csv"});
    }

    void fullDiskLeavesOldFile_data()
    {
        QTest::addColumn<QByteArray>("diskSize");
        QTest::addColumn<qint64>("leaveFree");
        QTest::addColumn<int>("samples");
        // A leaveFree of -1 leaves the disk unfilled; the 50000-sample row is simply larger than
        // the disk.
        QTest::newRow("small capture, full disk") << QByteArray("1m") << qint64(0) << 3;
        // The first megabyte fits and goes out; the last lines do not.
        QTest::newRow("capture a little larger than the free space")
            << QByteArray("2m") << qint64((1 << 20) + 4096) << SamplesForMoreThan((1 << 20) + 12 * 1024);
        QTest::newRow("capture twice the size of the disk") << QByteArray("1m") << qint64(-1) << 50000;
    }

    void fullDiskLeavesOldFile()
    {
        QFETCH(QByteArray, diskSize);
        QFETCH(qint64, leaveFree);
        QFETCH(int, samples);
        SmallTmpfs disk(diskSize.constData());
        // Mounting a small tmpfs may not be allowed; the test is skipped with the reason.
        if (!disk.mounted())
            QSKIP(qPrintable(disk.reason()));
        const QString path = disk.filePath("Vandrel Data.csv");
        QCOMPARE(CsvExport::WriteCSVFile(path, TableOfLength(3)), CsvExport::WriteResult::Written);
        const QByteArray old = ReadAll(path);
        // fill writes a file named "filler" that leaves leaveFree bytes free; it is removed from
        // the listing below.
        if (leaveFree >= 0)
            QVERIFY(disk.fill(leaveFree));

        QString error;
        try {
            CsvExport::WriteCSVFile(path, TableOfLength(samples));
        } catch (const VandrelError &e) {
            if (e.number() == VandrelError::IOError)
                error = e.message();
        }
        // Running out of space partway through leaves the earlier file as it was, and the error
        // names the path and the system's reason.
        QCOMPARE(ReadAll(path), old);
        QVERIFY2(error.contains(path) && error.contains("No space left on device"),
                 qPrintable("the error: " + error));
        QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        left.removeOne("filler");
        QCOMPARE(left, QStringList{"Vandrel Data.csv"});
    }
};

// No event loop is needed beyond a QCoreApplication, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
