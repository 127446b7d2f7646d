// Every frame the catalogue makes, named from its literal bytes in the
// technician's words; bytes the catalogue never builds are 未知帧. The panel's
// reply in words.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ExpectedText.h"
#include "FrameCatalogue.h"
#include "FrameNames.h"

using namespace protocol;

namespace {

// The expected name is UTF-8 in the source. It is converted with expected::gbk before comparing,
// because nameOf's result is compared against GBK.
struct NameCase {
    const char* bytes;
    const char* name;  // UTF-8
};

// Learn entry names read the row as a decimal number (0x07 -> 行07, 0x30 -> 行48, 0x0A -> 行10). The
// high nibble of the fourth byte is the key and the low nibble the action, as 0 关, 1 开, 2 单击, 3 双击
// and 4 长按. The data is shown as unspaced hex.
TEST(FrameNames, EveryFrameOfTheCatalogueByItsBytes) {
    // Header for row 1, key 3, double click, followed by 29 FF bytes, the longest entry. The same
    // text with one more FF is listed below as unknown.
    const std::string ff29 = [] {
        std::string s = "FD CF 01 33";
        for (int i = 0; i < 29; ++i) s += " FF";
        return s;
    }();
    // The unknown rows sit just past each accepted form. They include a trailing byte after CF, a
    // truncated frame, key count index 03, mode byte DD, a learn entry too short to hold key and
    // action, rows 00 and 0x31 (49), key 0 and key 5, action 5, data one byte too long, and a
    // panel reply.
    const std::vector<NameCase> cases = {
        {"FD 66 66 66 66 DD DD DD CF", "读取信息"},
        {"FD 66 66 66 66 AA BB F1 CF", "擦除"},
        {"FD 66 66 66 66 AA AB A1 CF", "写入开始"},
        {"FD 66 66 66 66 AA AB B1 CF", "写入结束"},

        {"FD 66 66 66 66 AA AA AA CF", "进入配置 00"},
        {"FD 66 66 66 66 AA AA AA CF 05", "进入配置 05"},
        {"FD 66 66 66 66 AA AA AA CF FE", "进入配置 FE"},
        {"FD 66 66 66 66 AA AA BB CF", "退出配置 00"},
        {"FD 66 66 66 66 AA AA BB CF 1E", "退出配置 1E"},

        {"FD 66 66 66 88 DD FF 00 CF", "设置地址 00"},
        {"FD 66 66 66 88 DD FF 1E CF", "设置地址 1E"},
        {"FD 66 66 66 88 DD CC 1E CF", "多数据间隔 1E"},
        {"FD 66 66 66 88 DD EE 46 CF", "双击常数 46"},

        {"FD 66 66 66 66 96 00 00 CF", "波特率 9600"},
        {"FD 66 66 66 66 19 20 00 CF", "波特率 19200"},
        {"FD 66 66 66 66 38 40 00 CF", "波特率 38400"},
        {"FD 66 66 66 66 11 52 00 CF", "波特率 115200"},

        {"FD 66 66 66 88 DD BB 00 CF", "按键数 二键"},
        {"FD 66 66 66 88 DD BB 01 CF", "按键数 三键"},
        {"FD 66 66 66 88 DD BB 02 CF", "按键数 四键"},

        {"FD 66 66 66 66 66 66 AA CF", "设置模式 自定义A码"},
        {"FD 66 66 66 66 66 66 AB CF", "设置模式 自定义AB码"},
        {"FD 66 66 66 66 66 88 AA CF", "设置模式 固定A码"},
        {"FD 66 66 66 66 66 88 AB CF", "设置模式 固定AB码"},
        {"FD 66 66 66 66 66 88 BB CF", "设置模式 Modbus模式"},
        {"FD 66 66 66 66 66 88 CC CF", "设置模式 单双击模式"},

        {"FD CF 07 22 A1 B2", "学习条目 行07 按键2 单击 A1B2"},
        {"FD CF 30 44 FF", "学习条目 行48 按键4 长按 FF"},
        {"FD CF 0A 10", "学习条目 行10 按键1 关"},
        {"FD CF 01 31 AB C0", "学习条目 行01 按键3 开 ABC0"},
        {ff29.c_str(),
         "学习条目 行01 按键3 双击 FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},

        // Bytes the catalogue never builds.
        {"", "未知帧"},
        {"FD", "未知帧"},
        {"FD 66 66 66 66 AA AA AA CF 00", "未知帧"},
        {"FD 66 66 66 66 AA AA AA", "未知帧"},
        {"FD 66 66 66 88 DD BB 03 CF", "未知帧"},
        {"FD 66 66 66 66 66 88 DD CF", "未知帧"},
        {"FD 66 66 66 66 96 00 00 CF 00", "未知帧"},
        {"FD CF 01", "未知帧"},
        {"FD CF 00 11", "未知帧"},
        {"FD CF 31 11", "未知帧"},
        {"FD CF 01 01", "未知帧"},
        {"FD CF 01 51", "未知帧"},
        {"FD CF 01 15", "未知帧"},
        {(ff29 + " FF").c_str(), "未知帧"},
        {"01 77 88 03", "未知帧"},
    };
    // Streams the spaced bytes into the failure message to show which row failed.
    for (const NameCase& c : cases) {
        EXPECT_EQ(FrameNames::nameOf(expected::bytes(c.bytes)), expected::gbk(c.name)) << c.bytes;
    }
}

// The value frames for every value the window offers carry that value.
TEST(FrameNames, EveryValueTheWindowOffers) {
    // Pairs a value builder with the name prefix nameOf must give its frames.
    struct Builder {
        std::string (*build)(std::string_view);
        const char* name;
    };
    for (const Builder& b : {Builder{FrameCatalogue::SetAddressFrame, "设置地址"},
                             Builder{FrameCatalogue::DataIntervalFrame, "多数据间隔"},
                             Builder{FrameCatalogue::DoubleClickFrame, "双击常数"},
                             Builder{FrameCatalogue::EnterConfigFrame, "进入配置"},
                             Builder{FrameCatalogue::ExitConfigFrame, "退出配置"}}) {
        // Runs 00 through FE; FF is not tried.
        for (int value = 0x00; value <= 0xFE; ++value) {
            // Two hex digits plus the terminator; "%02X" gives the upper-case digits the builders
            // expect.
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02X", value);
            // Builds the frame, decodes its text to bytes and names it. Address 00 of the
            // enter/exit frames has no trailing byte, yet it must still be named with " 00".
            const Bytes frame = HexCodec::hexTextToBytes(b.build(digits));
            EXPECT_EQ(FrameNames::nameOf(frame), expected::gbk(std::string(b.name) + " " + digits))
                << b.name << " " << digits;
        }
    }
}

// A reply is four bytes: address, 77, 88, mode code. A code with no mode is named 未知模式 with the
// code. A fifth byte, a wrong marker, three bytes or no bytes each give the same text as an empty
// name.
TEST(FrameNames, ThePanelsReplyInWords) {
    const std::vector<NameCase> cases = {
        {"01 77 88 03", "面板 01 固定AB码"},
        {"0A 77 88 05", "面板 0A 单双击模式"},
        {"FE 77 88 00", "面板 FE 自定义A码"},
        {"01 77 88 07", "面板 01 未知模式 07"},
        {"01 77 88 05 00", ""},
        {"01 77 89 05", ""},
        {"77 88 05", ""},
        {"", ""},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(FrameNames::replyMeaning(expected::bytes(c.bytes)), expected::gbk(c.name))
            << c.bytes;
    }
}

}  // namespace
