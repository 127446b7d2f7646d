#pragma once
// The nine panel set-up commands of the configuration group, as steps: ask,
// pause where the command must, send one frame of the catalogue built from
// the panel's setting that the list beside the button shows. Replies are
// shown and decoded by the receive monitor. 读取面板信息 judges the answer
// and says in the receive box when nobody or several panels answered.
// 设置地址 and 设置模式 reach every panel that takes them, so they read
// first and send their frame only when exactly one panel answered cleanly;
// otherwise they say why and send nothing. A frame that does not go out is
// reported in the receive box.

#include <array>
#include <cstddef>

#include "Command.h"
#include "PanelConfig.h"

namespace scan {
class PanelRead;
}

enum class PanelSetting {
    SetMode,
    SetAddress,
    EnterConfig,
    ReadInfo,
    BaudRate,
    DoubleClick,
    DataInterval,
    KeyCount,
    ExitConfig,
};

inline constexpr std::size_t kPanelSettingCount = 9;
// The button of each command, in the order of PanelSetting.
inline constexpr std::array<const char*, kPanelSettingCount> kPanelSettingButtonNames{
    "按钮005", "按钮006", "按钮007", "按钮008", "按钮009", "按钮010", "按钮011", "按钮012", "按钮013"};

// The command behind the setting's button, with its frame built from the
// settings as they are at the click; read puts the reads into it. A setting
// that is not planned (a list without a selection) sends nothing, nor reads:
// the command then only asks and pauses.
command::Command panelSettingCommand(PanelSetting setting, const panel::PanelSettings& settings,
                                     scan::PanelRead& read);
