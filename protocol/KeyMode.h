#pragma once
// The panel's key modes: the code in a PanelInfoReply, the item of the
// key-mode list (组合框1), the text shown for a reply and the frame that sets it.

#include <array>
#include <string_view>

namespace protocol {

struct KeyMode {
    std::string_view code;          // "00" .. "05"
    int comboIndex;                 // item of 组合框1, equal to the code's value
    std::string_view itemText;      // GBK, e.g. 自定义A码
    std::string_view replyText;     // GBK, e.g. 面板按键模式为：自定义A码
    std::string_view setModeFrame;  // e.g. "FD666666666666AACF"
};

const std::array<KeyMode, 6>& keyModes();

// The mode for a two-digit code, or nullptr for a code outside 00..05.
const KeyMode* keyModeByCode(std::string_view code);

}  // namespace protocol
