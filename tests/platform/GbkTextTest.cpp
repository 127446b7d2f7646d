// GBK conversions with the same tables wherever the tool runs: through iconv
// on Linux and through code page 936 on Windows (under Wine here).

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "GbkText.h"

namespace {

// "C3 E6" -> its bytes.
std::string bytes(const char* spacedHex) {
    // Reads two hex digits at a time with std::stoi in base 16, skipping blanks, so "C3 E6" gives
    // the two bytes 0xC3 and 0xE6; each token must be exactly two digits.
    std::string out;
    for (const char* c = spacedHex; *c;) {
        if (*c == ' ') {
            ++c;
            continue;
        }
        out += static_cast<char>(std::stoi(std::string(c, 2), nullptr, 16));
        c += 2;
    }
    return out;
}

// One text in UTF-8, UTF-16 and GBK hex, so a single row checks all four conversions.
struct Known {
    const char* name;
    const char* utf8;
    const char16_t* utf16;
    const char* gbk;
    // Found by gtest through argument-dependent lookup, so failures name the case instead of
    // dumping its pointers.
    friend void PrintTo(const Known& k, std::ostream* os) { *os << k.name; }
};

// The same texts and byte tables as the Qt codec test, so both entry points must agree.
const Known kKnown[] = {
    {"Empty", "", u"", ""},
    {"Ascii", "FD66 abc", u"FD66 abc", "46 44 36 36 20 61 62 63"},
    {"TwoCharacters", "面板", u"面板", "C3 E6 B0 E5"},
    {"AutosaveName", "配置.vek", u"配置.vek", "C5 E4 D6 C3 2E 76 65 6B"},
    {"StatusLine", "状态：串口未打开...", u"状态：串口未打开...",
     "D7 B4 CC AC A3 BA B4 AE BF DA CE B4 B4 F2 BF AA 2E 2E 2E"},
    {"FullWidthForms", "　３－＋", u"　３－＋", "A1 A1 A3 B3 A3 AD A3 AB"},
    {"LineBreakKept", "确认\r\n写入", u"确认\r\n写入", "C8 B7 C8 CF 0D 0A D0 B4 C8 EB"},
};

class GbkKnown : public ::testing::TestWithParam<Known> {};

TEST_P(GbkKnown, EncodesToTheBytesAndBack) {
    const Known& k = GetParam();
    // fromUtf16 and fromUtf8 must give identical bytes, and both decoders must return the exact
    // source text.
    EXPECT_EQ(Gbk::fromUtf16(k.utf16), bytes(k.gbk));
    EXPECT_EQ(Gbk::fromUtf8(k.utf8), bytes(k.gbk));
    EXPECT_EQ(Gbk::toUtf16(bytes(k.gbk)), k.utf16);
    EXPECT_EQ(Gbk::toUtf8(bytes(k.gbk)), k.utf8);
}

// gtest needs test names made of letters, digits and underscores, hence the CamelCase case names.
INSTANTIATE_TEST_SUITE_P(Texts, GbkKnown, ::testing::ValuesIn(kKnown),
                         [](const auto& info) { return std::string(info.param.name); });

struct RoundTrip {
    const char* name;
    const char16_t* text;
    std::size_t gbkLength;
    friend void PrintTo(const RoundTrip& r, std::ostream* os) { *os << r.name; }
};

// Two GBK bytes per Chinese character and full-width mark, one per ASCII character, CR or LF; 20
// characters are 40 bytes.
const RoundTrip kRoundTrips[] = {
    {"TwentyCharacters", u"请检查输入的数据是否为十六进制字符再写入", 40},
    {"ThirtyCharacters", u"使用说明：先打开串口再读取面板信息然后设置按键模式和地址即可", 60},
    {"HelpText",
     u"一、写入学习数据前，请先使面板进入配置状态。\r\n"
     u"二、按键模式：自定义A码、固定AB码、Modbus模式、单双击模式。\r\n",
     107},
};

class GbkRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(GbkRoundTrip, KeepsTheText) {
    const std::string gbk = Gbk::fromUtf16(GetParam().text);
    EXPECT_EQ(gbk.size(), GetParam().gbkLength);
    EXPECT_EQ(Gbk::toUtf16(gbk), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, GbkRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes that are no GBK text lose nothing around them: what comes before and
// after is kept, and something stands for the bad bytes.
struct Malformed {
    const char* name;
    const char* gbk;
    const char16_t* prefix;
    const char16_t* suffix;
    friend void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }
};

// An empty prefix or suffix asks nothing of that side, so for B0 41 31 only the trailing 1 must
// survive.
const Malformed kMalformed[] = {
    {"LoneLeadByteAtTheEnd", "41 42 B0", u"AB", u""},
    {"LoneLeadByteAfterACharacter", "B0 A1 B0", u"啊", u""},
    {"UndefinedSingleByte", "31 FF 32", u"1", u"2"},
    {"AsciiLetterAsTrailByte", "B0 41 31", u"", u"1"},
    {"NulInside", "41 00 42", u"A", u"B"},
};

class GbkMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(GbkMalformed, DecodesWithoutLoss) {
    const std::u16string text = Gbk::toUtf16(bytes(GetParam().gbk));
    const std::u16string prefix = GetParam().prefix;
    const std::u16string suffix = GetParam().suffix;
    // Strictly greater: something must stand for the bad bytes.
    EXPECT_GT(text.size(), prefix.size() + suffix.size());
    EXPECT_EQ(text.substr(0, prefix.size()), prefix);
    // std::min keeps the substr start inside the text when it is shorter than the suffix;
    // otherwise the unsigned subtraction would wrap and substr would throw instead of reporting a
    // mismatch.
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), suffix.size())), suffix);
}

INSTANTIATE_TEST_SUITE_P(Bytes, GbkMalformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gbk, LoneLeadByteAtTheEndBecomesTheReplacementCharacter) {
    EXPECT_EQ(Gbk::toUtf16("12\xB0"), u"12\uFFFD");
    EXPECT_EQ(Gbk::toUtf16("\xB0"), u"\uFFFD");
    // B0 B0 is one character: nothing dangles after it.
    EXPECT_EQ(Gbk::toUtf16("\xB0\xB0").size(), 1u);
}

// A std::u16string because a lone surrogate cannot be written in a u"" literal; such texts are
// built from char16_t values.
struct Outside {
    const char* name;
    std::u16string text;
    const char* gbk;
    friend void PrintTo(const Outside& o, std::ostream* os) { *os << o.name; }
};

// A character GBK lacks becomes one '?', the emoji's surrogate pair included, and the text on both
// sides is kept.
const Outside kOutside[] = {
    {"EmojiInside", u"A\U0001F600B", "A?B"},
    {"LoneLowSurrogateInside", std::u16string{u'A', char16_t(0xDC00), u'B'}, "A?B"},
    {"LoneHighSurrogateAtTheEnd", std::u16string{u'A', char16_t(0xD800)}, "A?"},
};

class GbkOutside : public ::testing::TestWithParam<Outside> {};

TEST_P(GbkOutside, CharactersGbkLacksStillGiveBytes) {
    EXPECT_EQ(Gbk::fromUtf16(GetParam().text), GetParam().gbk);
}

INSTANTIATE_TEST_SUITE_P(Texts, GbkOutside, ::testing::ValuesIn(kOutside),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
