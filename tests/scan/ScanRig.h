#pragma once
// The scan as the command line runs it, without a window: a virtual panel bus
// published as ports/COM9 in a data folder of the test's own, the port object,
// the frame sender, a runner without boxes and a receive monitor with only its
// burst timer.

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

#include "BurstMonitor.h"
#include "BusScanCommand.h"
#include "Command.h"
#include "CommandRunner.h"
#include "FrameSender.h"
#include "PanelBus.h"
#include "SerialPortObject.h"
#include "TestDataFolder.h"

// The verdicts need the answers inside the reply window, and a virtual bus
// on a loaded machine may answer tens of milliseconds late. At this rate the
// tool's own window is 93 ms, as roomy as the one tst_bus_scan passes in, for
// the window's page, which takes no window but its own (the command line,
// which takes only the rates a panel speaks, is given this window through
// PANEL_SCAN_REPLY_WINDOW_MS); the virtual bus carries the bytes at once
// whatever the rate.
inline constexpr int kScanBaud = 1200;

class ScanRig {
public:
    static constexpr int kPort = 9;

    explicit ScanRig(std::vector<sim::PanelState> panels, int baudRate = 9600);

    // True when the bus runs and the port is open.
    bool ready() const { return ready_; }

    // Starts the scan, with the tool's reply window unless another is given;
    // the outcome once it has ended, none when it has not ended within the
    // deadline.
    void start(scan::AddressRange range,
               std::optional<std::chrono::milliseconds> replyWindow = std::nullopt);
    std::optional<command::Outcome> waitForEnd(std::chrono::milliseconds deadline);

    sim::PanelBus& bus() { return bus_; }
    scan::BusScanCommand& scan() { return scan_; }
    CommandRunner& runner() { return runner_; }
    BurstMonitor& monitor() { return monitor_; }
    SerialPortObject& port() { return port_; }
    int baudRate() const { return port_.settings().rate; }
    // The frames on the bus as spaced hex.
    QStringList frames() const;

private:
    TestDataFolder folder_;
    sim::PanelBus bus_;
    SerialPortObject port_;
    FrameSender sender_;
    CommandRunner runner_;
    BurstMonitor monitor_;
    scan::BusScanCommand scan_;
    std::optional<command::Outcome> outcome_;
    bool ready_ = false;
};

// Waits until the runner is idle, in an event loop of its own rather than
// QTest's waits, which sleep 10 ms between their turns and would hold every
// step of a scan back; true when it is idle.
bool waitUntilIdle(CommandRunner& runner, std::chrono::milliseconds deadline);

// A panel on the bus with the given address and key mode.
sim::PanelState panelAt(std::uint8_t address, std::uint8_t keyMode = 0x00, bool silent = false);

// The read frames among the frames that another frame follows, each no sooner
// than `after` from its own start; -1 when one is followed sooner.
int readFramesWaitedAfter(const std::vector<sim::TimedBytes>& frames,
                          std::chrono::milliseconds after);
