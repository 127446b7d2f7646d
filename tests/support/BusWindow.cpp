#include "BusWindow.h"

#include <chrono>

#include "BusConnection.h"
#include "HexText.h"
#include "PanelRead.h"

BusWindow::BusWindow(std::vector<sim::PanelState> panels)
    : bus_(std::move(panels)),
      started_(bus_.start(folder_.linkPath(kPort).toStdString())),
      window_(TestWindow::Start::Shown) {
    if (started_) window_.startPort(QString::number(kPort));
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
