// The serial link against a fake device on a pseudo-terminal.
#include "device/LineFramer.h"
#include "device/SerialLink.h"
#include "fakedevice/FakeDevice.h"
#include "log/VandrelError.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

namespace {
// A link set to a fresh fake device, not yet open.
struct FakeLink
{
    FakeLink() { link.SetDevice(SerialDeviceInfo{QStringLiteral("fake"), device.DevicePath()}); }
    FakeDevice device;
    SerialLink link;
};
} // namespace

class tst_SerialLink : public QObject
{
    Q_OBJECT

private:
    static QString OpenError(SerialLink &link)
    {
        try {
            link.Open();
        } catch (const VandrelError &e) {
            return e.message();
        }
        return {};
    }

    // Sends the pieces one after the other, each read before the next goes out, and
    // returns the console lines framed from what the link decoded.
    static QStringList LinesFromReads(FakeDevice &device, SerialLink &link, const QList<QByteArray> &pieces)
    {
        QStringList lines;
        LineFramer framer([&](const QString &line) { lines << line; }, [&](QByteArrayView json) { lines << QString::fromUtf8(json); },
                          [&](std::vector<std::exception_ptr>) { lines << QStringLiteral("(error)"); });
        QSignalSpy received(&link, &SerialLink::DataReceived);
        for (const QByteArray &piece : pieces) {
            const int before = received.size();
            device.Send(piece);
            if (!QTest::qWaitFor([&] { return received.size() > before; }, 5000))
                return {QStringLiteral("(no read)")};
            framer.Receive(link.ReadAllUtf8());
        }
        return lines;
    }

    static QString ReadUntil(SerialLink &link, qsizetype characters)
    {
        QString text;
        QElapsedTimer timer;
        timer.start();
        while (text.size() < characters && timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            text += QString::fromUtf8(link.ReadAllUtf8());
        }
        return text;
    }

private slots:
    void openFailuresCarryTheirMessage()
    {
        SerialLink link;
        QCOMPARE(OpenError(link), QStringLiteral("No Serial Device has been assigned."));
        QVERIFY(!link.IsOpen());

        link.SetDevice(SerialDeviceInfo{QStringLiteral("gone"), QStringLiteral("/dev/vandrel-no-such-port")});
        QCOMPARE(OpenError(link), QStringLiteral("Port not found."));
        QVERIFY(!link.IsOpen());

        QTemporaryFile file;
        QVERIFY(file.open());
        link.SetDevice(SerialDeviceInfo{QStringLiteral("file"), file.fileName()});
        QCOMPARE(OpenError(link), QStringLiteral("Invalid options."));
        QVERIFY(!link.IsOpen());

        // A port that another link holds is locked.
        FakeDevice device;
        SerialLink first, second;
        const SerialDeviceInfo info{QStringLiteral("fake"), device.DevicePath()};
        first.SetDevice(info);
        second.SetDevice(info);
        first.Open();
        QCOMPARE(OpenError(second), QStringLiteral("Access denied."));
        QVERIFY(first.IsOpen());
        QVERIFY(!second.IsOpen());
    }

    void lineStatesAreKeptWhileClosedAndSurviveAPortWithoutModemLines()
    {
        FakeLink f;
        SerialLink &link = f.link;
        QVERIFY(!link.DTR());
        QVERIFY(!link.RTS());
        link.SetDTR(true);
        QVERIFY(link.DTR());
        QVERIFY(!link.RTS());
        link.SetRTS(true);
        link.SetBaudRate(115200);
        link.SetDataBits(QSerialPort::Data8);
        link.SetCTS(false);
        link.SetDTRFlow(false);
        link.SetXON(false);
        QCOMPARE(link.BaudRate(), 115200);
        QVERIFY(!link.CTS() && !link.DTRFlow() && !link.XON());

        link.Reset();
        link.Open(); // the terminal refuses DTR and RTS; that must not fail the open
        QVERIFY(link.IsOpen());
        QVERIFY(link.DTR());
        QVERIFY(link.RTS());
        link.SetRTS(false);
        QVERIFY(!link.RTS());
        QVERIFY(link.IsOpen());

        link.Close();
        link.Close(); // closing a closed link does nothing
        QVERIFY(!link.IsOpen());
        QVERIFY(link.DTR());
    }

    void writesExactBytesAndDropsThemWhileClosed()
    {
        FakeLink f;
        f.link.WriteText(QStringLiteral("<VDM4|4|0>")); // closed: dropped
        f.link.Open();
        const QString text = QStringLiteral("<VDM21|5|2|Caf\u00e9 \U0001F600|pa|ss>");
        f.link.WriteText(text);
        QTRY_COMPARE(f.device.Received(), text.toUtf8());
    }

