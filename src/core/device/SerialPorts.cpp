/*
 * Supplies the machine's serial devices through SerialPortEnumerator: one function-local static
 * enumerator turns each QSerialPortInfo into a name and system path, in the order Qt reports them.
 */
#include "device/SerialPorts.h"

#include <QSerialPortInfo>

namespace {
class SystemPortEnumerator final : public SerialPortEnumerator
{
public:
    QList<SerialDeviceInfo> Devices() const override
    {
        QList<SerialDeviceInfo> devices;
        const auto ports = QSerialPortInfo::availablePorts();
        devices.reserve(ports.size());
        for (const QSerialPortInfo &port : ports)
            devices.append({port.portName(), port.systemLocation()});
        return devices;
    }
};
} // namespace

SerialPortEnumerator &SystemSerialPorts()
{
    static SystemPortEnumerator enumerator;
    return enumerator;
}
