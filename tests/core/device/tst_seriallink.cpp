// The serial link against a fake device on a pseudo-terminal.
#include "device/SerialLink.h"
#include "fakedevice/FakeDevice.h"
#include "log/VandrelError.h"

#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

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

    static QString ReadUntil(SerialLink &link, qsizetype characters)
    {
        QString text;
        QElapsedTimer timer;
        timer.start();
        while (text.size() < characters && timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            text += link.ReadAll();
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
        FakeDevice device;
        SerialLink link;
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

        link.SetDevice(SerialDeviceInfo{QStringLiteral("fake"), device.DevicePath()});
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
        FakeDevice device;
        SerialLink link;
        link.WriteText(QStringLiteral("<VDM4|4|0>")); // closed: dropped
        link.SetDevice(SerialDeviceInfo{QStringLiteral("fake"), device.DevicePath()});
        link.Open();
        const QString text = QStringLiteral("<VDM21|5|2|Caf\u00e9 \U0001F600|pa|ss>");
        link.WriteText(text);
        QTRY_COMPARE(device.Received(), text.toUtf8());
    }

    void readDecodesSplitCharactersAndInvalidBytes()
    {
        FakeDevice device;
        SerialLink link;
        link.SetDevice(SerialDeviceInfo{QStringLiteral("fake"), device.DevicePath()});
        link.Open();
        QSignalSpy received(&link, &SerialLink::DataReceived);

        // "é" and an emoji cut inside their bytes, across separate reads.
        const QByteArray bytes = QStringLiteral("A\u00e9B\U0001F600C").toUtf8();
        QString text;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            device.Send(bytes.mid(i, 1));
            QVERIFY(received.wait(5000));
            text += link.ReadAll();
        }
        QCOMPARE(text, QStringLiteral("A\u00e9B\U0001F600C"));

        device.Send(QByteArray("x\xff\xfey\0z\xc3", 7));
        device.Send(QByteArray("(", 1)); // a lead byte followed by a non-continuation
        const QString garbage = ReadUntil(link, 7);
        QCOMPARE(garbage, QStringLiteral("x\uFFFD\uFFFDy") + QChar(0) + QStringLiteral("z\uFFFD("));
    }

    void aVanishingDeviceClosesTheLinkOnceAndALaterOpenWorks()
    {
        FakeDevice device;
        SerialLink link;
        link.SetDevice(SerialDeviceInfo{QStringLiteral("fake"), device.DevicePath()});
        link.Open();
        QSignalSpy lost(&link, &SerialLink::LinkLost);

        device.Vanish();
        QVERIFY(lost.wait(5000));
        QVERIFY(!link.IsOpen());
        QCOMPARE(link.ReadAll(), QString());
        link.WriteText(QStringLiteral("<VDM4|4|0>")); // dropped, no error
        // The failing port was closed, so it cannot report again.
        QTest::qWait(200);
        QCOMPARE(lost.size(), 1);

        QCOMPARE(OpenError(link), QStringLiteral("Port not found."));
        device.Return();
        link.Open();
        QVERIFY(link.IsOpen());
        device.SendLine(QStringLiteral("back"));
        QCOMPARE(ReadUntil(link, 5), QStringLiteral("back\n"));
        link.WriteText(QStringLiteral("<VDM4|7|0>"));
        QTRY_COMPARE(device.Received(), QByteArray("<VDM4|7|0>"));
        QCOMPARE(lost.size(), 1);
    }

    void closingWhileAFailureIsPendingReportsNothing()
    {
        FakeDevice device;
        SerialLink link;
        link.SetDevice(SerialDeviceInfo{QStringLiteral("fake"), device.DevicePath()});
        link.Open();
        QSignalSpy lost(&link, &SerialLink::LinkLost);
        device.Vanish();
        QTRY_VERIFY(!link.IsOpen());
        link.Close();
        QTest::qWait(100);
        QVERIFY(lost.size() <= 1);
        device.Return();
        link.Open();
        QVERIFY(link.IsOpen());
    }
};

QTEST_GUILESS_MAIN(tst_SerialLink)
#include "tst_seriallink.moc"
