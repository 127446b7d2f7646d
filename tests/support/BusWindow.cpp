/*
 * Sets up a panel bus listening at one baud rate and publishes it at the test folder's link path
 * for port 9. The shown window opens that port only when the bus started.
 */
#include "BusWindow.h"

#include <chrono>

#include "BusConnection.h"
#include "HexText.h"
#include "PanelRead.h"

namespace {

std::vector<sim::PanelState> listeningAt(std::vector<sim::PanelState> panels, int baudRate) {
    for (sim::PanelState& panel : panels) panel.baudRate = baudRate;
    return panels;
}

}  // namespace

// Members initialise in declaration order, so folder_ exists before bus_ starts at its link path.
BusWindow::BusWindow(std::vector<sim::PanelState> panels, int baudRate)
    : bus_(listeningAt(std::move(panels), baudRate)),
      started_(bus_.start(folder_.linkPath(kPort).toStdString())),
      window_(TestWindow::Start::Shown) {
    if (started_) window_.startPort(QString::number(kPort), QString::number(baudRate));
}

QStringList BusWindow::frames(std::size_t count) const {
    QStringList out;
    if (!bus_.waitForFrames(count, std::chrono::seconds(10))) return out;
    for (const sim::TimedBytes& frame : bus_.receivedFrames()) out << spacedHex(frame.bytes);
    return out;
}

void BusWindow::widenReplyWindow() {
    window_->busConnection().panelRead().setReplyWindow(kRoomyReplyWindow);
}
