/*
 * Builds and drives the scan rig. The constructor gives every panel the rig's rate, starts the bus
 * and the port and records the runner's outcome. start clears that outcome and runs a scan
 * command, and waitForEnd spins an event loop until the runner is idle. The free helpers make
 * panels and check the spacing between read frames.
 */
#include "ScanRig.h"

#include <QEventLoop>

#include "HexText.h"
#include "ReplyWindow.h"

// The initialisers follow the declaration order, which matters because sender_ holds port_,
// runner_ holds sender_ and scan_ holds monitor_ and port_. panels is a copy, so changing rates
// below leaves the caller's list alone.
ScanRig::ScanRig(std::vector<sim::PanelState> panels, int baudRate)
    : bus_(panels), sender_(port_), runner_(sender_, nullptr), scan_(monitor_, port_) {
    for (auto& p : panels) p.baudRate = baudRate;
    // Hands the bus the panels again, now with the rig's rate.
    bus_.setPanels(panels);
    monitor_.listenTo(port_);
    // Stores the outcome of each finished command; waitForEnd reads it.
    QObject::connect(&runner_, &CommandRunner::finished,
                     [this](command::Outcome outcome) { outcome_ = outcome; });
    port_.setSettings({kPort, baudRate});
    // The port starts only if the bus did; ready_ is true only when both start.
    ready_ = bus_.start(folder_.linkPath(kPort).toStdString()) && port_.start();
}

void ScanRig::start(scan::AddressRange range,
                    std::optional<std::chrono::milliseconds> replyWindow) {
    // Cleared so waitForEnd cannot return the previous scan's outcome.
    outcome_.reset();
    runner_.start(
        scan_.command(range, replyWindow.value_or(scan::replyWindow(port_.settings().rate))));
}

std::optional<command::Outcome> ScanRig::waitForEnd(std::chrono::milliseconds deadline) {
    // An outcome already recorded is returned at once. Otherwise it waits, and a runner still busy
    // at the deadline gives none. An idle runner returns whatever outcome was recorded, possibly
    // none.
    if (!outcome_ && !waitUntilIdle(runner_, deadline)) return std::nullopt;
    return outcome_;
}

bool waitUntilIdle(CommandRunner& runner, std::chrono::milliseconds deadline) {
    // An idle runner returns true without running a loop.
    if (runner.isBusy()) {
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Queued, so the quit runs on a later turn of the loop, after the emitter's slot returns.
        // Any busyChanged ends the wait, and the result comes from isBusy.
        QObject::connect(&runner, &CommandRunner::busyChanged, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        timeout.start(deadline);
        loop.exec();
    }
    return !runner.isBusy();
}

QStringList ScanRig::frames() const {
    QStringList out;
    // Frames in the order the bus received them.
    for (const auto& frame : bus_.receivedFrames()) out << spacedHex(frame.bytes);
    return out;
}

sim::PanelState panelAt(std::uint8_t address, std::uint8_t keyMode, bool silent) {
    sim::PanelState p = sim::makePanel(address, keyMode);
    p.silent = silent;
    return p;
}

// Counts nine-byte frames with 0xDD at index 5, as in FD 66 66 66 66 DD DD DD CF.
int readFramesWaitedAfter(const std::vector<sim::TimedBytes>& frames,
                          std::chrono::milliseconds after) {
    constexpr std::size_t kReadBytes = 9;
    int reads = 0;
    // The last frame has no follower, so it is never counted or checked.
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        if (frames[i].bytes.size() != kReadBytes || frames[i].bytes[5] != 0xDD) continue;
        // The gap runs from start to start. For example, frames starting at 0 ms and 80 ms fail a
        // limit of 93 ms.
        if (frames[i + 1].firstByte - frames[i].firstByte < after) return -1;
        ++reads;
    }
    return reads;
}
