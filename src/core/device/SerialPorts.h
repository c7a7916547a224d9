#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One serial device of the machine: the name the chooser shows and the path
// the link opens.
struct SerialDeviceInfo
{
    QString name;
    QString location;

    friend bool operator==(const SerialDeviceInfo &, const SerialDeviceInfo &) = default;
};
Q_DECLARE_METATYPE(SerialDeviceInfo)

// The machine's serial devices, in the order the chooser lists them.
class SerialPortEnumerator
{
public:
    virtual ~SerialPortEnumerator() = default;
    virtual QList<SerialDeviceInfo> Devices() const = 0;
};

// The real list (QSerialPortInfo::availablePorts()).
SerialPortEnumerator &SystemSerialPorts();
