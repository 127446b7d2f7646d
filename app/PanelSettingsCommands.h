#pragma once
// The nine panel set-up commands of the configuration group, as steps: ask,
// pause where the command must, send one frame of the catalogue built from
// the panel's setting that the list beside the button shows. Replies are the
// receive monitor's business; the commands never wait for one. A frame that
// does not go out is reported in the receive box.

#include <array>
#include <cstddef>

#include "Command.h"
#include "PanelConfig.h"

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
// settings as they are at the click. A setting that is not planned (a list
// without a selection) sends nothing: the command then only asks and pauses.
command::Command panelSettingCommand(PanelSetting setting, const panel::PanelSettings& settings);
