#pragma once
// The window's side of the panel bus: the serial port object 端口1, the frame
// sender, the command runner, the receive monitor and the port link, made
// for the window's controls. The window owns one and wires their signals.

#include <memory>

#include "WindowControls.h"

class CommandRunner;
class FrameSender;
class PortLink;
class QTimer;
class QWidget;
class ReceiveMonitor;
class SerialPortObject;
class WindowCommandUi;

class BusConnection {
public:
    // The QObjects made here are children of window; statusLine shows the port's state.
    BusConnection(QWidget& window, const WindowControls& controls, DeviceButtons& deviceButtons,
                  QTimer& burstTimer, std::function<void(const QString&)> statusLine);
    ~BusConnection();
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    SerialPortObject& port() { return *port_; }
    FrameSender& frameSender() { return *sender_; }
    CommandRunner& runner() { return *runner_; }
    ReceiveMonitor& receiveMonitor() { return *monitor_; }
    PortLink& portLink() { return *portLink_; }

private:
    SerialPortObject* port_;
    FrameSender* sender_;
    ReceiveMonitor* monitor_;
    std::unique_ptr<WindowCommandUi> ui_;
    CommandRunner* runner_;
    PortLink* portLink_;
};
