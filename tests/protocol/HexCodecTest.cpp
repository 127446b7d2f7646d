/*
 * Tests the HexCodec conversions. They turn two characters into a byte, hex text into bytes, a
 * byte into a spaced cell and a row number into two digits. They also judge data text and give
 * each verdict's GBK word. The expected byte lists go through expected::bytes, which parses with
 * strtoul, so a fault in the codec cannot also hide in the expectation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpectedText.h"
#include "HexCodec.h"

using namespace protocol;
using namespace protocol::HexCodec;

namespace {

struct PairCase {
    std::string text;
    int expected;
};

// Only '0'-'9' and 'A'-'F' count as digits. Every other character, including lower case, blank,
// NUL and GBK bytes, counts as 0. A missing second character also counts as 0 ("A" -> A0), and
// characters past the second are ignored. The neighbours '/', ':', '@', '`' and 'a' sit on each
// side of the digit ranges.
TEST(HexCodec, HexPairToByteValuesDigitsAndTreatsEverythingElseAsZero) {
    const std::vector<PairCase> cases = {
        {"FD", 0xFD},
        {"0F", 0x0F},
        {"A", 0xA0},
        {"", 0x00},
        {"fd", 0x00},
        {"G5", 0x05},
        {" 6", 0x06},
        {"1x", 0x10},
        {"FDxyz", 0xFD},
        {"90", 0x90},
        {"9:", 0x90},
        {"@A", 0x0A},
        {"/F", 0x0F},
        {"F`", 0xF0},
        {"Fa", 0xF0},
        {"\xA3\xB3", 0x00},
        {std::string("\0F", 2), 0x0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(hexPairToByte(c.text), c.expected);
    }
}

struct BytesCase {
    std::string text;
    const char* expected;
};

// The text is cut into pairs from its start and blanks are not skipped. "FD 66" becomes "FD", " 6"
// and "6", giving FD 06 60: five characters make three bytes.
TEST(HexCodec, HexTextToBytesGivesHalfTheLengthRoundedUp) {
    const std::vector<BytesCase> cases = {
        {"", ""},
        {"FD66", "FD 66"},
        {"ABC", "AB C0"},
        {"F", "F0"},
        {"FD 66", "FD 06 60"},
        {"FD66666666DDDDDDCF", "FD 66 66 66 66 DD DD DD CF"},
        {"fd66", "00 66"},
        {"\xD6\xD0", "00"},  // 中
        {"0102030405060708090A0B0C0D0E0F10111213141516171819",
         "01 02 03 04 05 06 07 08 09 0A "
         "0B 0C 0D 0E 0F 10 11 12 13 14 "
         "15 16 17 18 19"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(hexTextToBytes(c.text), expected::bytes(c.expected));
    }
}

// Each cell is two upper-case digits plus a trailing blank, so cells concatenate into spaced hex.
TEST(HexCodec, ByteToHexCellIsTwoUpperCaseDigitsAndABlank) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "00 "}, {15, "0F "}, {16, "10 "}, {0xA5, "A5 "}, {0x7F, "7F "}, {255, "FF "},
    };
    for (const auto& [value, cell] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(byteToHexCell(static_cast<std::uint8_t>(value)), cell);
    }
}

// Only 0..255 fits in two digits; anything else gives empty text.
TEST(HexCodec, RowNumberToHexIsTwoDigitsUpTo255AndEmptyOutsideIt) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "00"},  {1, "01"},   {9, "09"},   {10, "0A"}, {15, "0F"}, {16, "10"},
        {48, "30"}, {171, "AB"}, {255, "FF"}, {256, ""},  {-1, ""},   {1000000, ""},
    };
    for (const auto& [n, text] : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(rowNumberToHex(n), text);
    }
}

struct VerdictCase {
    const char* name;
    std::string text;
    DataVerdict expected;
};

// Length is judged first. More than 58 bytes is TooLong whatever the characters are. Otherwise any
// byte outside 0-9 and A-F is Illegal. Length counts bytes, so 30 GBK characters (60 bytes) are
// TooLong while 20 (40 bytes) are Illegal.
TEST(HexCodec, CheckDataTextLetsLengthWinOverBadCharacters) {
    const std::string twentyChinese = expected::gbk("请检查输入的数据是否为十六进制字符再写入");
    const std::string thirtyChinese =
        expected::gbk("使用说明：先打开串口再读取面板信息然后设置按键模式和地址即可");
    // Guards the byte lengths the two cases rely on, one each side of 58; a different conversion
    // would make them test something else.
    ASSERT_EQ(twentyChinese.size(), 40u);
    ASSERT_EQ(thirtyChinese.size(), 60u);

    const std::vector<VerdictCase> cases = {
        {"empty", "", DataVerdict::Legal},
        {"all digits", "0123456789ABCDEF", DataVerdict::Legal},
        {"odd length", "ABC", DataVerdict::Legal},
        {"58 F", std::string(58, 'F'), DataVerdict::Legal},
        {"59 F", std::string(59, 'F'), DataVerdict::TooLong},
        {"lower case", "0a", DataVerdict::Illegal},
        {"59 lower case", std::string(59, 'a'), DataVerdict::TooLong},
        {"58 with one lower case", std::string(57, 'F') + "f", DataVerdict::Illegal},
        {"59 with spaces", std::string(30, 'F') + " " + std::string(28, 'F'), DataVerdict::TooLong},
        {"space", "01 02", DataVerdict::Illegal},
        {"letter after F", "0G", DataVerdict::Illegal},
        {"colon after 9", "9:", DataVerdict::Illegal},
        {"full-width digit", "\xA3\xB1", DataVerdict::Illegal},
        {"nul byte", std::string("01\0", 3), DataVerdict::Illegal},
        {"20 Chinese characters", twentyChinese, DataVerdict::Illegal},
        {"30 Chinese characters", thirtyChinese, DataVerdict::TooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkDataText(c.text), c.expected);
    }
}

TEST(HexCodec, VerdictTextsAreTheGbkWords) {
    EXPECT_EQ(verdictText(DataVerdict::Legal), expected::gbk("合法"));
    EXPECT_EQ(verdictText(DataVerdict::Illegal), expected::gbk("非法"));
    EXPECT_EQ(verdictText(DataVerdict::TooLong), expected::gbk("数据超长"));
    // Spells the GBK bytes out so this check does not rest only on Gbk::fromUtf8.
    EXPECT_EQ(verdictText(DataVerdict::TooLong), "\xCA\xFD\xBE\xDD\xB3\xAC\xB3\xA4");
}

}  // namespace
