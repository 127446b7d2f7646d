#include "PanelSettingsCommands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "FrameCatalogue.h"

namespace FC = protocol::FrameCatalogue;

namespace {

using Frame = std::optional<std::string>;
using FrameChoice = Frame (*)(const panel::PanelSettings&);

struct CommandRow {
    PanelSetting setting;
    const char* name;    // the button's caption on one line, UTF-8
    const char* prompt;  // UTF-8
    int pauseMs;         // after the question, before the frame goes out; 0 for none
    FrameChoice frame;
};

constexpr int kHighestByteValue = 0xFE;  // the lists never offer FF

// Two upper-case hex digits, as the lists spell their items; nothing for a
// value the lists do not offer.
std::optional<std::string> hexByte(const std::optional<int>& value) {
    if (!value || *value < 0 || *value > kHighestByteValue) return std::nullopt;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(*value));
    return std::string(digits);
}

Frame fromCatalogue(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    return std::string(*text);
}

// The item of a list that offers these values; -1 (no frame) for any other.
template <std::size_t N>
int itemOf(const std::array<int, N>& items, const std::optional<int>& value) {
    const auto found = value ? std::find(items.begin(), items.end(), *value) : items.end();
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

// Address 00 is the form without an address byte that reaches every panel.
template <std::string (*Build)(std::string_view)>
Frame valueFrame(const std::optional<int>& value) {
    const auto digits = hexByte(value);
    if (!digits) return std::nullopt;
    return Build(*digits);
}

template <std::string (*Build)(std::string_view)>
Frame configStateFrame(const panel::PanelSettings& s) {
    return valueFrame<Build>(s.address);
}

const std::array<CommandRow, 9> kCommands{{
    {PanelSetting::SetMode, "设置模式", "即将对总线上_所有_面板进行按键模式设置；", 50,
     [](const panel::PanelSettings& s) {
         return fromCatalogue(FC::SetModeFrame(s.keyMode.value_or(-1)));
     }},
    {PanelSetting::SetAddress, "设置地址", "即将对总线上_所有_面板进行写地址操作；", 0,
     [](const panel::PanelSettings& s) { return valueFrame<FC::SetAddressFrame>(s.address); }},
    {PanelSetting::EnterConfig, "面板进入配置状态",
     "地址为 00 时，总线上_所有_面板将进入配置状态；", 0, configStateFrame<FC::EnterConfigFrame>},
    {PanelSetting::ReadInfo, "读取面板信息",
     "多块面板时，请确保总线上只有一块面板处于配置状态；\r\n只有一块面板时请确保面板处于配置状态；",
     50, [](const panel::PanelSettings&) { return Frame(std::string(FC::ReadInfoFrame)); }},
    {PanelSetting::BaudRate, "波特率设置", "即将对总线上_所有_进入配置状态的面板进行波特率设置；",
     50,
     [](const panel::PanelSettings& s) {
         return fromCatalogue(FC::BaudRateFrame(itemOf(panel::kPanelBaudRates, s.baudRate)));
     }},
    {PanelSetting::DoubleClick, "双击常数",
     "即将对总线上_所有_进入配置状态的面板进行单双击常数修改；（即在设置的时间内判断单击双击长按）",
     0,
     [](const panel::PanelSettings& s) { return valueFrame<FC::DoubleClickFrame>(s.doubleClick); }},
    {PanelSetting::DataInterval, "多数据间隔",
     "即将对总线上_所有_进入配置状态的面板进行多数据间隔时长修改；", 0,
     [](const panel::PanelSettings& s) {
         return valueFrame<FC::DataIntervalFrame>(s.dataInterval);
     }},
    {PanelSetting::KeyCount, "按键数设置",
     "即将对总线上_所有_进入配置状态的面板进行按键数设置；*******重启后生效*******", 50,
     [](const panel::PanelSettings& s) {
         return fromCatalogue(FC::KeyCountFrame(itemOf(panel::kPanelKeyCounts, s.keyCount)));
     }},
    {PanelSetting::ExitConfig, "面板退出配置状态", "地址为 00 时，总线上_所有_面板将退出配置状态；",
     0, configStateFrame<FC::ExitConfigFrame>},
}};

const CommandRow& rowFor(PanelSetting setting) {
    for (const CommandRow& row : kCommands) {
        if (row.setting == setting) return row;
    }
    return kCommands.front();  // every PanelSetting has its row above
}

}  // namespace

command::Command panelSettingCommand(PanelSetting setting, const panel::PanelSettings& settings) {
    using namespace command;
    const CommandRow& row = rowFor(setting);
    const QString name = QString::fromUtf8(row.name);
    Command command{name, {Ask{QString::fromUtf8(row.prompt)}}, {}};
    if (row.pauseMs > 0) command.steps.push_back(Wait{std::chrono::milliseconds(row.pauseMs)});
    if (const Frame frame = row.frame(settings)) command.steps.push_back(Send{*frame});
    command.onSendFailure.push_back(
        Note{QStringLiteral("设置未完成：串口发送失败（%1）").arg(name)});
    return command;
}
