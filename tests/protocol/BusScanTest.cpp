/*
 * Tests the BusScan functions that judge raw reply bursts and turn results into text. classify
 * decides, for the one address a scan asked, whether it stayed silent, answered, answered with
 * another address or met a conflict; judgeRead judges a read that asks no address. keyModeText,
 * verdictText, csvText and addressText then give the GBK texts and the CSV export from those
 * results. Bursts are written as spaced hex and turned into bytes with expected::bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BusScan.h"
#include "ExpectedText.h"

using namespace protocol;
using namespace protocol::BusScan;

namespace {

// repliedAddress and keyModeCode are only checked for Found and OtherAddress; the other verdicts
// leave them as zero here.
struct ClassifyCase {
    const char* name;
    std::uint8_t address;
    std::vector<const char*> bursts;  // spaced hex, one per burst
    Verdict verdict;
    std::uint8_t repliedAddress;
    std::uint8_t keyModeCode;
};

TEST(BusScan, ClassifiesWhatCameBackForOneAddress) {
    // A clean reply is one non-empty burst of exactly four bytes: an address, 77, 88, then the key
    // mode code. Empty bursts are ignored; more or fewer bytes, another middle byte, two replies
    // or one reply split over two bursts all give Conflict. Address 00 answering a scan of 01
    // counts as another address, not a match.
    const std::vector<ClassifyCase> cases = {
        {"nothing", 0x05, {}, Verdict::Silent, 0, 0},
        {"an empty burst is nothing", 0x05, {""}, Verdict::Silent, 0, 0},
        {"clean reply", 0x05, {"05 77 88 03"}, Verdict::Found, 0x05, 0x03},
        {"clean reply, unknown mode", 0xFE, {"FE 77 88 07"}, Verdict::Found, 0xFE, 0x07},
        {"clean reply, address 01", 0x01, {"01 77 88 00"}, Verdict::Found, 0x01, 0x00},
        {"another address", 0x05, {"7F 77 88 02"}, Verdict::OtherAddress, 0x7F, 0x02},
        {"address 00 answers for 01", 0x01, {"00 77 88 05"}, Verdict::OtherAddress, 0x00, 0x05},
        {"two replies interleaved", 0x05, {"05 05 77 77 88 88 00 00"}, Verdict::Conflict, 0, 0},
        {"five bytes", 0x05, {"05 77 88 03 00"}, Verdict::Conflict, 0, 0},
        {"wrong marker", 0x05, {"05 77 89 03"}, Verdict::Conflict, 0, 0},
        {"three bytes", 0x05, {"05 77 88"}, Verdict::Conflict, 0, 0},
        {"one stray byte", 0x05, {"05"}, Verdict::Conflict, 0, 0},
        {"two clean bursts", 0x05, {"05 77 88 03", "05 77 88 01"}, Verdict::Conflict, 0, 0},
        {"reply split in two", 0x05, {"05 77", "88 03"}, Verdict::Conflict, 0, 0},
        {"empty burst beside a reply", 0x05, {"", "05 77 88 04"}, Verdict::Found, 0x05, 0x04},
    };
    for (const auto& c : cases) {
        // Names the failing case in each message, since all cases share one test.
        SCOPED_TRACE(c.name);
        std::vector<Bytes> bursts;
        for (const char* b : c.bursts) bursts.push_back(expected::bytes(b));
        const AddressResult r = classify(c.address, bursts);
        // The result carries the asked address in every case, silent and conflicting ones
        // included.
        EXPECT_EQ(r.address, c.address);
        EXPECT_EQ(r.verdict, c.verdict);
        if (c.verdict == Verdict::Found || c.verdict == Verdict::OtherAddress) {
            EXPECT_EQ(r.repliedAddress, c.repliedAddress);
            EXPECT_EQ(r.keyModeCode, c.keyModeCode);
        }
    }
}

struct ReadCase {
    const char* name;
    std::vector<const char*> bursts;
    Heard heard;
    std::uint8_t address;
    std::uint8_t keyModeCode;
};

// A read outside the scan asks no address: any one clean reply is the answer.
TEST(BusScan, JudgesWhatOneReadHeard) {
    // Same reply shape, but any address is accepted: one clean burst is OneReply, only empty
    // bursts is Nothing, and anything else, garbled bytes included, is Several with address and
    // code left 0.
    const std::vector<ReadCase> cases = {
        {"nothing", {}, Heard::Nothing, 0, 0},
        {"empty bursts", {"", ""}, Heard::Nothing, 0, 0},
        {"one reply", {"7F 77 88 02"}, Heard::OneReply, 0x7F, 0x02},
        {"address 00, unknown mode", {"00 77 88 09"}, Heard::OneReply, 0x00, 0x09},
        {"two panels interleaved", {"01 02 77 77 88 88 00 00"}, Heard::Several, 0, 0},
        {"two clean bursts", {"01 77 88 00", "02 77 88 00"}, Heard::Several, 0, 0},
        {"garbled", {"01 77 89 00"}, Heard::Several, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bytes> bursts;
        for (const char* b : c.bursts) bursts.push_back(expected::bytes(b));
        const ReadAnswer answer = judgeRead(bursts);
        EXPECT_EQ(answer.heard, c.heard);
        EXPECT_EQ(answer.address, c.address);
        EXPECT_EQ(answer.keyModeCode, c.keyModeCode);
    }
}

struct TextCase {
    const char* name;
    AddressResult result;
    const char* keyModeUtf8;
    const char* verdictUtf8;
};

TEST(BusScan, NamesKeyModeAndVerdict) {
    // Known codes get a mode name and code 06 none; a Conflict gets no mode even with code 03, and
    // a Silent result has no verdict text. An OtherAddress result still names its code's mode.
    const std::vector<TextCase> cases = {
        {"found 00", {0x01, Verdict::Found, 0x01, 0x00}, "自定义A码", "正常"},
        {"found 05", {0x02, Verdict::Found, 0x02, 0x05}, "单双击模式", "正常"},
        {"found, code 06", {0x03, Verdict::Found, 0x03, 0x06}, "", "正常"},
        {"other address 04", {0x04, Verdict::OtherAddress, 0x09, 0x04}, "Modbus模式", "地址不符"},
        {"conflict keeps no mode", {0x05, Verdict::Conflict, 0x05, 0x03}, "", "地址冲突"},
        {"silent", {0x06, Verdict::Silent, 0, 0}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both texts come back as GBK bytes, so the UTF-8 expectations are converted before
        // comparing.
        EXPECT_EQ(keyModeText(c.result), expected::gbk(c.keyModeUtf8));
        EXPECT_EQ(verdictText(c.result.verdict), expected::gbk(c.verdictUtf8));
    }
}

TEST(BusScan, CsvListsAnsweringAddressesInOrder) {
    // Results are given out of order; the CSV lists the non-silent ones sorted by asked address
    // with CR LF line ends, using the asked address 0A rather than the replied 33, and a mode name
    // only where one is known.
    const std::vector<AddressResult> results = {
        {0x7F, Verdict::Found, 0x7F, 0x03},        {0x02, Verdict::Silent, 0, 0},
        {0x05, Verdict::Conflict, 0, 0},           {0x01, Verdict::Found, 0x01, 0x00},
        {0x0A, Verdict::OtherAddress, 0x33, 0x09}, {0xFE, Verdict::Silent, 0, 0},
    };
    EXPECT_EQ(csvText(results), expected::gbk("地址,按键模式,结果\r\n"
                                              "01,自定义A码,正常\r\n"
                                              "05,,地址冲突\r\n"
                                              "0A,,地址不符\r\n"
                                              "7F,固定AB码,正常\r\n"));
}

TEST(BusScan, CsvOfASilentBusIsTheHeaderAlone) {
    // With nothing answering, only the header line is written, whether the list is empty or all
    // silent.
    EXPECT_EQ(csvText({}), expected::gbk("地址,按键模式,结果\r\n"));
    EXPECT_EQ(csvText({{0x01, Verdict::Silent, 0, 0}}), expected::gbk("地址,按键模式,结果\r\n"));
}

TEST(BusScan, AddressTextIsTwoUpperCaseDigits) {
    // Two upper-case hex digits, with a leading zero below 0x10.
    EXPECT_EQ(addressText(0x00), "00");
    EXPECT_EQ(addressText(0x0A), "0A");
    EXPECT_EQ(addressText(0xFE), "FE");
}

}  // namespace
