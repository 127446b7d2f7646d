/*
 * Tests decodePanelInfoReply on a burst written as spaced hex cells, each two digits plus a blank.
 * Only exactly four cells whose second and third are 77 and 88 form a reply. The address and code
 * are kept as the first and fourth cells' text, and the mode is looked up from the code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpectedText.h"
#include "PanelInfoReply.h"

using namespace protocol;

namespace {

// One burst and what decoding it must yield.
struct ReplyCase {
    const char* name;
    std::string burst;
    bool isReply;
    const char* address;
    const char* code;
    int comboIndex;         // -1: no mode
    const char* replyUtf8;  // empty: no mode text
};

TEST(PanelInfoReply, DecodesFourByteRepliesOnly) {
    const std::vector<ReplyCase> cases = {
        {"fixed AB", "01 77 88 03 ", true, "01", "03", 3, "面板按键模式为：固定AB码"},
        {"single/double", "01 77 88 05 ", true, "01", "05", 5, "面板按键模式为：单双击模式"},
        {"custom A, top address", "FE 77 88 00 ", true, "FE", "00", 0, "面板按键模式为：自定义A码"},
        {"Modbus", "1E 77 88 04 ", true, "1E", "04", 4, "面板按键模式为：Modbus模式"},
        {"unknown code 07", "01 77 88 07 ", true, "01", "07", -1, ""},
        {"unknown code 0A", "00 77 88 0A ", true, "00", "0A", -1, ""},
        {"unknown code FF", "FF 77 88 FF ", true, "FF", "FF", -1, ""},
        {"five bytes", "01 77 88 05 00 ", false, "", "", -1, ""},
        {"three bytes", "77 88 05 ", false, "", "", -1, ""},
        {"wrong marker", "01 77 89 05 ", false, "", "", -1, ""},
        {"marker shifted", "77 88 01 05 ", false, "", "", -1, ""},
        {"missing last blank", "01 77 88 05", false, "", "", -1, ""},
        {"empty", "", false, "", "", -1, ""},
        {"marker alone", "77 88", false, "", "", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The burst must end with a blank: "01 77 88 05" without it is no reply.
        const auto reply = decodePanelInfoReply(c.burst);
        ASSERT_EQ(reply.has_value(), c.isReply);
        if (!reply) continue;
        EXPECT_EQ(reply->address, c.address);
        EXPECT_EQ(reply->code, c.code);
        // An unknown code is still a reply, with its address and code, but no mode.
        if (c.comboIndex < 0) {
            EXPECT_EQ(reply->mode, nullptr);
        } else {
            ASSERT_NE(reply->mode, nullptr);
            EXPECT_EQ(reply->mode->comboIndex, c.comboIndex);
            EXPECT_EQ(reply->mode->replyText, expected::gbk(c.replyUtf8));
        }
    }
}

}  // namespace
