#pragma once
// The nine panel set-up commands of the configuration group, as steps: ask,
// pause where the command must, send one frame of the catalogue built from
// the settings list beside the button. Replies are the receive monitor's
// business; the commands never wait for one. A frame that does not go out is
// reported in the receive box.

#include <QPointer>

#include <array>
#include <cstddef>

#include "Command.h"

class QComboBox;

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

// The six settings lists the commands read.
struct PanelSettingsLists {
    QPointer<QComboBox> keyMode;       // the six key modes
    QPointer<QComboBox> address;       // "00" .. "FE"
    QPointer<QComboBox> baudRate;      // 9600, 19200, 38400, 115200
    QPointer<QComboBox> doubleClick;   // "00" .. "FE"
    QPointer<QComboBox> dataInterval;  // "00" .. "FE"
    QPointer<QComboBox> keyCount;      // two, three, four keys
};

// The command behind the setting's button, with its frame chosen from the
// lists as they are now (they cannot change while a command runs). A list
// without a selection sends nothing: the command then only asks and pauses.
command::Command panelSettingCommand(PanelSetting setting, const PanelSettingsLists& lists);
