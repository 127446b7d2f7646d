/*
 * Drives sim::VirtualPanel frame by frame, with no serial line involved. Each table case builds a
 * panel at address 01 in key mode 03 and applies a setup edit. It then feeds one frame and
 * compares the whole resulting state, the reply bytes and the panel's description with the setup
 * state plus only the expected change. Further tests cover which line rate a panel hears, a full
 * 48-row table write, how collide interleaves simultaneous replies, and the formatPanelState
 * report. The PrintTo overload lives in namespace sim so that gtest finds it and prints failed
 * states as report text.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PanelBus.h"
#include "ToolLine.h"
#include "VirtualPanel.h"

namespace sim {
// Readable failures: the whole state in words instead of raw bytes.
void PrintTo(const PanelState& s, std::ostream* os) { *os << "\n" << formatPanelState(s); }
}  // namespace sim

namespace {

using sim::LearningEntry;
using sim::PanelState;
using simtest::hex;

using Edit = std::function<void(PanelState&)>;

// Serves both as an empty setup and as an expected change of nothing.
void nothing(PanelState&) {}
void inConfig(PanelState& s) { s.configState = true; }
// Fills index 0 and index 47, the first and last of the 48 rows, so erase and replace cases touch
// both ends of the table.
void withTable(PanelState& s) {
    s.table[0] = LearningEntry{1, 2, hex("11 22")};
    s.table[47] = LearningEntry{4, 4, {}};
}
// A panel in the middle of a write: configuration on, a table present, the write open and one
// staged row at index 4. Cases can therefore tell staged rows apart from applied ones.
void writingInConfig(PanelState& s) {
    inConfig(s);
    withTable(s);
    s.writeOpen = true;
    s.staged[4] = LearningEntry{2, 2, hex("12 34 56")};
}
// Runs a and then b on the same state, so b can override what a set.
Edit both(Edit a, Edit b) {
    return [a, b](PanelState& s) {
        a(s);
        b(s);
    };
}

// The expected state is start with change applied, so any field the frame alters beyond change
// fails the state comparison.
struct FrameCase {
    const char* name;
    Edit before;  // the panel (address 01, key mode 03) before the frame
    const char* frame;
    Edit change;  // everything the frame changes; the rest must stay
    const char* reply;
    const char* words;  // what the panel says it did; empty when not addressed
    friend void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }
};

class PanelFrameCases : public ::testing::TestWithParam<FrameCase> {};

// Compares states whole rather than field by field, so side effects show up. Replies are compared
// as hex text so a failure prints readable bytes. Frames arrive at 9600, which is the rate
// makePanel gives.
TEST_P(PanelFrameCases, ChangesWhatItShouldAndNothingElse) {
    const FrameCase& c = GetParam();
    PanelState start = sim::makePanel(0x01, 0x03);
    c.before(start);
    PanelState expected = start;
    c.change(expected);

    sim::VirtualPanel panel(start);
    const sim::PanelResponse r = panel.handleFrame(hex(c.frame), 9600);
    EXPECT_EQ(panel.state(), expected);
    EXPECT_EQ(simtest::hexOf(r.reply), simtest::hexOf(hex(c.reply)));
    EXPECT_EQ(r.description, c.words);
}

// Each configuration-only command sent outside configuration state gets this description, with no
// change and no reply.
const char* const kNotInConfig = "panel 01: ignores it, not in configuration state";

// Enter and exit act when the frame carries no address or the panel's own. Another address gets no
// change and an empty description. Entering twice is reported again but changes nothing. Leaving
// closes an open write and drops its staged rows, but the table stays.
INSTANTIATE_TEST_SUITE_P(
    ConfigurationState, PanelFrameCases,
    ::testing::Values(
        FrameCase{"EnterAll", nothing, "FD 66 66 66 66 AA AA AA CF", inConfig, "",
                  "panel 01: enters configuration state"},
        FrameCase{"EnterOwnAddress", nothing, "FD 66 66 66 66 AA AA AA CF 01", inConfig, "",
                  "panel 01: enters configuration state"},
        FrameCase{"EnterOtherAddress", nothing, "FD 66 66 66 66 AA AA AA CF 02", nothing, "", ""},
        FrameCase{"EnterAgain", inConfig, "FD 66 66 66 66 AA AA AA CF", nothing, "",
                  "panel 01: enters configuration state"},
        FrameCase{"ExitAll", inConfig, "FD 66 66 66 66 AA AA BB CF",
                  [](PanelState& s) { s.configState = false; }, "",
                  "panel 01: leaves configuration state"},
        FrameCase{"ExitOwnAddress", inConfig, "FD 66 66 66 66 AA AA BB CF 01",
                  [](PanelState& s) { s.configState = false; }, "",
                  "panel 01: leaves configuration state"},
        FrameCase{"ExitOtherAddress", inConfig, "FD 66 66 66 66 AA AA BB CF FE", nothing, "", ""},
        FrameCase{"ExitDropsOpenWrite", writingInConfig, "FD 66 66 66 66 AA AA BB CF",
                  [](PanelState& s) {
                      s.configState = false;
                      s.writeOpen = false;
                      s.staged = {};
                  },
                  "", "panel 01: leaves configuration state"}),
    [](const auto& info) { return std::string(info.param.name); });

// Mode and address changes are accepted both in and out of configuration state, and each reports
// the old and the new value.
INSTANTIATE_TEST_SUITE_P(
    EveryPanel, PanelFrameCases,
    ::testing::Values(
        FrameCase{"ModeInConfig", inConfig, "FD 66 66 66 66 66 88 CC CF",
                  [](PanelState& s) { s.keyMode = 5; }, "", "panel 01: key mode 03 -> 05"},
        FrameCase{"ModeOutsideConfig", nothing, "FD 66 66 66 66 66 66 AA CF",
                  [](PanelState& s) { s.keyMode = 0; }, "", "panel 01: key mode 03 -> 00"},
        FrameCase{"AddressInConfig", inConfig, "FD 66 66 66 88 DD FF 1E CF",
                  [](PanelState& s) { s.address = 0x1E; }, "", "panel 01: address 01 -> 1E"},
        FrameCase{"AddressOutsideConfig", nothing, "FD 66 66 66 88 DD FF 00 CF",
                  [](PanelState& s) { s.address = 0x00; }, "", "panel 01: address 01 -> 00"}),
    [](const auto& info) { return std::string(info.param.name); });

// The info reply carries the address and the current key mode, 03 here; a silent panel sends
// nothing. Entry rows are counted from 1 in words and from 0 in staged: row byte 30 hex is 48,
// stored at index 47, and 44 splits into key 4, action 4. A second write-begin clears the staged
// rows but keeps the write open. Write-end replaces the whole table, so the rows at 0 and 47
// vanish.
INSTANTIATE_TEST_SUITE_P(
    InConfigurationState, PanelFrameCases,
    ::testing::Values(
        FrameCase{"ReadInfo", inConfig, "FD 66 66 66 66 DD DD DD CF", nothing, "01 77 88 03",
                  "panel 01: answers 01 77 88 03"},
        FrameCase{"ReadInfoSilent", both(inConfig, [](PanelState& s) { s.silent = true; }),
                  "FD 66 66 66 66 DD DD DD CF", nothing, "",
                  "panel 01: stays silent, it never answers"},
        FrameCase{"Baud19200", inConfig, "FD 66 66 66 66 19 20 00 CF",
                  [](PanelState& s) { s.baudRate = 19200; }, "",
                  "panel 01: baud rate 9600 -> 19200"},
        FrameCase{"Baud38400", inConfig, "FD 66 66 66 66 38 40 00 CF",
                  [](PanelState& s) { s.baudRate = 38400; }, "",
                  "panel 01: baud rate 9600 -> 38400"},
        FrameCase{"Baud115200", inConfig, "FD 66 66 66 66 11 52 00 CF",
                  [](PanelState& s) { s.baudRate = 115200; }, "",
                  "panel 01: baud rate 9600 -> 115200"},
        FrameCase{"Baud9600", inConfig, "FD 66 66 66 66 96 00 00 CF", nothing, "",
                  "panel 01: baud rate 9600 -> 9600"},
        FrameCase{"TwoKeys", inConfig, "FD 66 66 66 88 DD BB 00 CF",
                  [](PanelState& s) { s.keyCount = 0; }, "",
                  "panel 01: key count 02 -> 00 (after a restart)"},
        FrameCase{"ThreeKeys", inConfig, "FD 66 66 66 88 DD BB 01 CF",
                  [](PanelState& s) { s.keyCount = 1; }, "",
                  "panel 01: key count 02 -> 01 (after a restart)"},
        FrameCase{"Interval", inConfig, "FD 66 66 66 88 DD CC 20 CF",
                  [](PanelState& s) { s.dataInterval = 0x20; }, "",
                  "panel 01: multi-data interval 1E -> 20"},
        FrameCase{"DoubleClick", inConfig, "FD 66 66 66 88 DD EE 10 CF",
                  [](PanelState& s) { s.doubleClick = 0x10; }, "",
                  "panel 01: double-click constant 46 -> 10"},
        FrameCase{"Erase", both(inConfig, withTable), "FD 66 66 66 66 AA BB F1 CF",
                  [](PanelState& s) { s.table = {}; }, "", "panel 01: learning table erased"},
        FrameCase{"WriteBegin", both(inConfig, withTable), "FD 66 66 66 66 AA AB A1 CF",
                  [](PanelState& s) { s.writeOpen = true; }, "", "panel 01: table write opened"},
        FrameCase{"WriteBeginAgainStartsAfresh", writingInConfig, "FD 66 66 66 66 AA AB A1 CF",
                  [](PanelState& s) { s.staged = {}; }, "", "panel 01: table write restarted"},
        FrameCase{"EntryStaged", writingInConfig, "FD CF 30 44 FF",
                  [](PanelState& s) {
                      s.staged[47] = LearningEntry{4, 4, hex("FF")};
                  },
                  "", "panel 01: stages row 48"},
        FrameCase{"EntryReplacesStagedRow", writingInConfig, "FD CF 05 10",
                  [](PanelState& s) {
                      s.staged[4] = LearningEntry{1, 0, {}};
                  },
                  "", "panel 01: stages row 5"},
        FrameCase{"WriteEndReplacesTable", writingInConfig, "FD 66 66 66 66 AA AB B1 CF",
                  [](PanelState& s) {
                      s.table = {};
                      s.table[4] = LearningEntry{2, 2, hex("12 34 56")};
                      s.staged = {};
                      s.writeOpen = false;
                  },
                  "", "panel 01: table written, 1 rows"},
        FrameCase{"EntryWithoutWrite", both(inConfig, withTable), "FD CF 05 22 12 34 56", nothing,
                  "", "panel 01: ignores it, no table write open"},
        FrameCase{"WriteEndWithoutWrite", both(inConfig, withTable), "FD 66 66 66 66 AA AB B1 CF",
                  nothing, "", "panel 01: ignores it, no table write open"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every configuration-only command is refused in the same way while configuration is off, even
// erase and write-end with a table present.
INSTANTIATE_TEST_SUITE_P(
    OutsideConfigurationState, PanelFrameCases,
    ::testing::Values(
        FrameCase{"ReadInfo", nothing, "FD 66 66 66 66 DD DD DD CF", nothing, "", kNotInConfig},
        FrameCase{"Baud", nothing, "FD 66 66 66 66 19 20 00 CF", nothing, "", kNotInConfig},
        FrameCase{"KeyCount", nothing, "FD 66 66 66 88 DD BB 00 CF", nothing, "", kNotInConfig},
        FrameCase{"Interval", nothing, "FD 66 66 66 88 DD CC 20 CF", nothing, "", kNotInConfig},
        FrameCase{"DoubleClick", nothing, "FD 66 66 66 88 DD EE 10 CF", nothing, "", kNotInConfig},
        FrameCase{"Erase", withTable, "FD 66 66 66 66 AA BB F1 CF", nothing, "", kNotInConfig},
        FrameCase{"WriteBegin", nothing, "FD 66 66 66 66 AA AB A1 CF", nothing, "", kNotInConfig},
        FrameCase{"Entry", nothing, "FD CF 05 22 12 34 56", nothing, "", kNotInConfig},
        FrameCase{"WriteEnd", withTable, "FD 66 66 66 66 AA AB B1 CF", nothing, "", kNotInConfig}),
    [](const auto& info) { return std::string(info.param.name); });

// Malformed or out-of-range frames are dropped silently: no change, no reply and an empty
// description, unlike the refused ones. Row byte 31 is row 49, past the 48 rows. The oversized
// entry carries 30 data bytes (00 to 1D), while the full-table test shows 29 are taken. A trailing
// byte makes read-info unrecognised, and a reply-shaped frame is no command.
INSTANTIATE_TEST_SUITE_P(
    BadAndUnknown, PanelFrameCases,
    ::testing::Values(
        FrameCase{"RateNotInTable", inConfig, "FD 66 66 66 66 48 00 00 CF", nothing, "", ""},
        FrameCase{"KeyCountThree", inConfig, "FD 66 66 66 88 DD BB 03 CF", nothing, "", ""},
        FrameCase{"AddressFF", inConfig, "FD 66 66 66 88 DD FF FF CF", nothing, "", ""},
        FrameCase{"EntryRow49", writingInConfig, "FD CF 31 10", nothing, "", ""},
        FrameCase{"EntryTooMuchData", writingInConfig,
                  "FD CF 01 12 000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D",
                  nothing, "", ""},
        FrameCase{"ReadInfoWithTail", inConfig, "FD 66 66 66 66 DD DD DD CF 00", nothing, "", ""},
        FrameCase{"Garbage", inConfig, "01 77 88 03", nothing, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// lineRate 0 marks a line whose rate nobody set; in the case shown, a 9600 panel still hears it.
struct SpeedCase {
    const char* name;
    int panelRate;
    int lineRate;  // 0: nobody has set the line's rate
    bool hears;
    friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }
};

class LineSpeedCases : public ::testing::TestWithParam<SpeedCase> {};

// Sends enter and then read-info at the line rate. A panel on another rate ignores both, so it
// neither enters configuration nor replies. The reply ends in 00 because makePanel with only an
// address gives key mode 00.
TEST_P(LineSpeedCases, PanelHearsOnlyItsOwnRate) {
    const SpeedCase& c = GetParam();
    PanelState s = sim::makePanel(0x01);
    s.baudRate = c.panelRate;
    sim::VirtualPanel panel(s);
    panel.handleFrame(hex("FD 66 66 66 66 AA AA AA CF"), c.lineRate);
    EXPECT_EQ(panel.state().configState, c.hears);
    const auto r = panel.handleFrame(hex("FD 66 66 66 66 DD DD DD CF"), c.lineRate);
    EXPECT_EQ(simtest::hexOf(r.reply), c.hears ? "01 77 88 00" : "");
}

INSTANTIATE_TEST_SUITE_P(Rates, LineSpeedCases,
                         ::testing::Values(SpeedCase{"Same", 9600, 9600, true},
                                           SpeedCase{"LineUnknown", 9600, 0, true},
                                           SpeedCase{"LineFaster", 9600, 19200, false},
                                           SpeedCase{"LineSlower", 115200, 9600, false},
                                           SpeedCase{"Both115200", 115200, 115200, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The rate frame itself is heard at 9600 and the change applies afterwards. The next read at 9600
// goes unheard, while the same read at 38400 gets 07 77 88 02, with the panel's mode 02 last.
TEST(VirtualPanel, NewRateTakesEffectForTheNextFrame) {
    sim::VirtualPanel panel(sim::makePanel(0x07, 0x02));
    panel.handleFrame(hex("FD 66 66 66 66 AA AA AA CF"), 9600);
    panel.handleFrame(hex("FD 66 66 66 66 38 40 00 CF"), 9600);
    EXPECT_TRUE(panel.handleFrame(hex("FD 66 66 66 66 DD DD DD CF"), 9600).reply.empty());
    EXPECT_EQ(simtest::hexOf(panel.handleFrame(hex("FD 66 66 66 66 DD DD DD CF"), 38400).reply),
              "07 77 88 02");
}

// Writes all 48 rows with keys 1 to 4, actions 0 to 4 and data lengths of (row*7)%30: row 1 has 7
// bytes, row 13 has 1, row 17 has 29 and row 30 none. The table must stay unchanged until the end
// frame, then match every staged row exactly, and the write must be closed.
TEST(VirtualPanel, FullTableWriteArrivesIntact) {
    sim::VirtualPanel panel(sim::makePanel(0x01));
    panel.handleFrame(hex("FD 66 66 66 66 AA AA AA CF"));
    panel.handleFrame(hex("FD 66 66 66 66 AA AB A1 CF"));
    sim::PanelTable expected;
    for (int row = 1; row <= 48; ++row) {
        // Every key, every action, data from none to 29 bytes.
        const auto key = static_cast<std::uint8_t>(1 + row % 4);
        const auto action = static_cast<std::uint8_t>(row % 5);
        sim::Bytes data;
        for (int i = 0; i < (row * 7) % 30; ++i)
            data.push_back(static_cast<std::uint8_t>(row + i * 13));
        const sim::Bytes frame = simtest::learnEntry(row, key, action, data);
        panel.handleFrame(frame);
        expected[static_cast<std::size_t>(row - 1)] = LearningEntry{key, action, data};
    }
    EXPECT_NE(panel.state().table, expected) << "applied before the end frame";
    panel.handleFrame(hex("FD 66 66 66 66 AA AB B1 CF"));
    EXPECT_EQ(panel.state().table, expected);
    EXPECT_FALSE(panel.state().writeOpen);
}

// Replies that panels send at the same moment, and the bytes the wire should carry.
struct CollideCase {
    const char* name;
    std::vector<const char*> replies;
    const char* wire;
    friend void PrintTo(const CollideCase& c, std::ostream* os) { *os << c.name; }
};

class CollideCases : public ::testing::TestWithParam<CollideCase> {};

// collide takes byte 0 of each reply in order, then byte 1 of each, and so on. Shorter replies
// simply run out, so AA BB with 01 02 03 04 gives AA 01 BB 02 03 04, and no replies give no bytes.
TEST_P(CollideCases, InterleavesByteByByte) {
    std::vector<sim::Bytes> replies;
    for (const char* r : GetParam().replies) replies.push_back(hex(r));
    EXPECT_EQ(simtest::hexOf(sim::collide(replies)), simtest::hexOf(hex(GetParam().wire)));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CollideCases,
    ::testing::Values(CollideCase{"One", {"01 77 88 03"}, "01 77 88 03"},
                      CollideCase{"Two", {"01 77 88 00", "02 77 88 05"}, "01 02 77 77 88 88 00 05"},
                      CollideCase{"Three",
                                  {"01 77 88 00", "02 77 88 01", "03 77 88 02"},
                                  "01 02 03 77 77 77 88 88 88 00 01 02"},
                      CollideCase{"Uneven", {"AA BB", "01 02 03 04"}, "AA 01 BB 02 03 04"},
                      CollideCase{"None", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The report has a settings line naming the key mode and the key count, then a state line, then
// one line per used row in row order. Rows are numbered from 1, so index 4 prints as row 5, and
// empty data prints as none.
TEST(VirtualPanel, StateReportListsSettingsAndUsedRows) {
    PanelState s = sim::makePanel(0x1E, 0x04);
    s.configState = true;
    s.table[4] = LearningEntry{2, 2, hex("12 34 56")};
    s.table[9] = LearningEntry{1, 0, {}};
    EXPECT_EQ(sim::formatPanelState(s),
              "panel 1E: key mode 04 (Modbus mode), baud rate 9600, key count 02 (four keys), "
              "multi-data interval 1E, "
              "double-click constant 46\n"
              "  configuration state: yes, table write: closed, learning table: 2 of 48 rows used\n"
              "  row 5: key 2, single click, data 12 34 56\n"
              "  row 10: key 1, off, data none\n");
}

}  // namespace
