/*
 * Checks the key mode table. It must hold six modes in combo order, each with its code, combo
 * index, GBK item text, GBK reply text and set-mode frame. keyModeByCode must return a pointer
 * into that table for an exact two-digit code and null for anything else.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpectedText.h"
#include "KeyMode.h"

using namespace protocol;

namespace {

struct ModeRow {
    const char* code;
    int comboIndex;
    const char* itemUtf8;
    const char* replyUtf8;
    const char* frame;
};

// Reference rows in UTF-8. The combo index equals the code's value, and the frames are the
// SetModeFrame texts for the same index.
const std::vector<ModeRow> kModeTable = {
    {"00", 0, "自定义A码", "面板按键模式为：自定义A码", "FD666666666666AACF"},
    {"01", 1, "自定义AB码", "面板按键模式为：自定义AB码", "FD666666666666ABCF"},
    {"02", 2, "固定A码", "面板按键模式为：固定A码", "FD666666666688AACF"},
    {"03", 3, "固定AB码", "面板按键模式为：固定AB码", "FD666666666688ABCF"},
    {"04", 4, "Modbus模式", "面板按键模式为：Modbus模式", "FD666666666688BBCF"},
    {"05", 5, "单双击模式", "面板按键模式为：单双击模式", "FD666666666688CCCF"},
};

TEST(KeyMode, TableHoldsTheSixModesInComboOrder) {
    const auto& modes = keyModes();
    ASSERT_EQ(modes.size(), kModeTable.size());
    for (std::size_t i = 0; i < kModeTable.size(); ++i) {
        const ModeRow& row = kModeTable[i];
        SCOPED_TRACE(row.code);
        EXPECT_EQ(modes[i].code, row.code);
        EXPECT_EQ(modes[i].comboIndex, row.comboIndex);
        EXPECT_EQ(modes[i].itemText, expected::gbk(row.itemUtf8));
        EXPECT_EQ(modes[i].replyText, expected::gbk(row.replyUtf8));
        EXPECT_EQ(modes[i].setModeFrame, row.frame);
        // Compares addresses: the lookup must return the table's own entry.
        EXPECT_EQ(keyModeByCode(row.code), &modes[i]);
    }
}

TEST(KeyMode, ReplyTextBytesOfOneModeWrittenOut) {
    // 面板按键模式为：单双击模式 in GBK.
    EXPECT_EQ(keyModes()[5].replyText,
              "\xC3\xE6\xB0\xE5\xB0\xB4\xBC\xFC\xC4\xA3\xCA\xBD\xCE\xAA\xA3\xBA"
              "\xB5\xA5\xCB\xAB\xBB\xF7\xC4\xA3\xCA\xBD");
}

TEST(KeyMode, CodesOutsideTheTableHaveNoMode) {
    // Matching is on the exact text, so "5", "005", "00 " and codes above 05 find no mode.
    for (const char* code : {"06", "07", "0A", "FF", "", "0", "5", "005", "00 ", "-1"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(keyModeByCode(code), nullptr);
    }
}

}  // namespace
