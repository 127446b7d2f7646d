#pragma once
// The window's side of the panel bus: the serial port object 端口1, the frame
// sender, the command runner, the burst monitor with the receive monitor
// that shows what it reports, the read that the set-up commands judge, the
// port link, and the bus log with its files in the data folder's logs/, made
// for the window's controls. The window owns one and wires their signals.

#include <memory>

#include "PanelConfig.h"
#include "WindowControls.h"

class BurstMonitor;
namespace buslog {
class BusLog;
class DiskLog;
}  // namespace buslog
class CommandRunner;
class FrameSender;
class PortLink;
class QWidget;
class ReceiveMonitor;
class SerialPortObject;
class WindowCommandUi;

namespace scan {
class PanelRead;
}

class BusConnection {
public:
    // The QObjects made here are children of window; portTexts (outliving
    // them) name the port to open, statusLine shows the port's state.
    BusConnection(QWidget& window, const WindowControls& controls, DeviceButtons& deviceButtons,
                  const panel::PortTexts& portTexts,
                  std::function<void(const QString&)> statusLine);
    ~BusConnection();
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    SerialPortObject& port() { return *port_; }
    FrameSender& frameSender() { return *sender_; }
    CommandRunner& runner() { return *runner_; }
    BurstMonitor& burstMonitor() { return *bursts_; }
    ReceiveMonitor& receiveMonitor() { return *monitor_; }
    scan::PanelRead& panelRead() { return *read_; }
    PortLink& portLink() { return *portLink_; }
    buslog::BusLog& busLog() { return *busLog_; }
    buslog::DiskLog& diskLog() { return *diskLog_; }

private:
    SerialPortObject* port_;
    FrameSender* sender_;
    BurstMonitor* bursts_;
    ReceiveMonitor* monitor_;
    scan::PanelRead* read_;
    std::unique_ptr<WindowCommandUi> ui_;
    CommandRunner* runner_;
    PortLink* portLink_;
    buslog::BusLog* busLog_;
    buslog::DiskLog* diskLog_;
};
