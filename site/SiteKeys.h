#pragma once
// The names of the site file's own sections and keys (GBK), and the six
// settings keys with the form of their values, shared by the file, the
// plan's refusals and the reports.

#include <optional>
#include <string>
#include <vector>

#include "PanelConfig.h"

namespace site::keys {

const std::string& siteSection();  // 现场
const std::string& panelPrefix();  // 面板, followed by the panel's number
const std::string& name();         // 名称
const std::string& bus();          // 总线

enum class Form {
    Address,   // two hex digits 00..FF (the plan builds 01..FE only)
    HexByte,   // two hex digits 00..FE
    KeyMode,   // a mode's item text
    KeyCount,  // 2, 3 or 4
    BaudRate,  // 9600, 19200, 38400 or 115200
};

struct SettingKey {
    std::string key;  // GBK
    std::optional<int> panel::PanelSettings::*member;
    Form form;
};

// 地址, 按键模式, 按键数, 波特率, 多数据间隔, 双击常数, in the file's order.
const std::vector<SettingKey>& settingKeys();
const SettingKey& settingKey(std::optional<int> panel::PanelSettings::*member);

// The value as the file holds it; empty for a setting not planned.
std::string settingText(Form form, const std::optional<int>& value);

// The value of a text; none with the reason (GBK) when the text is no value
// of the form. The text is not empty.
struct ParsedSetting {
    std::optional<int> value;
    std::string reason;
};
ParsedSetting parseSetting(Form form, const std::string& text);

}  // namespace site::keys
