#pragma once
// A site as the technician plans it: its name and its panels, each with the
// room it sits in (名称), the bus it hangs on (总线), its configuration (the 48
// learning rows and the settings the plan names) and the record of what was
// done with it. Keys of the site file that the tool does not know travel with
// their section, in order, so that saving keeps them. Texts are GBK.

#include <optional>
#include <string>
#include <vector>

#include "PanelConfig.h"
#include "Record.h"

namespace site {

struct KeyValue {
    std::string key;
    std::string value;
    bool operator==(const KeyValue& other) const {
        return key == other.key && value == other.value;
    }
};
using ForeignKeys = std::vector<KeyValue>;

struct PlannedPanel {
    std::string name;           // 名称: where the panel sits, "3层 302 门口"
    std::string bus;            // 总线: which bus it hangs on, "1号总线"
    panel::PanelConfig config;  // rows and settings; the port texts stay empty
    Record record;
    ForeignKeys foreignKeys;  // the section's keys the tool does not know

    bool operator==(const PlannedPanel& other) const;
    bool operator!=(const PlannedPanel& other) const { return !(*this == other); }
};

// A section that is neither 现场 nor a panel's, kept as it was read.
struct ForeignSection {
    std::string name;
    ForeignKeys keys;
    bool operator==(const ForeignSection& other) const {
        return name == other.name && keys == other.keys;
    }
};

struct Site {
    std::string name;         // 名称 in [现场]
    ForeignKeys foreignKeys;  // of [现场]
    std::vector<PlannedPanel> panels;
    std::vector<ForeignSection> foreignSections;

    bool operator==(const Site& other) const;
    bool operator!=(const Site& other) const { return !(*this == other); }
};

// A panel as the learning page stands: its rows and settings, no port texts.
PlannedPanel panelFrom(const panel::PanelConfig& config, std::string name, std::string bus);

// The rows the write would send (data, a trigger key other than 禁用, both
// lists chosen): the panel's 学习条数.
int learningRowCount(const panel::PanelConfig& config);

// Two upper-case hex digits ("05"); the key mode's item text (GBK) for a code
// of 0..5, empty otherwise.
std::string hexByte(int value);
std::string keyModeName(int code);

}  // namespace site
