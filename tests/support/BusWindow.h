#pragma once
// The world of the bus tests: a data folder of the test's own, a virtual
// panel bus published there as ports/COM9, and the real window, shown, with
// its port opened through 按钮1.

#include <QStringList>
#include <chrono>
#include <vector>

#include "PanelBus.h"
#include "TestDataFolder.h"
#include "TestWindow.h"

// A panel that the technician has already put into configuration state, as
// writing and erasing require.
inline sim::PanelState configuredPanel() {
    sim::PanelState panel;
    panel.configState = true;
    return panel;
}

class BusWindow {
public:
    static constexpr int kPort = 9;

    // The panels listen at baudRate, and the window opens the port at it.
    explicit BusWindow(std::vector<sim::PanelState> panels = {sim::PanelState{}},
                       int baudRate = 9600);

    // What a test checks does not hang on the reply window, while a virtual
    // bus on a machine shared by several builds has been seen to answer 90 ms
    // late: the window's reads wait this long for their answer once
    // widenReplyWindow() was called. bench/scan measures the tool's own window.
    static constexpr std::chrono::milliseconds kRoomyReplyWindow{100};

    // True when the bus runs and the window shows the port open.
    bool ready() const { return started_ && window_.showsOpen(); }
    void widenReplyWindow();

    TestDataFolder& folder() { return folder_; }
    sim::PanelBus& bus() { return bus_; }
    TestWindow& window() { return window_; }
    sim::PanelState panel(std::size_t i = 0) const { return bus_.panels().at(i); }

    // The frames the bus received, as spaced hex, once count of them are
    // there; none when they do not come.
    QStringList frames(std::size_t count) const;

private:
    TestDataFolder folder_;
    sim::PanelBus bus_;
    bool started_;
    TestWindow window_;
};
