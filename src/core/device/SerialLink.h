#pragma once

#include "device/SerialPorts.h"
#include "device/TextLink.h"
#include "device/Utf8StreamDecoder.h"

#include <QObject>
#include <QSerialPort>

#include <optional>

// One serial connection over QSerialPort. Settings and the DTR/RTS output
// states may be set while closed and are read back at any time; the output
// states are applied right after the port opens. A port that fails while
// open (device unplugged or reset) is closed once and reported by LinkLost.
class SerialLink : public QObject, public TextLink
{
    Q_OBJECT

public:
    explicit SerialLink(QObject *parent = nullptr);
    ~SerialLink() override;

    // No device: Open() fails.
    void SetDevice(const std::optional<SerialDeviceInfo> &device);
    std::optional<SerialDeviceInfo> Device() const { return mDevice; }

    void SetBaudRate(qint32 baud);
    qint32 BaudRate() const { return mBaudRate; }
    void SetDataBits(QSerialPort::DataBits bits);
    QSerialPort::DataBits DataBits() const { return mDataBits; }
    void SetParity(QSerialPort::Parity parity);
    QSerialPort::Parity Parity() const { return mParity; }
    void SetStopBits(QSerialPort::StopBits bits);
    QSerialPort::StopBits StopBits() const { return mStopBits; }

    // The three flow-control switches. QSerialPort has no DTR/DSR flow
    // control: that switch is kept and read back, and changes nothing.
    void SetCTS(bool on);
    bool CTS() const { return mRtsCts; }
    void SetDTRFlow(bool on);
    bool DTRFlow() const { return mDtrDsr; }
    void SetXON(bool on);
    bool XON() const { return mXonXoff; }

    // Output states. The requested state is what is reported: a port without
    // modem lines (a pseudo-terminal) cannot apply them, and that is no error.
    void SetDTR(bool raised);
    bool DTR() const { return mDtr; }
    void SetRTS(bool raised);
    bool RTS() const { return mRts; }

    // Drops half-received characters and, when open, the port's buffers.
    void Reset();
    // Throws VandrelError (IOError) carrying the reason.
    void Open();
    // Closing a closed link does nothing.
    void Close();
    bool IsOpen() const;

    // All pending input as UTF-8. A character split between two reads comes
    // out whole with the second; invalid bytes become U+FFFD, the same
    // wherever the reads were cut (Utf8StreamDecoder).
    QByteArray ReadAllUtf8();

    // Writes the text as UTF-8. A closed link drops it.
    void WriteText(const QString &text) override;

signals:
    // Input is waiting; sent from an event of its own, after the port's
    // notification has returned.
    void DataReceived();
    // The open port failed and has been closed.
    void LinkLost(const QString &reason);

private:
    void ApplyFlowControl();
    void PortError(QSerialPort::SerialPortError error);
    void CloseLostPort();
    void NotifyData();

    QSerialPort mPort;
    Utf8StreamDecoder mDecoder;
    std::optional<SerialDeviceInfo> mDevice;
    qint32 mBaudRate = 9600;
    QSerialPort::DataBits mDataBits = QSerialPort::Data8;
    QSerialPort::Parity mParity = QSerialPort::NoParity;
    QSerialPort::StopBits mStopBits = QSerialPort::OneStop;
    bool mRtsCts = false;
    bool mDtrDsr = false;
    bool mXonXoff = false;
    bool mDtr = false;
    bool mRts = false;
    // Set on the first fatal error of an open port until it has been closed;
    // the port repeats that error without end until then.
    bool mFailing = false;
    bool mDataPending = false;
    QString mFailure;
};
