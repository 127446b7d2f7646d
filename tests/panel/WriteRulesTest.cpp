// The rules of the learning-table write over a panel's rows: which rows stop
// it and with which text, which rows become which frame, and the progress
// positions.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "GbkText.h"
#include "WriteRules.h"

namespace {

namespace WriteRules = panel::WriteRules;

// The rules take and return GBK bytes, so UTF-8 literals here are converted first.
std::string gbk(const std::string& utf8) { return Gbk::fromUtf8(utf8); }

// 58 hex digits are 29 bytes, the longest data the rules accept; k59Digits is one digit over and
// is refused for length.
const std::string k58Digits = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789";
const std::string k59Digits = k58Digits + "A";
// 58 digits in 29 pairs with a blank between the pairs.
std::string spacedPairs(const std::string& digits) {
    // For 58 digits this gives 29 pairs and 28 blanks, 86 characters, which still pass and still
    // make the same frame because spaces do not count toward the length. An odd count leaves a
    // single last digit, since substr stops at the end.
    std::string out;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        if (i > 0) out += ' ';
        out += digits.substr(i, 2);
    }
    return out;
}

// key and action are list indices with -1 for no selection; a key of 0 still has its data checked
// but needs no action and, as the frame cases show, gives no frame.
struct RefusalCase {
    const char* name;
    int row;
    std::string data;  // UTF-8, as the box shows it
    int key;
    int action;
    std::optional<std::string> message;  // UTF-8; none when the row passes
};

// Test names say enough; the case's bytes stay out of the listing.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

const std::string kNotHex = "请检查输入的数据是否为十六进制\r\n";
const std::string kTooLong = "请检查数据长度\r\n";

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, MessageNamesTheDataAsTyped) {
    const RefusalCase& c = GetParam();
    // refusal takes the row number counted from 1 and the row as key, action and data, in that
    // order.
    const std::optional<std::string> got =
        WriteRules::refusal(c.row, {c.key, c.action, gbk(c.data)});
    if (!c.message) {
        // The streamed message is built only when the check fails, which is when got holds text to
        // show.
        EXPECT_FALSE(got.has_value()) << Gbk::toUtf8(*got);
        return;
    }
    ASSERT_TRUE(got.has_value());
    // Checked both as UTF-8 and as raw GBK bytes, so the message is compared in the encoding it is
    // returned in.
    EXPECT_EQ(Gbk::toUtf8(*got), *c.message);
    EXPECT_EQ(*got, gbk(*c.message));
}

