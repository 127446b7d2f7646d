#pragma once
// A panel as the tool plans it: the 48 learning rows, the two port texts that
// the configuration file keeps beside them, and the settings that the set-up
// commands send. Plain values, so that a panel's configuration can be
// copied, compared, stored and written without a window. Texts are GBK bytes.

#include <array>
#include <optional>
#include <string>

namespace panel {

inline constexpr int kRowCount = 48;
// Each row's trigger-key and action lists offer five items.
inline constexpr int kItemCount = 5;
inline constexpr int kNoSelection = -1;

struct LearningRow {
    int keyIndex = kNoSelection;     // 0 禁用, 1..4 按键1..按键4
    int actionIndex = kNoSelection;  // 0 关, 1 开, 2 单击, 3 双击, 4 长按
    std::string data;                // the custom instruction, exactly as typed
};

using LearningRows = std::array<LearningRow, kRowCount>;

// The texts of the port number and baud-rate boxes, as typed.
struct PortTexts {
    std::string portNumber;
    std::string baudRate;
};

// What the set-up commands tell a panel. A setting without a value is one
// that is not planned (a list without a selection sends nothing).
struct PanelSettings {
    std::optional<int> address;       // 0x00..0xFE
    std::optional<int> keyMode;       // the KeyMode code, 0..5
    std::optional<int> baudRate;      // the line rate in bit/s: 9600, 19200, 38400 or 115200
    std::optional<int> keyCount;      // 2, 3 or 4 keys
    std::optional<int> dataInterval;  // the multi-data interval, 0x00..0xFE
    std::optional<int> doubleClick;   // the double-click constant, 0x00..0xFE
};

// The line rates and key counts a panel can be set to, in the order in which
// the set-up lists offer them and the frames number them.
inline constexpr std::array<int, 4> kPanelBaudRates{9600, 19200, 38400, 115200};
inline constexpr std::array<int, 3> kPanelKeyCounts{2, 3, 4};

struct PanelConfig {
    LearningRows rows;
    PortTexts port;
    PanelSettings settings;
};

bool operator==(const LearningRow& a, const LearningRow& b);
bool operator!=(const LearningRow& a, const LearningRow& b);
bool operator==(const PortTexts& a, const PortTexts& b);
bool operator!=(const PortTexts& a, const PortTexts& b);
bool operator==(const PanelSettings& a, const PanelSettings& b);
bool operator!=(const PanelSettings& a, const PanelSettings& b);
bool operator==(const PanelConfig& a, const PanelConfig& b);
bool operator!=(const PanelConfig& a, const PanelConfig& b);

// An index as a list of kItemCount items takes it: above the last item
// selects the last, -1 and below select nothing.
int selectableIndex(int index);
// The rows with every index made selectable; texts stay as they are.
LearningRows selectableRows(LearningRows rows);

}  // namespace panel
