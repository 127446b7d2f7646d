#pragma once
// One wall switch panel on the bus: what it keeps in its memory and how it
// acts on each frame the bus brings it. Pure: no clock, no I/O.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PanelFrame.h"

namespace sim {

// A panel MCU needs a moment after the frame has ended before it answers.
inline constexpr std::chrono::milliseconds kReplyDelay{5};

// Row r of the panel's learning table sits at index r - 1; empty rows hold nothing.
using PanelTable = std::array<std::optional<LearningEntry>, kTableRows>;

struct PanelState {
    std::uint8_t address = 0x01;       // 00..FE
    std::uint8_t keyMode = 0x00;       // 00..05
    int baudRate = 9600;               // the rate the panel listens at
    std::uint8_t keyCount = 0x02;      // 00 two, 01 three, 02 four keys
    std::uint8_t dataInterval = 0x1E;  // ms between the data items of one press
    std::uint8_t doubleClick = 0x46;   // single/double-click constant
    bool configState = false;
    // A panel whose answers never reach the tool (a broken transmitter): it
    // still obeys every frame but puts nothing on the bus.
    bool silent = false;
    // How long after a frame's end it answers; a late panel (a slow MCU, a
    // long line) takes longer than kReplyDelay.
    std::chrono::milliseconds replyDelay = kReplyDelay;
    // A panel whose answer names this address instead of its own.
    std::optional<std::uint8_t> replyAddress;
    PanelTable table;
    bool writeOpen = false;
    PanelTable staged;  // entries of the open write, applied by its end frame

    bool operator==(const PanelState& o) const;
    bool operator!=(const PanelState& o) const { return !(*this == o); }
};

PanelState makePanel(std::uint8_t address, std::uint8_t keyMode = 0x00);

// A panel as it comes out of its box: no address yet (00, which no bus
// address is, so only the frames for address 00 reach it), key mode 00, the
// factory settings, an empty table, not in configuration state.
PanelState makeFreshPanel();

// What the panel sends when key (1..4) is pressed with action (0..4): the data
// of every row learnt for that key and action, in row order, one item each.
// Between two items it keeps its multi-data interval. None when nothing is learnt.
std::vector<Bytes> pressItems(const PanelState& state, int key, int action);

// Every key and action the panel has data learnt for, in the order of their
// first row.
std::vector<std::pair<int, int>> learntKeys(const PanelState& state);

// Several lines: the settings, then every used row of the learning table.
std::string formatPanelState(const PanelState& state);

struct PanelResponse {
    Bytes reply;              // what the panel puts on the bus, if anything
    std::chrono::milliseconds delay = kReplyDelay;  // after the frame's end
    std::string description;  // "panel 01: enters configuration state"; empty when not addressed
};

class VirtualPanel {
public:
    explicit VirtualPanel(PanelState state = {}) : state_(std::move(state)) {}

    const PanelState& state() const { return state_; }

    // lineSpeed is the rate the line runs at in bit/s, 0 when unknown; a
    // panel set to another rate hears only noise and ignores the frame.
    PanelResponse handleFrame(const PanelFrame& frame, int lineSpeed = 0);
    PanelResponse handleFrame(const Bytes& frame, int lineSpeed = 0);

private:
    std::string act(const PanelFrame& frame, Bytes& reply);
    std::string stageEntry(const PanelFrame& frame);
    std::string endWrite();

    PanelState state_;
};

}  // namespace sim
