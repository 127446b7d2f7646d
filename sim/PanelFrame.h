#pragma once
// What a panel makes of one frame cut from the bus: which command it is and
// its parameter, or why it is refused. Also the words the simulator prints.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int kTableRows = 48;
inline constexpr std::size_t kMaxEntryData = 29;

enum class FrameKind {
    EnterConfig,
    ExitConfig,
    ReadInfo,
    SetMode,
    SetAddress,
    BaudRate,
    KeyCount,
    DataInterval,
    DoubleClick,
    Erase,
    WriteBegin,
    WriteEnd,
    LearnEntry,
    Bad,      // a known command with a value no panel accepts
    Unknown,  // no command at all
};

struct LearningEntry {
    std::uint8_t key = 0;     // 1..4
    std::uint8_t action = 0;  // 0 off, 1 on, 2 single click, 3 double click, 4 long press
    Bytes data;               // 0..29 bytes

    bool operator==(const LearningEntry& o) const {
        return key == o.key && action == o.action && data == o.data;
    }
    bool operator!=(const LearningEntry& o) const { return !(*this == o); }
};

struct PanelFrame {
    FrameKind kind = FrameKind::Unknown;
    // Configuration-state frames: the addressed panel; none reaches every panel.
    std::optional<std::uint8_t> target;
    // Key-mode code, new address, rate in bit/s, key-count code, interval or constant.
    int value = 0;
    int row = 0;  // learning entry, 1..48
    LearningEntry entry;
    std::string problem;  // why a Bad frame is refused
};

PanelFrame parsePanelFrame(const Bytes& frame);

// A pseudo-terminal hands bytes over in batches, late by up to tens of
// milliseconds when the machine is busy, so two frames written with a pause
// between them can reach the bus with no silence left. Such a run is taken
// apart when that is unambiguous: a run that is no valid frame but is exactly
// a sequence of recognised frames (garbage before the first FD allowed), or a
// learning entry whose data ends in complete command frames. Anything else,
// two learning entries among them, stays one run.
std::vector<Bytes> takeApart(const Bytes& run);

// One line in words, e.g. "learning entry row 5: key 2, single click, data 12 34 56".
std::string describeFrame(const PanelFrame& frame);

std::string hexByte(std::uint8_t value);                // "0A"
std::string hexBytes(const Bytes& bytes);               // "FD 66 66", empty for none
std::string keyModeName(int code);                      // "fixed AB code"
std::string actionName(int action);                     // "single click"
std::string keyCountName(int code);                     // "four keys"
std::string describeEntry(const LearningEntry& entry);  // "key 2, single click, data 12 34 56"
// A panel's answer to the read command: "panel 01, key mode 03 (fixed AB code)".
std::string describeReply(const Bytes& reply);

}  // namespace sim
