/*
 * Wraps a QSerialPort and keeps every setting, including the DTR and RTS output states, in a
 * member so it can be read back and applied again; Open() pushes the remembered output states once
 * the port is open. Input reaches listeners in two hops: readyRead queues NotifyData, which emits
 * DataReceived, and ReadAllUtf8 then passes the bytes through the decoder. A read, write or
 * resource error sets mFailing, which turns reads, writes and line changes into no-ops until the
 * queued CloseLostPort closes the port and emits LinkLost. Open and Close both clear mFailing, and
 * Open resets the decoder so no half character outlives a session.
 */
#include "device/SerialLink.h"

#include "log/VandrelError.h"

SerialLink::SerialLink(QObject *parent) : QObject(parent)
{
    // The port object exists from construction and takes the member defaults now, so an Open with
    // no setter calls still runs at 9600 baud, 8 data bits, no parity, one stop bit.
    mPort.setBaudRate(mBaudRate);
    mPort.setDataBits(mDataBits);
    mPort.setParity(mParity);
    mPort.setStopBits(mStopBits);
    ApplyFlowControl();
    // Receivers may throw (a dataset that fails to decode): they run from an
    // event of their own, never inside the port's notification.
    connect(&mPort, &QSerialPort::readyRead, this, [this] {
        // mDataPending merges a burst of readyRead signals into one queued NotifyData; NotifyData
        // clears it before emitting.
        if (mDataPending || mFailing)
            return;
        mDataPending = true;
        QMetaObject::invokeMethod(this, &SerialLink::NotifyData, Qt::QueuedConnection);
    });
    connect(&mPort, &QSerialPort::errorOccurred, this, &SerialLink::PortError);
}

SerialLink::~SerialLink()
{
    // Disconnecting first means no signal raised by the close reaches this object's handlers.
    disconnect(&mPort, nullptr, this, nullptr);
    mPort.close();
}

void SerialLink::SetDevice(const std::optional<SerialDeviceInfo> &device)
{
    mDevice = device;
}

void SerialLink::SetBaudRate(qint32 baud)
{
    mBaudRate = baud;
    mPort.setBaudRate(baud);
}

void SerialLink::SetDataBits(QSerialPort::DataBits bits)
{
    mDataBits = bits;
    mPort.setDataBits(bits);
}

void SerialLink::SetParity(QSerialPort::Parity parity)
{
    mParity = parity;
    mPort.setParity(parity);
}

void SerialLink::SetStopBits(QSerialPort::StopBits bits)
{
    mStopBits = bits;
    mPort.setStopBits(bits);
}

void SerialLink::SetCTS(bool on)
{
    mRtsCts = on;
    ApplyFlowControl();
}

void SerialLink::SetDTRFlow(bool on)
{
    mDtrDsr = on;
}

void SerialLink::SetXON(bool on)
{
    mXonXoff = on;
    ApplyFlowControl();
}

void SerialLink::ApplyFlowControl()
{
    // QSerialPort takes one mode; software handshake wins when both are on.
    mPort.setFlowControl(mXonXoff  ? QSerialPort::SoftwareControl
                         : mRtsCts ? QSerialPort::HardwareControl
                                   : QSerialPort::NoFlowControl);
}

void SerialLink::SetDTR(bool raised)
{
    mDtr = raised;
    // While closed or failing only the requested state is kept; Open applies it later, and
    // clearError drops any error left by a port without modem lines.
    if (mPort.isOpen() && !mFailing) {
        mPort.setDataTerminalReady(raised);
        mPort.clearError();
    }
}

void SerialLink::SetRTS(bool raised)
{
    mRts = raised;
    if (mPort.isOpen() && !mFailing) {
        mPort.setRequestToSend(raised);
        mPort.clearError();
    }
}

void SerialLink::Reset()
{
    mDecoder.Reset();
    if (mPort.isOpen() && !mFailing)
        mPort.clear();
}

void SerialLink::Open()
{
    if (!mDevice)
        throw VandrelError(VandrelError::IOError, QStringLiteral("No Serial Device has been assigned."));
    // Reopening goes through Close, which also ends any failure state.
    if (mPort.isOpen())
        Close();
    mPort.setPortName(mDevice->location);
    mPort.clearError();
    if (!mPort.open(QIODevice::ReadWrite)) {
        QString message;
        // The common failures get short fixed texts; any other error uses the port's own message.
        switch (mPort.error()) {
        case QSerialPort::PermissionError: message = QStringLiteral("Access denied."); break;
        case QSerialPort::DeviceNotFoundError: message = QStringLiteral("Port not found."); break;
        case QSerialPort::UnsupportedOperationError: message = QStringLiteral("Invalid options."); break;
        default: message = mPort.errorString(); break;
        }
        mPort.clearError();
        throw VandrelError(VandrelError::IOError, message);
    }
    // A fresh open ends an earlier failure, and the decoder drops bytes held from the previous
    // session.
    mFailing = false;
    mDecoder.Reset();
    // A pseudo-terminal has no modem lines; the port stays usable.
    mPort.setDataTerminalReady(mDtr);
    mPort.setRequestToSend(mRts);
    mPort.clearError();
}

void SerialLink::Close()
{
    mFailing = false;
    if (mPort.isOpen())
        mPort.close();
    mPort.clearError();
}

bool SerialLink::IsOpen() const
{
    return mPort.isOpen() && !mFailing;
}

QByteArray SerialLink::ReadAllUtf8()
{
    if (!mPort.isOpen() || mFailing)
        return {};
    return mDecoder.Repair(mPort.readAll());
}

void SerialLink::WriteText(const QString &text)
{
    if (!mPort.isOpen() || mFailing)
        return;
    const QByteArray bytes = text.toUtf8();
    // A short write counts as failure: the whole UTF-8 text must be accepted in one call,
    // otherwise VandrelError is thrown.
    if (mPort.write(bytes) != bytes.size())
        throw VandrelError(VandrelError::IOError, mPort.errorString());
}

void SerialLink::PortError(QSerialPort::SerialPortError error)
{
    if (mFailing || !mPort.isOpen())
        return;
    // Only these three errors start the failure path; every other error code is ignored.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError
        && error != QSerialPort::WriteError)
        return;
    // Closing from inside the port's own notification is not safe; the
    // repeats until then are ignored.
    mFailing = true;
    mFailure = mPort.errorString();
    // The close runs from its own queued event; mFailing stays set until then, so the repeated
    // errors return at the first check.
    QMetaObject::invokeMethod(this, &SerialLink::CloseLostPort, Qt::QueuedConnection);
}

void SerialLink::NotifyData()
{
    mDataPending = false;
    // Checked again because the port may have failed, closed or been read empty between queuing
    // and this event.
    if (IsOpen() && mPort.bytesAvailable() > 0)
        emit DataReceived();
}

void SerialLink::CloseLostPort()
{
    // A Close or Open that ran after the error was queued has already cleared mFailing, so this
    // stale close does nothing and no LinkLost is sent.
    if (!mFailing)
        return;
    mFailing = false;
    mPort.close();
    mPort.clearError();
    emit LinkLost(mFailure);
}
