/*
 * Tests how sim::parsePanelFrame classifies one frame of bytes, how sim::describeFrame words it,
 * and how sim::takeApart cuts bytes that arrived with no pause between them into frames. Each
 * parameterised suite turns a hex string into bytes with simtest::hex and feeds it to the code
 * under test. Parse cases compare kind, target, value and the description. TakeApart cases compare
 * the list of pieces. The accepted frame forms sit in Catalogue, rejected and unrecognised ones in
 * Refused, and the long-run suite checks that runs of tens of thousands of bytes are cut as short
 * runs are.
 */
#include <gtest/gtest.h>

#include "PanelFrame.h"
#include "ToolLine.h"

namespace {

using sim::FrameKind;
using simtest::hex;

// One row of the parse tables: the frame as spaced hex, plus the kind, target, value and
// description it must produce; value stays 0 for kinds that carry none.
struct ParseCase {
    const char* name;
    const char* bytes;
    FrameKind kind;
    int target;  // -1: every panel
    int value;
    const char* words;
    // gtest prints a parameter with this, so a failure names the case instead of dumping the
    // struct's pointers.
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class ParseCases : public ::testing::TestWithParam<ParseCase> {};

// Each case is checked on all four outputs at once, so one row pins both the parse and the wording
// describeFrame derives from it.
TEST_P(ParseCases, RecognisesFrame) {
    const ParseCase& c = GetParam();
    const sim::PanelFrame f = sim::parsePanelFrame(hex(c.bytes));
    EXPECT_EQ(f.kind, c.kind);
    // target is empty for frames addressed to every panel; dereferencing it only when set folds
    // both cases into one int, e.g. EnterOne's trailing 1E compares as 30.
    EXPECT_EQ(f.target ? int(*f.target) : -1, c.target);
    EXPECT_EQ(f.value, c.value);
    // describeFrame is compared by exact text, so any change to its wording must be made here too.
    EXPECT_EQ(sim::describeFrame(f), c.words);
}

// Every unrecognised byte string gets this same text, unlike Bad frames, which name the field at
// fault.
const char* const kUnknown = "unknown frame, ignored";

// The rows show how values are carried: key mode is its table number 0..5, and baud rate bytes are
// read as decimal digits, so 19 20 00 gives 19200. A learning entry FD CF row keyaction data packs
// the key in the high nibble and the action in the low: 22 is key 2, single click. The row byte is
// read as hex, so 30 is row 48.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, ParseCases,
    ::testing::Values(ParseCase{"EnterAll", "FD 66 66 66 66 AA AA AA CF", FrameKind::EnterConfig,
                                -1, 0, "enter configuration state, every panel"},
                      ParseCase{"EnterOne", "FD 66 66 66 66 AA AA AA CF 1E", FrameKind::EnterConfig,
                                0x1E, 0, "enter configuration state, panel 1E"},
                      ParseCase{"ExitAll", "FD 66 66 66 66 AA AA BB CF", FrameKind::ExitConfig, -1,
                                0, "leave configuration state, every panel"},
                      ParseCase{"ExitOne", "FD 66 66 66 66 AA AA BB CF FE", FrameKind::ExitConfig,
                                0xFE, 0, "leave configuration state, panel FE"},
                      ParseCase{"ReadInfo", "FD 66 66 66 66 DD DD DD CF", FrameKind::ReadInfo, -1,
                                0, "read panel information"},
                      ParseCase{"Erase", "FD 66 66 66 66 AA BB F1 CF", FrameKind::Erase, -1, 0,
                                "erase learning data"},
                      ParseCase{"WriteBegin", "FD 66 66 66 66 AA AB A1 CF", FrameKind::WriteBegin,
                                -1, 0, "begin learning table write"},
                      ParseCase{"WriteEnd", "FD 66 66 66 66 AA AB B1 CF", FrameKind::WriteEnd, -1,
                                0, "end learning table write"},
                      ParseCase{"ModeCustomA", "FD 66 66 66 66 66 66 AA CF", FrameKind::SetMode, -1,
                                0, "set key mode 00 (custom A code), every panel"},
                      ParseCase{"ModeCustomAB", "FD 66 66 66 66 66 66 AB CF", FrameKind::SetMode,
                                -1, 1, "set key mode 01 (custom AB code), every panel"},
                      ParseCase{"ModeFixedA", "FD 66 66 66 66 66 88 AA CF", FrameKind::SetMode, -1,
                                2, "set key mode 02 (fixed A code), every panel"},
                      ParseCase{"ModeFixedAB", "FD 66 66 66 66 66 88 AB CF", FrameKind::SetMode, -1,
                                3, "set key mode 03 (fixed AB code), every panel"},
                      ParseCase{"ModeModbus", "FD 66 66 66 66 66 88 BB CF", FrameKind::SetMode, -1,
                                4, "set key mode 04 (Modbus mode), every panel"},
                      ParseCase{"ModeClicks", "FD 66 66 66 66 66 88 CC CF", FrameKind::SetMode, -1,
                                5, "set key mode 05 (single/double-click mode), every panel"},
                      ParseCase{"Address00", "FD 66 66 66 88 DD FF 00 CF", FrameKind::SetAddress,
                                -1, 0x00, "set bus address 00, every panel"},
                      ParseCase{"Address1E", "FD 66 66 66 88 DD FF 1E CF", FrameKind::SetAddress,
                                -1, 0x1E, "set bus address 1E, every panel"},
                      ParseCase{"Interval", "FD 66 66 66 88 DD CC 1E CF", FrameKind::DataInterval,
                                -1, 0x1E, "set multi-data interval 1E (30 ms)"},
                      ParseCase{"DoubleClick", "FD 66 66 66 88 DD EE 46 CF", FrameKind::DoubleClick,
                                -1, 0x46, "set double-click constant 46"},
                      ParseCase{"TwoKeys", "FD 66 66 66 88 DD BB 00 CF", FrameKind::KeyCount, -1, 0,
                                "set key count 00 (two keys)"},
                      ParseCase{"ThreeKeys", "FD 66 66 66 88 DD BB 01 CF", FrameKind::KeyCount, -1,
                                1, "set key count 01 (three keys)"},
                      ParseCase{"FourKeys", "FD 66 66 66 88 DD BB 02 CF", FrameKind::KeyCount, -1,
                                2, "set key count 02 (four keys)"},
                      ParseCase{"Baud9600", "FD 66 66 66 66 96 00 00 CF", FrameKind::BaudRate, -1,
                                9600, "set baud rate 9600"},
                      ParseCase{"Baud19200", "FD 66 66 66 66 19 20 00 CF", FrameKind::BaudRate, -1,
                                19200, "set baud rate 19200"},
                      ParseCase{"Baud38400", "FD 66 66 66 66 38 40 00 CF", FrameKind::BaudRate, -1,
                                38400, "set baud rate 38400"},
                      ParseCase{"Baud115200", "FD 66 66 66 66 11 52 00 CF", FrameKind::BaudRate, -1,
                                115200, "set baud rate 115200"},
                      ParseCase{"Entry", "FD CF 05 22 12 34 56", FrameKind::LearnEntry, -1, 0,
                                "learning entry row 5: key 2, single click, data 12 34 56"},
                      ParseCase{"EntryNoData", "FD CF 0A 10", FrameKind::LearnEntry, -1, 0,
                                "learning entry row 10: key 1, off, data none"},
                      ParseCase{"EntryLastRow", "FD CF 30 44 FF", FrameKind::LearnEntry, -1, 0,
                                "learning entry row 48: key 4, long press, data FF"},
                      ParseCase{"EntryDoubleClick", "FD CF 01 23 01 02", FrameKind::LearnEntry, -1,
                                0, "learning entry row 1: key 2, double click, data 01 02"},
                      ParseCase{"EntryOn", "FD CF 02 31", FrameKind::LearnEntry, -1, 0,
                                "learning entry row 2: key 3, on, data none"}),
    [](const auto& info) { return std::string(info.param.name); });

// Bad is kept for frames whose shape is recognised but whose field value is outside the accepted
// range, and the description names that value. Unknown covers empty input, a missing FD start or
// CF end, extra bytes and two frames glued together. For both kinds target stays empty and value
// 0.
INSTANTIATE_TEST_SUITE_P(
    Refused, ParseCases,
    ::testing::Values(
        ParseCase{"RateNotInTable", "FD 66 66 66 66 48 00 00 CF", FrameKind::Bad, -1, 0,
                  "bad frame, ignored: baud rate digits 48 00 00 match no rate"},
        ParseCase{"KeyCountThree", "FD 66 66 66 88 DD BB 03 CF", FrameKind::Bad, -1, 0,
                  "bad frame, ignored: key count value 03 is unknown"},
        ParseCase{"AddressFF", "FD 66 66 66 88 DD FF FF CF", FrameKind::Bad, -1, 0,
                  "bad frame, ignored: FF is no bus address"},
        ParseCase{"IntervalFF", "FD 66 66 66 88 DD CC FF CF", FrameKind::Bad, -1, 0,
                  "bad frame, ignored: multi-data interval FF is out of range"},
        ParseCase{"DoubleClickFF", "FD 66 66 66 88 DD EE FF CF", FrameKind::Bad, -1, 0,
                  "bad frame, ignored: double-click constant FF is out of range"},
        ParseCase{"EntryRow0", "FD CF 00 10", FrameKind::Bad, -1, 0,
                  "bad frame, ignored: learning entry row 00 is outside 01..30"},
        ParseCase{"EntryRow49", "FD CF 31 10", FrameKind::Bad, -1, 0,
                  "bad frame, ignored: learning entry row 31 is outside 01..30"},
        ParseCase{"EntryKey0", "FD CF 01 02 11", FrameKind::Bad, -1, 0,
                  "bad frame, ignored: learning entry key 0 is outside 1..4"},
        ParseCase{"EntryKey5", "FD CF 01 52 11", FrameKind::Bad, -1, 0,
                  "bad frame, ignored: learning entry key 5 is outside 1..4"},
        ParseCase{"EntryAction5", "FD CF 01 15 11", FrameKind::Bad, -1, 0,
                  "bad frame, ignored: learning entry action 5 is outside 0..4"},
        ParseCase{"EntryTooShort", "FD CF 01", FrameKind::Bad, -1, 0,
                  "bad frame, ignored: learning entry too short"},
        ParseCase{"Entry30Bytes",
                  "FD CF 01 12 000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D",
                  FrameKind::Bad, -1, 0,
                  "bad frame, ignored: learning entry carries 30 data bytes, more than 29"},
        ParseCase{"Empty", "", FrameKind::Unknown, -1, 0, kUnknown},
        ParseCase{"NoLeadByte", "01 02", FrameKind::Unknown, -1, 0, kUnknown},
        ParseCase{"Truncated", "FD 66 66 66 66 DD DD DD", FrameKind::Unknown, -1, 0, kUnknown},
        ParseCase{"TrailingByte", "FD 66 66 66 66 DD DD DD CF 00", FrameKind::Unknown, -1, 0,
                  kUnknown},
        ParseCase{"TwoAddressBytes", "FD 66 66 66 66 AA AA AA CF 01 02", FrameKind::Unknown, -1, 0,
                  kUnknown},
        ParseCase{"TwoFramesGlued", "FD 66 66 66 66 AA AA AA CF FD 66 66 66 66 DD DD DD CF",
                  FrameKind::Unknown, -1, 0, kUnknown},
        ParseCase{"OtherCommandByte", "FD 66 66 66 88 DD AA 01 CF", FrameKind::Unknown, -1, 0,
                  kUnknown},
        ParseCase{"UnknownMode", "FD 66 66 66 66 66 88 DD CF", FrameKind::Unknown, -1, 0, kUnknown},
        ParseCase{"NoClosingCF", "FD 66 66 66 88 DD FF 01 00", FrameKind::Unknown, -1, 0,
                  kUnknown}),
    [](const auto& info) { return std::string(info.param.name); });

// One takeApart case: the whole run as hex (spaces only for reading) and the pieces expected, in
// order.
struct ApartCase {
    const char* name;
    const char* run;
    std::vector<const char*> frames;
    friend void PrintTo(const ApartCase& c, std::ostream* os) { *os << c.name; }
};

class TakeApartCases : public ::testing::TestWithParam<ApartCase> {};

// Both sides go through hex and hexOf, so spacing in the table never affects the comparison, only
// the bytes do.
TEST_P(TakeApartCases, SplitsOnlyWhereUnambiguous) {
    std::vector<std::string> got;
    for (const auto& f : sim::takeApart(hex(GetParam().run))) got.push_back(simtest::hexOf(f));
    std::vector<std::string> expected;
    for (const char* f : GetParam().frames) expected.push_back(simtest::hexOf(hex(f)));
    EXPECT_EQ(got, expected);
}

// The rows show what gets cut. A complete command frame is cut off after an address byte, after
// noise, or after a learning entry. A second entry stays inside the first, because entry data may
// itself hold FD CF. Trailing bytes that do not start a frame stay attached to the piece before
// them.
INSTANTIATE_TEST_SUITE_P(
    RunTogether, TakeApartCases,
    ::testing::Values(
        ApartCase{"OneFrame", "FD66666666DDDDDDCF", {"FD66666666DDDDDDCF"}},
        ApartCase{"TwoCommands",
                  "FD66666666AAAAAACF FD66666666DDDDDDCF",
                  {"FD66666666AAAAAACF", "FD66666666DDDDDDCF"}},
        ApartCase{"AddressedThenCommand",
                  "FD66666666AAAAAACF1E FD66666666DDDDDDCF",
                  {"FD66666666AAAAAACF1E", "FD66666666DDDDDDCF"}},
        ApartCase{"AddressFDThenCommand",
                  "FD66666666AAAAAACFFD FD66666666DDDDDDCF",
                  {"FD66666666AAAAAACFFD", "FD66666666DDDDDDCF"}},
        ApartCase{
            "NoiseThenBadRate", "010203 FD66666666480000CF", {"010203", "FD66666666480000CF"}},
        ApartCase{"BadEntryThenBadCount",
                  "FDCF3110 FD66666688DDBB07CF",
                  {"FDCF3110", "FD66666688DDBB07CF"}},
        ApartCase{
            "EntryThenEnd", "FDCF0A10 FD66666666AAABB1CF", {"FDCF0A10", "FD66666666AAABB1CF"}},
        ApartCase{"EntryThenTwoCommands",
                  "FDCF0522123456 FD66666666AAABB1CF FD66666666DDDDDDCF",
                  {"FDCF0522123456", "FD66666666AAABB1CF", "FD66666666DDDDDDCF"}},
        // An entry's data may hold FD CF ...: two entries cannot be told apart.
        ApartCase{"TwoEntriesStayOne", "FDCF0510 FDCF0610", {"FDCF0510FDCF0610"}},
        ApartCase{"EntryDataWithFD", "FDCF0522FD66", {"FDCF0522FD66"}},
        ApartCase{"TailNotStartingWithFD", "FD66666666DDDDDDCF00", {"FD66666666DDDDDDCF00"}},
        ApartCase{"NoiseAroundFD", "0102FD03", {"0102FD03"}},
        ApartCase{"OnlyNoise", "010203", {"010203"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs with no silence in them may be as long as the bus is noisy: a long
// fill of FD bytes, each a possible frame start, is taken apart as a short
// one is, without a search that grows faster than the run.
struct LongRunCase {
    const char* name;
    const char* head;
    std::size_t fill;  // FD bytes after the head
    const char* tail;
    // Expected length of each piece in order. The test also checks that the pieces rejoin into the
    // whole run, so lengths are enough to pin the cut points.
    std::vector<std::size_t> pieceSizes;
    friend void PrintTo(const LongRunCase& c, std::ostream* os) { *os << c.name; }
};

class TakeApartLongRuns : public ::testing::TestWithParam<LongRunCase> {};

// Builds head, then fill copies of FD, then tail, so the run can be tens of thousands of bytes
// without writing them out in the table.
TEST_P(TakeApartLongRuns, KeepsOrCutsLikeAShortRun) {
    const LongRunCase& c = GetParam();
    sim::Bytes run = hex(c.head);
    run.insert(run.end(), c.fill, 0xFD);
    const sim::Bytes tail = hex(c.tail);
    run.insert(run.end(), tail.begin(), tail.end());
    const std::vector<sim::Bytes> pieces = sim::takeApart(run);
    std::vector<std::size_t> sizes;
    sim::Bytes joined;
    for (const auto& piece : pieces) {
        sizes.push_back(piece.size());
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(sizes, c.pieceSizes);
    // Checks that no byte is dropped, duplicated or reordered by the cutting.
    EXPECT_EQ(joined, run);
}

// Worked sizes: EntryHeadFDThenCommand is FD CF plus 8190 FD bytes, giving an 8192-byte entry,
// then the 9-byte read command cut off after it. NoiseEntryHeadThenFD cuts only the leading 01,
// leaving 2 + 8189 = 8191. In FDThenCommand and CommandThenFD, 4096 FD bytes and the 9-byte
// command stay one 4105-byte piece.
INSTANTIATE_TEST_SUITE_P(
    NoSilence, TakeApartLongRuns,
    ::testing::Values(
        LongRunCase{"EntryHeadThenFD", "FD CF", 65534, "", {65536}},
        LongRunCase{"NoiseEntryHeadThenFD", "01 FD CF", 8189, "", {1, 8191}},
        LongRunCase{"OnlyFD", "", 65536, "", {65536}},
        LongRunCase{"EntryHeadFDThenCommand", "FD CF", 8190, "FD66666666DDDDDDCF", {8192, 9}},
        LongRunCase{"CommandThenFD", "FD66666666DDDDDDCF", 4096, "", {4105}},
        LongRunCase{"FDThenCommand", "", 4096, "FD66666666DDDDDDCF", {4105}}),
    [](const auto& info) { return std::string(info.param.name); });

// 29 data bytes, 00 through 1C, is accepted, while Entry30Bytes shows 30 is refused. Row byte 30
// gives row 48, and 43 gives key 4, action 3.
TEST(PanelFrame, EntryCarriesRowKeyActionAndData) {
    const sim::PanelFrame f = sim::parsePanelFrame(
        hex("FD CF 30 43 000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C"));
    // ASSERT rather than EXPECT, so the entry fields are not checked on a frame that was not
    // parsed as an entry.
    ASSERT_EQ(f.kind, FrameKind::LearnEntry);
    EXPECT_EQ(f.row, 48);
    EXPECT_EQ(f.entry.key, 4);
    EXPECT_EQ(f.entry.action, 3);
    EXPECT_EQ(
        simtest::hexOf(f.entry.data),
        "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C");
}

}  // namespace