// Cases trace the order of checks: length first (58 digits plus a lower-case letter is refused for
// length, not for the letter), then hex digits (upper case, with ASCII and full-width spaces
// allowed but not tabs), then selection. Length counts GBK bytes without spaces: 20 Chinese
// characters are 40 bytes and fail only the hex check, 30 are 60 and fail the length check. Empty
// data needs no selection, but spaces alone count as data and do.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusalTest,
    ::testing::Values(
        RefusalCase{"EmptyUnselected", 1, "", -1, -1, std::nullopt},
        RefusalCase{"OnlySpacesWithKey", 10, "   ", 1, 0, std::nullopt},
        RefusalCase{"SpacedDigits", 5, "12 34 56", 2, 2, std::nullopt},
        RefusalCase{"FullWidthSpaceInside", 8, "12　34", 1, 0, std::nullopt},
        RefusalCase{"OddLength", 4, "ABC", 3, 1, std::nullopt},
        RefusalCase{"FiftyEightDigits", 1, k58Digits, 1, 0, std::nullopt},
        RefusalCase{"FiftyEightDigitsSpaced", 1, spacedPairs(k58Digits), 1, 0, std::nullopt},
        RefusalCase{"BadDigitKeepsItsSpace", 3, "0G 11", 1, 0, kNotHex + "0G 11"},
        RefusalCase{"LowerCase", 2, "0a", 1, 0, kNotHex + "0a"},
        RefusalCase{"TabIsNoSpace", 2, "12\t34", 1, 0, kNotHex + "12\t34"},
        RefusalCase{"DisabledRowIsCheckedToo", 6, "0G", 0, 0, kNotHex + "0G"},
        RefusalCase{"TwentyChineseCharacters", 1, "一二三四五六七八九十一二三四五六七八九十", 1, 0,
                    kNotHex + "一二三四五六七八九十一二三四五六七八九十"},
        RefusalCase{"FiftyNineDigits", 1, k59Digits, 1, 0, kTooLong + k59Digits},
        RefusalCase{"LengthWinsOverBadCharacters", 1, k58Digits + "a", 1, 0,
                    kTooLong + k58Digits + "a"},
        RefusalCase{"ThirtyChineseCharacters", 1,
                    "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十", 1, 0,
                    kTooLong + "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"},
        RefusalCase{"NoKeySelected", 5, "12", -1, 2, "第5行未选择按键或动作，请检查\r\n12"},
        RefusalCase{"NoActionSelected", 48, "FF 01", 4, -1,
                    "第48行未选择按键或动作，请检查\r\nFF 01"},
        RefusalCase{"SpacesOnlyWouldStillBeSent", 12, " ", 1, -1,
                    "第12行未选择按键或动作，请检查\r\n "},
        RefusalCase{"BadDataReportedBeforeSelection", 7, "0G", -1, -1, kNotHex + "0G"},
        RefusalCase{"DisabledRowNeedsNoAction", 9, "12", 0, -1, std::nullopt},
        RefusalCase{"EmptyRowNeedsNoSelection", 9, "", 3, -1, std::nullopt}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

struct FrameCase {
    const char* name;
    int row;
    std::string data;
    int key;
    int action;
    std::optional<std::string> frame;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class EntryFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(EntryFrameTest, FrameText) {
    const FrameCase& c = GetParam();
    EXPECT_EQ(WriteRules::entryFrame(c.row, {c.key, c.action, gbk(c.data)}), c.frame);
}

// A frame is FDCF, the row number as two hex digits, the key digit, the action digit, then the
// data with spaces removed: row 5, key 2, action 2 and "12 34 56" give FDCF 05 22 123456, and row
// 48 gives 30. Spaces alone still send an empty data part, while empty data, key 0, or a missing
// key or action send nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, EntryFrameTest,
    ::testing::Values(FrameCase{"SpacesRemoved", 5, "12 34 56", 2, 2, "FDCF0522123456"},
                      FrameCase{"FullWidthSpaceRemoved", 16, "12　34", 1, 0, "FDCF10101234"},
                      FrameCase{"OnlySpacesGivesNoData", 10, "   ", 1, 0, "FDCF0A10"},
                      FrameCase{"LastRow", 48, "FF", 4, 4, "FDCF3044FF"},
                      FrameCase{"OddLengthKeptAsText", 4, "ABC", 3, 1, "FDCF0431ABC"},
                      FrameCase{"LongestEntry", 17, spacedPairs(k58Digits), 4, 3,
                                "FDCF1143" + k58Digits},
                      FrameCase{"EmptyDataNotSent", 1, "", 1, 0, std::nullopt},
                      FrameCase{"DisabledKeyNotSent", 2, "1234", 0, 2, std::nullopt},
                      FrameCase{"NoKeyNotSent", 3, "1234", -1, 2, std::nullopt},
                      FrameCase{"NoActionNotSent", 3, "1234", 1, -1, std::nullopt}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

// The position is the row times 2.08 with the fraction dropped: row 13 gives 27.04, so 27, and row
// 48 gives 99.84, so 99.
TEST(ProgressAfterRow, WholePartOfRowTimesTwoPointZeroEight) {
    const struct {
        int row;
        int position;
    } cases[] = {{1, 2}, {2, 4}, {12, 24}, {13, 27}, {24, 49}, {25, 52}, {47, 97}, {48, 99}};
    for (const auto& c : cases) {
        EXPECT_EQ(WriteRules::progressAfterRow(c.row), c.position) << "row " << c.row;
    }
}

// The whole table: only the first row that may not be written, in row order, is named.
TEST(FirstRefusal, NamesTheFirstOffendingRowOnly) {
    // Each case sets a few rows by their 1-based number and expects the first refused row and its
    // message, or none for both.
    const struct {
        const char* name;
        std::vector<std::pair<int, panel::LearningRow>> rows;  // rows set; the rest stay empty
        std::optional<int> row;
        std::optional<std::string> message;  // UTF-8
    } cases[] = {
        {"empty table", {}, std::nullopt, std::nullopt},
        {"every row valid", {{1, {1, 0, "FD01"}}, {48, {4, 4, "FF"}}}, std::nullopt, std::nullopt},
        {"bad data in the last row", {{1, {1, 0, "FD01"}}, {48, {1, 0, "XY"}}}, 48, kNotHex + "XY"},
        {"earlier selection fault wins over later bad data",
         {{3, {-1, 0, "12"}}, {4, {1, 0, "0G"}}},
         3,
         "第3行未选择按键或动作，请检查\r\n12"},
        {"earlier bad data wins over later length fault",
         {{2, {0, 0, "0G"}}, {9, {1, 0, k59Digits}}},
         2,
         kNotHex + "0G"},
    };
    // Rows are scanned in row order and the first refusal of any kind wins: row 2's bad data, even
    // with key 0, comes before row 9's length fault.
    for (const auto& c : cases) {
        panel::LearningRows rows;
        // Row numbers are 1-based, so row 48 goes to index 47; every other row stays default,
        // which the empty-table case shows passes.
        for (const auto& [row, values] : c.rows) rows[static_cast<std::size_t>(row - 1)] = values;
        // firstRefusedRow gives the row number and firstRefusal its message; both must agree on
        // whether any row is refused.
        EXPECT_EQ(WriteRules::firstRefusedRow(rows), c.row) << c.name;
        const std::optional<std::string> got = WriteRules::firstRefusal(rows);
        // ASSERT ends the test here, before *got or *c.message is read, when only one side holds a
        // message.
        ASSERT_EQ(got.has_value(), c.message.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(*got, gbk(*c.message)) << c.name;
        }
    }
}

}  // namespace
