/*
 * Carries out the virtual panel's reactions to bus frames and gives read-only views of its state.
 * handleFrame filters each frame in a fixed order: malformed or unknown kinds, another target, a
 * mismatched line speed, then a missing configuration state. Only a frame that passes all four
 * reaches act, which changes state_ and fills the reply. Table writes go through stageEntry into
 * staged and reach table only at endWrite. pressItems, learntKeys and formatPanelState only read a
 * PanelState.
 */
#include "VirtualPanel.h"

#include <algorithm>

#include <tuple>

namespace sim {

namespace {

// The two fixed middle bytes of the ReadInfo answer, placed between the address and the key mode.
constexpr std::uint8_t kReplyMarkA = 0x77;
constexpr std::uint8_t kReplyMarkB = 0x88;

// Lists every field of PanelState in one tuple so operator== compares them member by member; a
// field added to PanelState but left out here would not count toward equality.
auto tied(const PanelState& s) {
    return std::tie(s.address, s.keyMode, s.baudRate, s.keyCount, s.dataInterval, s.doubleClick,
                    s.configState, s.silent, s.replyDelay, s.replyAddress, s.table, s.writeOpen,
                    s.staged);
}

// Sets one byte of the panel's state and says what changed.
std::string change(const char* what, std::uint8_t& field, std::uint8_t to) {
    // The text is built before the assignment so it shows the old value first and the new one
    // after the arrow.
    std::string text = std::string(what) + " " + hexByte(field) + " -> " + hexByte(to);
    field = to;
    return text;
}

// Frames other than the two configuration-state ones need the panel in configuration state.
bool needsConfigState(FrameKind kind) {
    // SetMode and SetAddress are obeyed outside configuration state too, like the two state
    // frames; every other known kind is ignored by handleFrame unless configState is set.
    switch (kind) {
        case FrameKind::EnterConfig:
        case FrameKind::ExitConfig:
        case FrameKind::SetMode:
        case FrameKind::SetAddress:
            return false;
        default:
            return true;
    }
}

// Counts filled rows; each row holds an entry or nothing, so the result runs from 0 to kTableRows.
int usedRows(const PanelTable& table) {
    int n = 0;
    for (const auto& row : table) n += row.has_value();
    return n;
}

}  // namespace

bool PanelState::operator==(const PanelState& o) const { return tied(*this) == tied(o); }

PanelState makePanel(std::uint8_t address, std::uint8_t keyMode) {
    PanelState s;
    s.address = address;
    s.keyMode = keyMode;
    return s;
}

PanelState makeFreshPanel() { return makePanel(0x00); }

std::vector<Bytes> pressItems(const PanelState& state, int key, int action) {
    std::vector<Bytes> items;
    for (const auto& entry : state.table) {
        // Rows with empty data yield no item; several rows for the same key and action give one
        // item each, in row order.
        if (entry && entry->key == key && entry->action == action && !entry->data.empty())
            items.push_back(entry->data);
    }
    return items;
}

std::vector<std::pair<int, int>> learntKeys(const PanelState& state) {
    std::vector<std::pair<int, int>> keys;
    for (const auto& entry : state.table) {
        if (!entry || entry->data.empty()) continue;
        const std::pair<int, int> key{entry->key, entry->action};
        // The linear search keeps first-seen order and drops repeats; for example, rows for (1,0),
        // (2,1), (1,0) give [(1,0), (2,1)].
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    return keys;
}

std::string formatPanelState(const PanelState& s) {
    std::string out = "panel " + hexByte(s.address) + ": key mode " + hexByte(s.keyMode) + " (" +
                      keyModeName(s.keyMode) + "), baud rate " + std::to_string(s.baudRate) +
                      ", key count " + hexByte(s.keyCount) + " (" + keyCountName(s.keyCount) +
                      "), multi-data interval " + hexByte(s.dataInterval) +
                      ", double-click constant " + hexByte(s.doubleClick) + "\n";
    // Delay and reply address appear only when they differ from the defaults, and the staged count
    // only while a write is open.
    out +=
        "  configuration state: " + std::string(s.configState ? "yes" : "no") +
        (s.silent ? ", silent" : "") +
        (s.replyDelay != kReplyDelay
             ? ", answers after " + std::to_string(s.replyDelay.count()) + " ms"
             : std::string()) +
        (s.replyAddress ? ", answers naming " + hexByte(*s.replyAddress) : std::string()) +
        ", table write: " +
        (s.writeOpen ? "open, " + std::to_string(usedRows(s.staged)) + " rows staged" : "closed") +
        ", learning table: " + std::to_string(usedRows(s.table)) + " of 48 rows used\n";
    // Rows are numbered from 1 in the text but stored at index r - 1.
    for (int r = 1; r <= kTableRows; ++r) {
        if (const auto& e = s.table[static_cast<std::size_t>(r - 1)]) {
            out += "  row " + std::to_string(r) + ": " + describeEntry(*e) + "\n";
        }
    }
    return out;
}

PanelResponse VirtualPanel::handleFrame(const Bytes& frame, int lineSpeed) {
    // Parses the raw bytes and hands the result to the PanelFrame overload, so both paths filter
    // alike.
    return handleFrame(parsePanelFrame(frame), lineSpeed);
}

PanelResponse VirtualPanel::handleFrame(const PanelFrame& frame, int lineSpeed) {
    PanelResponse response;
    // Malformed and unknown frames give an empty response with no reply and no description, the
    // same as a frame meant for another panel.
    if (frame.kind == FrameKind::Bad || frame.kind == FrameKind::Unknown) return response;
    // A frame without a target reaches this panel whatever its address; one naming another address
    // is not answered.
    if (frame.target && *frame.target != state_.address) return response;
    const std::string who = "panel " + hexByte(state_.address) + ": ";
    // Line speed 0 means unknown and is accepted; for example, a line at 19200 with a panel at
    // 9600 gets a description but no reply.
    if (lineSpeed != 0 && lineSpeed != state_.baudRate) {
        response.description = who + "ignores it, the line runs at " + std::to_string(lineSpeed) +
                               " bit/s and the panel listens at " + std::to_string(state_.baudRate);
        return response;
    }
    if (needsConfigState(frame.kind) && !state_.configState) {
        response.description = who + "ignores it, not in configuration state";
        return response;
    }
    // The prefix was built before act, so a SetAddress is reported under the address the panel had
    // before the change.
    response.description = who + act(frame, response.reply);
    response.delay = state_.replyDelay;
    return response;
}

std::string VirtualPanel::act(const PanelFrame& f, Bytes& reply) {
    // Byte fields take only the low byte of the value; BaudRate below uses the full f.value.
    const auto value = static_cast<std::uint8_t>(f.value);
    switch (f.kind) {
        case FrameKind::EnterConfig:
            state_.configState = true;
            return "enters configuration state";
        case FrameKind::ExitConfig:
            // An unfinished write cannot outlive the configuration state.
            state_.configState = false;
            state_.writeOpen = false;
            state_.staged = {};
            return "leaves configuration state";
        case FrameKind::ReadInfo:
            if (state_.silent) return "stays silent, it never answers";
            // The answer names replyAddress when one is set, otherwise the panel's own address,
            // then the two marks and the key mode.
            reply = {state_.replyAddress.value_or(state_.address), kReplyMarkA, kReplyMarkB,
                     state_.keyMode};
            return "answers " + hexBytes(reply) +
                   (state_.replyDelay != kReplyDelay
                        ? " after " + std::to_string(state_.replyDelay.count()) + " ms"
                        : std::string());
        case FrameKind::SetMode:
            return change("key mode", state_.keyMode, value);
        case FrameKind::SetAddress:
            return change("address", state_.address, value);
        case FrameKind::BaudRate: {
            std::string text =
                "baud rate " + std::to_string(state_.baudRate) + " -> " + std::to_string(f.value);
            state_.baudRate = f.value;
            return text;
        }
        case FrameKind::KeyCount:
            return change("key count", state_.keyCount, value) + " (after a restart)";
        case FrameKind::DataInterval:
            return change("multi-data interval", state_.dataInterval, value);
        case FrameKind::DoubleClick:
            return change("double-click constant", state_.doubleClick, value);
        case FrameKind::Erase:
            // Erase clears only the stored table; an open write and its staged rows stay as they
            // are.
            state_.table = {};
            return "learning table erased";
        case FrameKind::WriteBegin: {
            // A second begin starts the write afresh.
            const bool wasOpen = state_.writeOpen;
            state_.writeOpen = true;
            state_.staged = {};
            return wasOpen ? "table write restarted" : "table write opened";
        }
        case FrameKind::WriteEnd:
            return endWrite();
        case FrameKind::LearnEntry:
            return stageEntry(f);
        case FrameKind::Bad:
        case FrameKind::Unknown:
            break;
    }
    // Reached only for Bad and Unknown, which handleFrame already turns away before calling act.
    return "ignores it";
}

std::string VirtualPanel::stageEntry(const PanelFrame& f) {
    if (!state_.writeOpen) return "ignores it, no table write open";
    // Row r goes to index r - 1; a later entry for the same row replaces the earlier one.
    state_.staged[static_cast<std::size_t>(f.row - 1)] = f.entry;
    return "stages row " + std::to_string(f.row);
}

// The write replaces the whole table: rows the tool did not send are empty afterwards.
std::string VirtualPanel::endWrite() {
    if (!state_.writeOpen) return "ignores it, no table write open";
    // Copies staged whole, so after the write the table holds exactly the staged rows; for
    // example, staging rows 1 and 3 leaves 2 rows used.
    state_.table = state_.staged;
    state_.staged = {};
    state_.writeOpen = false;
    return "table written, " + std::to_string(usedRows(state_.table)) + " rows";
}

}  // namespace sim
