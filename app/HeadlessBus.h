#pragma once
// The panel bus as a command-line mode uses it, without a window: the port
// object opened by the window's port rule, the frame sender, a runner without
// boxes (a question counts as OK) and the burst monitor. One command runs to
// its end in the application's event loop.

#include <QString>

#include <chrono>
#include <optional>

#include "BurstMonitor.h"
#include "Command.h"
#include "CommandRunner.h"
#include "FrameSender.h"
#include "SerialPortObject.h"

class HeadlessBus {
public:
    HeadlessBus(int port, int baudRate);

    // Opens the port; false, with "panel-config: cannot open port N: <device>:
    // <reason>" on standard error, when it does not open.
    bool open();

    // Runs the command to its end and returns how it ended.
    command::Outcome run(command::Command command);

    SerialPortObject& port() { return port_; }
    BurstMonitor& monitor() { return monitor_; }
    int portNumber() const { return portNumber_; }

private:
    int portNumber_;
    SerialPortObject port_;
    FrameSender sender_;
    CommandRunner runner_;
    BurstMonitor monitor_;
};

// How long --scan and --check listen at each address: --reply-window when
// given; else the rate's own window, widened (never narrowed) to
// PANEL_SCAN_REPLY_WINDOW_MS milliseconds, up to a second, when that is set
// (an adapter with a long latency, or a virtual bus on a loaded machine).
std::chrono::milliseconds commandLineReplyWindow(const std::optional<int>& typedMs, int baudRate);
