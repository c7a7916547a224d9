#include "files/CheckedSaveFile.h"

#include "common/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestCheckedSaveFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A save over an existing file on a disk that cannot take the new bytes.
    void failedSaveLeavesOldFile_data()
    {
        QTest::addColumn<bool>("buffered");
        QTest::addColumn<qint64>("leaveFree");
        QTest::addColumn<int>("size");
        // Qt keeps small writes in its buffer: only the flush before the commit fails.
        QTest::newRow("buffered tail, full disk") << true << qint64(0) << 100;
        QTest::newRow("unbuffered, full disk") << false << qint64(0) << 100;
        // The first write goes out in part; the rest is refused.
        QTest::newRow("unbuffered, some room") << false << qint64(8192) << 20000;
    }

    void failedSaveLeavesOldFile()
    {
        QFETCH(bool, buffered);
        QFETCH(qint64, leaveFree);
        QFETCH(int, size);
        SmallTmpfs disk;
        if (!disk.mounted())
            QSKIP(qPrintable(disk.reason()));
        const QString path = disk.filePath("data");
        const QByteArray old = "old content\n";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
        }
        QVERIFY(disk.fill(leaveFree));

        {
            QSaveFile file(path);
            QVERIFY(buffered ? file.open(QIODevice::WriteOnly) : CheckedSaveFile::Open(file));
            const bool saved = CheckedSaveFile::WriteAll(file, QByteArray(size, 'n')) && CheckedSaveFile::Commit(file);
            QVERIFY(!saved);
            QVERIFY2(file.errorString().contains("No space left on device"), qPrintable(file.errorString()));
        }
        // The temporary file is gone with the QSaveFile.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"data", "filler"}));

        QFile back(path);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), old);
    }
};

QTEST_GUILESS_MAIN(TestCheckedSaveFile)
#include "tst_checkedsavefile.moc"
