/*
 * Tests two GBK-aware rules on byte text. stripSpaces removes ASCII spaces and the full-width
 * blank A1 A1. textToInteger reads a signed decimal number after mapping full-width digits, signs
 * and the blank to ASCII, and clamps it to the int range. Both walk the text character by
 * character: a lead byte takes the byte after it as its trail. So a trail byte and the byte
 * following it are never read as one full-width form.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "GbkTextRules.h"

using namespace protocol;

namespace {

// Builds long inputs, for instance eleven full-width nines, which overflow int.
std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text.append(piece);
    return text;
}

struct StripCase {
    const char* name;
    std::string text;
    std::string expected;
};

// Only ASCII space and A1 A1 starting a character are removed; tab, CR and LF stay. Lead byte 0x81
// takes a following 0x20 as its trail, so that space survives. A lone lead byte at the end is kept
// as it is.
TEST(GbkTextRules, StripSpacesRemovesAsciiAndFullWidthSpacesOnly) {
    const std::vector<StripCase> cases = {
        {"empty", "", ""},
        {"only blanks", "   ", ""},
        {"only full-width blanks", "\xA1\xA1\xA1\xA1", ""},
        {"between bytes", "01 02 03", "010203"},
        {"mixed blanks", " 0A\xA1\xA1\x30\x42 ", "0A0B"},
        {"tab is kept", "01\t02\r\n", "01\t02\r\n"},
        {"Chinese kept", "\xCA\xFD \xBE\xDD", "\xCA\xFD\xBE\xDD"},  // 数 据
        // 啊、 is B0 A1 A1 A2: the A1 A1 across two characters is no blank.
        {"trail A1 before lead A1", "\xB0\xA1\xA1\xA2", "\xB0\xA1\xA1\xA2"},
        {"trail A1 then real full-width blank", "\xB0\xA1\xA1\xA1\x31", "\xB0\xA1\x31"},
        {"lone lead byte at the end", "01 \xB0", "01\xB0"},
        {"lead byte takes a following 0x20", "\x81 1", "\x81 1"},
        {"A1 not followed by A1", "\xA1\xA2 ", "\xA1\xA2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stripSpaces(c.text), c.expected);
    }
}

struct IntegerCase {
    const char* name;
    std::string text;
    int expected;
};

// C blanks are skipped before the sign only; a blank after the sign, or a second sign, gives 0.
// Full-width A3 B0..B9 are digits, A3 AD minus, A3 AB plus and A1 A1 a blank, while A3 A0 is none
// of these. Reading stops at the first non-digit. Values past the range clamp, so 2147483648 gives
// INT_MAX and -2147483649 gives INT_MIN.
TEST(GbkTextRules, TextToIntegerReadsLikeTheCLibraryAfterFullWidthForms) {
    const std::vector<IntegerCase> cases = {
        {"digit", "3", 3},
        {"trailing letters", "3abc", 3},
        {"leading blank", " 3", 3},
        {"full-width three", "\xA3\xB3", 3},
        {"empty", "", 0},
        {"port name", "COM3", 0},
        {"letters", "abc", 0},
        {"rate with letters", "115200abc", 115200},
        {"negative", "-2", -2},
        {"plus", "+7", 7},
        {"leading zeros", "0009", 9},
        {"C blanks", "\t\n\v\f\r 42", 42},
        {"blank after sign", "- 3", 0},
        {"two signs", "+-3", 0},
        {"full-width minus one two", "\xA3\xAD\xA3\xB1\xA3\xB2", -12},
        {"full-width plus five", "\xA3\xAB\xA3\xB5", 5},
        {"full-width blank", "\xA1\xA1\x37", 7},
        {"mixed widths", "1\xA3\xB2\x33", 123},
        {"full-width letter ends digits", "12\xA3\xE1", 12},  // 12ａ
        {"Chinese before digits", "\xD6\xD0\x31\x32", 0},     // 中12
        {"Chinese after digits", "12\xD6\xD0", 12},
        // 埃 is B0 A3: its trail byte and the next B3 are no full-width three.
        {"trail A3 before B3", "\xB0\xA3\xB3", 0},
        {"digits then trail A3 before B3", "5\xB0\xA3\xB3", 5},
        // 啊 is B0 A1: its trail byte and the next A1 are no full-width blank.
        {"trail A1 before A1", "\xB0\xA1\xA1\x35", 0},
        {"lone lead byte at the end", "8\xA3", 8},
        {"lone lead byte only", "\xA3", 0},
        {"A3 A0 is no full-width form", "\xA3\xA0\x31", 0},
        {"int max", "2147483647", INT_MAX},
        {"just above int max", "2147483648", INT_MAX},
        {"far above int max", "99999999999999999999999", INT_MAX},
        {"int min", "-2147483648", INT_MIN},
        {"just below int min", "-2147483649", INT_MIN},
        {"far below int min", "-99999999999999999999999", INT_MIN},
        {"full-width far above", repeated("\xA3\xB9", 11), INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textToInteger(c.text), c.expected);
    }
}

}  // namespace
