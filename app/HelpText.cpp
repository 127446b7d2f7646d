/*
 * Builds the help text once as GBK bytes: a first line of kLeadingBlanks spaces, then each listed
 * line with a CR LF in front of it, assembled in UTF-8 and converted whole. The display form
 * decodes those same bytes and turns each CR LF into "\n".
 */
#include "HelpText.h"

#include <string_view>

#include "GbkCodec.h"

namespace {

constexpr int kLeadingBlanks = 109;

// clang-format off
constexpr std::string_view kLinesAfterTheFirst[] = {
    "1、端口号：右键点击“我的电脑”-“管理”-“设备管理器”-“端口”，根据实际端口号进行填写，波特率默认9600；",
    "",
    "2、填写正确的“端口号”后，点击“启动”。启动成功后，部分依赖串口通讯的按钮变为可点击状态；",
    "",
    "3、直接在各按键对应的输入框填入需要发送的数据，按键触发后发送自定义的数据并改变指示灯状态；",
    "",
    "4、面板在接收到自定义指令后，会改变对应按键指示灯状态；",
    "",
    "5、每条自定义指令总长不能超过29个字节。",
    "",
    "6、建议填写好所有学习指令后，一次性写入开关面板；",
    "",
    "7、“多数据间隔”理解为按下按键后需要发送多条数据时，每条数据之间的间隔时长。默认30ms，下拉框内为十六进制数据，转为十进制即为实际间隔毫秒数。",
    "“震动时长”理解为按下按键后的震动反馈的强弱。默认70ms。",
    "“波特率设置”有特别需求时修改。",
    "",
    "注意：面板写入数据、读取信息、设置模式及地址都需要进入配置状态（按键1双击后，马上长按8秒，指示灯开始“Z”字形闪烁即可松手。单击任意按键退出配置模式。）",
};
// clang-format on

std::string buildText() {
    // The blank line counts as the first of the eighteen lines. Because the CR LF goes before each
    // listed line rather than after it, the text ends with no break after the last line.
    std::string utf8(kLeadingBlanks, ' ');
    for (std::string_view line : kLinesAfterTheFirst) {
        utf8 += "\r\n";
        utf8 += line;
    }
    return Gbk::fromUtf8(utf8);
}

}  // namespace

namespace HelpText {

const std::string& gbk() {
    // A function-local static: it is built on the first call, and every later call returns the
    // same bytes.
    static const std::string text = buildText();
    return text;
}

QString forDisplay() {
    // The display text is decoded from the GBK bytes, not from the UTF-8 source, so the widget
    // shows what gbk() holds.
    return Gbk::toQString(gbk()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace HelpText
