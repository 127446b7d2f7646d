#pragma once
// Where two configurations of a panel differ, row by row and setting by
// setting: what a site's plan says beside what a panel or a file holds.

#include <string>
#include <vector>

#include "PanelConfig.h"

namespace panel {

struct Difference {
    enum class Field {
        PortNumber,  // the port texts
        BaudRateText,
        TriggerKey,  // a learning row's parts
        Action,
        Data,
        Address,  // the settings
        KeyMode,
        BaudRate,
        KeyCount,
        DataInterval,
        DoubleClick,
    };
    Field field;
    int row;            // 1..48 for a row's parts, 0 otherwise
    std::string first;  // each side as text (GBK); empty for no selection or not planned
    std::string second;
};

bool operator==(const Difference& a, const Difference& b);

// Every field whose value differs, in the order of the file's keys: the port
// texts, then row by row its trigger key, action and data, then the settings.
// A setting planned on one side only differs too. Indexes read as decimal,
// addresses, intervals and double-click constants as two hex digits.
std::vector<Difference> differences(const PanelConfig& first, const PanelConfig& second);

// One line for people: "row 5 data: FD01 / FD02", "address: 01 / -", with
// "-" for an empty side.
std::string describe(const Difference& difference);

}  // namespace panel
