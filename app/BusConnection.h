#pragma once
// The window's side of the panel bus: the serial port object 端口1, the frame
// sender, the receive monitor, the port button and the nine panel set-up
// commands, wired to the window's controls. The window owns one.

#include <memory>

class CommandCounter;
class FrameSender;
class MainWindow;
class PanelSettingsCommands;
class PortLink;
class ReceiveMonitor;
class SerialPortObject;

class BusConnection {
public:
    // The window's controls must exist; the QObjects made here are its children.
    explicit BusConnection(MainWindow& window);
    ~BusConnection();
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    SerialPortObject& port() { return *port_; }
    FrameSender& frameSender() { return *sender_; }
    // Every command that pauses holds a CommandGuard on this while it runs.
    CommandCounter& commandCounter() { return *counter_; }
    ReceiveMonitor& receiveMonitor() { return *monitor_; }
    PortLink& portLink() { return *portLink_; }

private:
    void wireButtons(MainWindow& window);

    SerialPortObject* port_;
    std::unique_ptr<FrameSender> sender_;
    CommandCounter* counter_;
    ReceiveMonitor* monitor_;
    PortLink* portLink_;
    std::unique_ptr<PanelSettingsCommands> panelSettings_;
};
