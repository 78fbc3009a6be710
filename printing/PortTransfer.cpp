#include "printing/PortTransfer.h"

#include "printing/PrintProgress.h"

namespace glyph {

PortDevice MakePortDevice(const PORTSETTINGS& settings)
{
    PortDevice device;
    device.name = settings.GetPortName();
    const int index = settings.m_nPortCode % 65536;
    switch (settings.GetPortKind()) {
    case PORTKIND_LPT:
        device.kind = PortDeviceKind::parallel;
        device.path = "/dev/lp" + std::to_string(index);
        device.unbuffered = (settings.m_nFlags & PORTFLAG_UNBUFFERED) != 0;
        break;
    case PORTKIND_COM:
        device.kind = PortDeviceKind::serial;
        device.path = "/dev/ttyS" + std::to_string(index);
        device.baudRate = settings.m_nBaudRate == 0 ? PORTSETTINGS::kDefaultBaudRate : settings.m_nBaudRate;
        device.dataBits = settings.m_nDataBits;
        device.parity = settings.m_nParity;
        device.stopBits = settings.m_nStopBits;
        device.flowControl = settings.m_nFlowControl;
        break;
    default:
        break;
    }
    return device;
}

int SendToPort(const PORTSETTINGS& settings, std::span<const std::uint8_t> bytes)
{
    COutputPort port(MakePortDevice(settings));
    IPrintProgress& progress = PrintProgress();
    progress.BeginPort(port.Device().name, port.CancelHandle());
    struct EndPortGuard {
        IPrintProgress& progress;
        ~EndPortGuard() { progress.EndPort(); }
    } guard{progress};
    return port.Send(
        bytes, [&](int percent) { progress.SetPortPercent(percent); }, [&] { return progress.Pump(); });
}

} // namespace glyph
