#include "PanelSettingsCommands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "FrameCatalogue.h"
#include "PanelRead.h"

namespace FC = protocol::FrameCatalogue;

namespace {

using Frame = std::optional<std::string>;
using FrameChoice = Frame (*)(const panel::PanelSettings&);

struct CommandRow {
    PanelSetting setting;
    const char* name;    // the button's caption on one line, UTF-8
    const char* prompt;  // UTF-8
    int pauseMs;         // after the question, before the frame goes out; 0 for none
    FrameChoice frame;   // null for 读取面板信息, whose frame is the read's own
    // A frame that every panel takes: why it is not sent when several
    // panels answered the read before it (UTF-8); null for the others.
    const char* severalAnswered = nullptr;
};

constexpr int kSettingPauseMs = static_cast<int>(FC::kPauseBeforeSettingFrame.count());
constexpr int kHighestByteValue = 0xFE;         // the lists never offer FF
constexpr std::string_view kEveryPanel = "00";  // enter and exit for every panel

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
    {PanelSetting::SetMode, "设置模式", "即将对总线上_所有_面板进行按键模式设置；", kSettingPauseMs,
     [](const panel::PanelSettings& s) {
         return fromCatalogue(FC::SetModeFrame(s.keyMode.value_or(-1)));
     },
     "多个面板处于配置状态：设置模式会改变它们全部的按键模式"},
    {PanelSetting::SetAddress, "设置地址", "即将对总线上_所有_面板进行写地址操作；", 0,
     [](const panel::PanelSettings& s) { return valueFrame<FC::SetAddressFrame>(s.address); },
     "多个面板处于配置状态：设置地址会使它们地址相同"},
    {PanelSetting::EnterConfig, "面板进入配置状态",
     "地址为 00 时，总线上_所有_面板将进入配置状态；", 0, configStateFrame<FC::EnterConfigFrame>},
    {PanelSetting::ReadInfo, "读取面板信息",
     "多块面板时，请确保总线上只有一块面板处于配置状态；\r\n只有一块面板时请确保面板处于配置状态；",
     kSettingPauseMs, nullptr},
    {PanelSetting::BaudRate, "波特率设置", "即将对总线上_所有_进入配置状态的面板进行波特率设置；",
     kSettingPauseMs,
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
     "即将对总线上_所有_进入配置状态的面板进行按键数设置；*******重启后生效*******",
     kSettingPauseMs,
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

QString failedLine(const QString& name, const QString& howFar = QString()) {
    return QStringLiteral("设置未完成：串口发送失败（%1%2）")
        .arg(name, howFar.isEmpty() ? QString() : QStringLiteral("：") + howFar);
}

// 读取面板信息: the answer decoded by the receive monitor, or a line saying
// that nobody or several panels answered.
void addRead(command::Command& command, scan::PanelRead& read) {
    read.addTo(command, [](const protocol::BusScan::ReadAnswer& answer, command::Flow& flow) {
        const QString line = scan::PanelRead::outcomeLine(answer);
        if (!line.isEmpty()) flow.insertNext({command::Note{line}});
    });
    command.onSendFailure.push_back(command::Note{failedLine(command.name)});
}

// A panel may take this frame whether it is in configuration state or not,
// so the frame goes out only on a bus shown to hold exactly one panel: every
// panel is put into configuration state (enter for 00) and the read must
// bring exactly one clean answer. Otherwise nothing is set, and every panel
// is let out again (exit for 00).
void addGuardedSend(command::Command& command, scan::PanelRead& read, std::string frame,
                    const QString& severalAnswered) {
    using protocol::BusScan::Heard;
    command.steps.push_back(command::Note{
        QStringLiteral("%1前确认总线上只有一个面板：所有面板进入配置状态（地址 00），读取面板信息")
            .arg(command.name)});
    command.steps.push_back(command::Send{FC::EnterConfigFrame(kEveryPanel)});
    auto readDone = std::make_shared<bool>(false);
    read.addTo(command, [=](const protocol::BusScan::ReadAnswer& answer, command::Flow& flow) {
        *readDone = true;
        if (answer.heard == Heard::OneReply) return flow.insertNext({command::Send{frame}});
        const QString why = answer.heard == Heard::Nothing ? QStringLiteral("没有面板处于配置状态")
                                                           : severalAnswered;
        flow.insertNext({command::Note{why},
                         command::Note{QStringLiteral("所有面板退出配置状态（地址 00）")},
                         command::Send{FC::ExitConfigFrame(kEveryPanel)}});
    });
    command.onSendFailure.push_back(
        command::Call{[readDone, name = command.name](command::Flow& flow) {
            flow.insertNext({command::Note{
                failedLine(name, *readDone ? QStringLiteral("设置帧未发出")
                                           : QStringLiteral("读取帧未发出，设置帧未发送"))}});
        }});
}

}  // namespace

command::Command panelSettingCommand(PanelSetting setting, const panel::PanelSettings& settings,
                                     scan::PanelRead& read) {
    using namespace command;
    const CommandRow& row = rowFor(setting);
    const QString name = QString::fromUtf8(row.name);
    Command command{name, {Ask{QString::fromUtf8(row.prompt)}}, {}};
    if (row.pauseMs > 0) command.steps.push_back(Wait{std::chrono::milliseconds(row.pauseMs)});
    if (!row.frame) {
        addRead(command, read);
        return command;
    }
    const Frame frame = row.frame(settings);
    if (frame && row.severalAnswered) {
        addGuardedSend(command, read, *frame, QString::fromUtf8(row.severalAnswered));
        return command;
    }
    if (frame) command.steps.push_back(Send{*frame});
    command.onSendFailure.push_back(Note{failedLine(name)});
    return command;
}
