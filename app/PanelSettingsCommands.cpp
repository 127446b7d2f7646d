#include "PanelSettingsCommands.h"

#include <QComboBox>

#include <array>
#include <optional>
#include <string>

#include "FrameCatalogue.h"
#include "GbkCodec.h"

namespace FC = protocol::FrameCatalogue;

namespace {

using Frame = std::optional<std::string>;
using FrameChoice = Frame (*)(const PanelSettingsLists&);

struct CommandRow {
    PanelSetting setting;
    const char* name;    // the button's caption on one line, UTF-8
    const char* prompt;  // UTF-8
    int pauseMs;         // before the list is read; 0 for none
    FrameChoice frame;
};

int indexOf(const QPointer<QComboBox>& list) { return list ? list->currentIndex() : -1; }

// The selected item's text (two hex digits in these lists); nothing without a
// selection, so a list that lost its selection never yields a short frame.
std::optional<std::string> selectedText(const QPointer<QComboBox>& list) {
    if (indexOf(list) < 0) return std::nullopt;
    return Gbk::fromQString(list->currentText());
}

Frame fromCatalogue(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    return std::string(*text);
}

// Item 0 is address 00, the form without an address byte that reaches every panel.
template <std::string (*Build)(std::string_view)>
Frame configStateFrame(const PanelSettingsLists& lists) {
    const int index = indexOf(lists.address);
    if (index < 0) return std::nullopt;
    if (index == 0) return Build("00");
    return Build(*selectedText(lists.address));
}

template <std::string (*Build)(std::string_view)>
Frame valueFrame(const QPointer<QComboBox>& list) {
    const auto text = selectedText(list);
    if (!text) return std::nullopt;
    return Build(*text);
}

const std::array<CommandRow, 9> kCommands{{
    {PanelSetting::SetMode, "设置模式", "即将对总线上_所有_面板进行按键模式设置；", 50,
     [](const PanelSettingsLists& l) {
         return fromCatalogue(FC::SetModeFrame(indexOf(l.keyMode)));
     }},
    {PanelSetting::SetAddress, "设置地址", "即将对总线上_所有_面板进行写地址操作；", 0,
     [](const PanelSettingsLists& l) { return valueFrame<FC::SetAddressFrame>(l.address); }},
    {PanelSetting::EnterConfig, "面板进入配置状态", "地址为 00 时，总线上_所有_面板将进入配置状态；", 0,
     configStateFrame<FC::EnterConfigFrame>},
    {PanelSetting::ReadInfo, "读取面板信息",
     "多块面板时，请确保总线上只有一块面板处于配置状态；\r\n只有一块面板时请确保面板处于配置状态；",
     50, [](const PanelSettingsLists&) { return Frame(std::string(FC::ReadInfoFrame)); }},
    {PanelSetting::BaudRate, "波特率设置", "即将对总线上_所有_进入配置状态的面板进行波特率设置；", 50,
     [](const PanelSettingsLists& l) {
         return fromCatalogue(FC::BaudRateFrame(indexOf(l.baudRate)));
     }},
    {PanelSetting::DoubleClick, "双击常数",
     "即将对总线上_所有_进入配置状态的面板进行单双击常数修改；（即在设置的时间内判断单击双击长按）",
     0,
     [](const PanelSettingsLists& l) { return valueFrame<FC::DoubleClickFrame>(l.doubleClick); }},
    {PanelSetting::DataInterval, "多数据间隔", "即将对总线上_所有_进入配置状态的面板进行多数据间隔时长修改；", 0,
     [](const PanelSettingsLists& l) { return valueFrame<FC::DataIntervalFrame>(l.dataInterval); }},
    {PanelSetting::KeyCount, "按键数设置",
     "即将对总线上_所有_进入配置状态的面板进行按键数设置；*******重启后生效*******", 50,
     [](const PanelSettingsLists& l) {
         return fromCatalogue(FC::KeyCountFrame(indexOf(l.keyCount)));
     }},
    {PanelSetting::ExitConfig, "面板退出配置状态", "地址为 00 时，总线上_所有_面板将退出配置状态；", 0,
     configStateFrame<FC::ExitConfigFrame>},
}};

const CommandRow& rowFor(PanelSetting setting) {
    for (const CommandRow& row : kCommands) {
        if (row.setting == setting) return row;
    }
    return kCommands.front();  // every PanelSetting has its row above
}

}  // namespace

command::Command panelSettingCommand(PanelSetting setting, const PanelSettingsLists& lists) {
    using namespace command;
    const CommandRow& row = rowFor(setting);
    const QString name = QString::fromUtf8(row.name);
    Command command{name, {Ask{QString::fromUtf8(row.prompt)}}, {}};
    if (row.pauseMs > 0) command.steps.push_back(Wait{std::chrono::milliseconds(row.pauseMs)});
    if (const Frame frame = row.frame(lists)) command.steps.push_back(Send{*frame});
    command.onSendFailure.push_back(
        Note{QStringLiteral("设置未完成：串口发送失败（%1）").arg(name)});
    return command;
}