    void readDecodesSplitCharactersAndInvalidBytes()
    {
        FakeLink f;
        FakeDevice &device = f.device;
        SerialLink &link = f.link;
        link.Open();
        QSignalSpy received(&link, &SerialLink::DataReceived);

        // "é" and an emoji cut inside their bytes, across separate reads.
        const QByteArray bytes = QStringLiteral("A\u00e9B\U0001F600C").toUtf8();
        QString text;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            device.Send(bytes.mid(i, 1));
            QVERIFY(received.wait(5000));
            text += QString::fromUtf8(link.ReadAllUtf8());
        }
        QCOMPARE(text, QStringLiteral("A\u00e9B\U0001F600C"));

        device.Send(QByteArray("x\xff\xfey\0z\xc3", 7));
        device.Send(QByteArray("(", 1)); // a lead byte followed by a non-continuation
        const QString garbage = ReadUntil(link, 7);
        QCOMPARE(garbage, QStringLiteral("x\uFFFD\uFFFDy") + QChar(0) + QStringLiteral("z\uFFFD("));
    }

    // A character cut by a read boundary comes out as the same text as in one read: a cut
    // sequence that the next byte cannot continue is one U+FFFD, and that byte (a line
    // feed too) counts afresh.
    void everyReadBoundaryGivesTheLinesOfOneRead()
    {
        const QByteArray stream = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n"
                                  "noise \xE2\x82\n"
                                  "<VDM_JSON>{\"a\":1}\n"
                                  "\x80\xBF stray \xC3\n"
                                  "\xF0\x9F\x98\n"
                                  "\xEF\xBB\xBF" "bom \xED\xA0\x80 \xE0\x80\n"
                                  "\xF4\x8F\xBF\xBF\xF4\x90\n";
        const QStringList expected{QStringLiteral("caf\u00e9 \u20ac \U0001F600"),
                                   QStringLiteral("noise \uFFFD"),
                                   QStringLiteral("{\"a\":1}"),
                                   QStringLiteral("\uFFFD\uFFFD stray \uFFFD"),
                                   QStringLiteral("\uFFFD"),
                                   QStringLiteral("\uFEFFbom \uFFFD\uFFFD\uFFFD \uFFFD\uFFFD"),
                                   QStringLiteral("\U0010FFFF\uFFFD\uFFFD")};

        FakeDevice device;
        SerialLink link;
        link.SetDevice(SerialDeviceInfo{QStringLiteral("fake"), device.DevicePath()});
        link.Open();
        QCOMPARE(LinesFromReads(device, link, {stream}), expected);

        for (qsizetype split = 1; split < stream.size(); ++split) {
            const QStringList lines = LinesFromReads(device, link, {stream.left(split), stream.mid(split)});
            if (lines != expected)
                QFAIL(qPrintable(QStringLiteral("split after byte %1: %2").arg(split).arg(lines.join(u'|'))));
        }

        QList<QByteArray> bytes;
        for (char c : stream)
            bytes << QByteArray(1, c);
        QCOMPARE(LinesFromReads(device, link, bytes), expected);
    }

    void aVanishingDeviceClosesTheLinkOnceAndALaterOpenWorks()
    {
        FakeLink f;
        FakeDevice &device = f.device;
        SerialLink &link = f.link;
        link.Open();
        QSignalSpy lost(&link, &SerialLink::LinkLost);

        device.Vanish();
        QVERIFY(lost.wait(5000));
        QVERIFY(!link.IsOpen());
        QCOMPARE(link.ReadAllUtf8(), QByteArray());
        link.WriteText(QStringLiteral("<VDM4|4|0>")); // dropped, no error

        QCOMPARE(OpenError(link), QStringLiteral("Port not found."));
        device.Return();
        link.Open();
        QVERIFY(link.IsOpen());
        device.SendLine(QStringLiteral("back"));
        QCOMPARE(ReadUntil(link, 5), QStringLiteral("back\n"));
        link.WriteText(QStringLiteral("<VDM4|7|0>"));
        QTRY_COMPARE(device.Received(), QByteArray("<VDM4|7|0>"));
        // The failing port was closed, so it did not report again.
        QCOMPARE(lost.size(), 1);
    }

    void closingWhileAFailureIsPendingReportsNothing()
    {
        FakeLink f;
        SerialLink &link = f.link;
        link.Open();
        QSignalSpy lost(&link, &SerialLink::LinkLost);
        f.device.Vanish();
        // One pass of the event loop at a time: the pass in which the link sees the failure
        // only schedules the close and the report.
        QDeadlineTimer deadline(10000);
        while (link.IsOpen() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QVERIFY(!link.IsOpen());
        QCOMPARE(lost.size(), 0);
        link.Close();
        // Delivers what the failure scheduled on the link.
        QCoreApplication::sendPostedEvents(&link, QEvent::MetaCall);
        QCOMPARE(lost.size(), 0);
        f.device.Return();
        link.Open();
        QVERIFY(link.IsOpen());
    }
};

QTEST_GUILESS_MAIN(tst_SerialLink)
#include "tst_seriallink.moc"
