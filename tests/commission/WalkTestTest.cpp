// The walk test's matcher as a pure function: reads with their arrival times
// against the learnt data of a small site.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Record.h"
#include "WalkTest.h"

namespace {

using site::walk::Micros;
using site::walk::Read;
using std::chrono::milliseconds;

// Scales a count of milliseconds, fractions allowed, to whole microseconds and truncates toward
// zero; 1.04 ms becomes 1040, so the spacing in byteByByte lands on exact microseconds.
Micros ms(double value) { return Micros(static_cast<long long>(value * 1000)); }

// Panel 0 (interval 1E): row 1 key 1 单击 "11 22 33"; rows 2 and 3 key 2 双击
// "44 55" then "66"; row 5 key 3 开, 29 bytes A0..BC.
// Panel 1 (interval 0A): row 1 key 1 单击 "11 22 33" as well (the same data
// as panel 0's row 1); row 4 key 4 长按 "77 88".
site::Site twoPanels() {
    site::Site s;
    s.panels.resize(2);
    // Takes the row number as the file writes it, counting from 1, and stores it at index r - 1.
    auto row = [](site::PlannedPanel& p, int r, int key, int action, const std::string& data) {
        p.config.rows[static_cast<std::size_t>(r - 1)] = {key, action, data};
    };
    site::PlannedPanel& a = s.panels[0];
    a.config.settings.dataInterval = 0x1E;
    row(a, 1, 1, 2, "112233");
    row(a, 2, 2, 3, "4455");
    row(a, 3, 2, 3, "66");
    std::string long29;
    // Spells each byte as two upper-case hex digits, high nibble first: 0xA0 gives "A0". 0xBC -
    // 0xA0 + 1 is 29 bytes, so the text has 58 digits.
    for (int b = 0xA0; b <= 0xBC; ++b) {
        const char digits[] = "0123456789ABCDEF";
        long29 += digits[b >> 4];
        long29 += digits[b & 15];
    }
    row(a, 5, 3, 1, long29);
    // An empty row counts as no data: rowsWithData leaves row 6 out of {1, 2, 3, 5}.
    row(a, 6, 1, 1, "");  // no data: nothing to confirm
    site::PlannedPanel& b = s.panels[1];
    b.config.settings.dataInterval = 0x0A;
    // Gives panel 1 the same row 1 as panel 0, so a read of 11 22 33 fits both panels and comes
    // out ambiguous.
    row(b, 1, 1, 2, "112233");
    row(b, 4, 4, 4, "7788");
    return s;
}

// Each value is narrowed to one byte; the cases use only 0..255.
protocol::Bytes bytes(std::initializer_list<int> values) {
    protocol::Bytes out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// The 29 bytes A0..BC, one read per byte, 1.04 ms apart from `start`, as
// 9600 bit/s brings them.
std::vector<Read> byteByByte(double start) {
    std::vector<Read> reads;
    // Byte b arrives (b - 0xA0) * 1.04 ms after start. The last byte, 0xBC, has index 28, so it
    // comes 29.12 ms in: from 100 to 129.12 ms when start is 100.
    for (int b = 0xA0; b <= 0xBC; ++b) reads.push_back({ms(start + (b - 0xA0) * 1.04), bytes({b})});
    return reads;
}

// A press expected in order. When panel is -1, expectResult wants exactly two candidates, panel 0
// then panel 1. Key, action and rows are always checked on the first candidate only.
struct Expected {
    int panel;  // -1: ambiguous between the listed candidates
    int key;
    int action;
    // The rows the press fits, numbered from 1, in the order the matcher lists them.
    std::vector<int> rows;
};

struct Case {
    const char* name;
    std::vector<Read> reads;
    std::vector<Expected> presses;
    // Each piece that matches nothing, as its arrival in milliseconds and its bytes. The time is
    // converted with ms() before it is compared with Result::unmatched.
    std::vector<std::pair<double, protocol::Bytes>> unmatched;
};

std::vector<Case> cases() {
    // Built once, starting at 100 ms, and shared by the third case.
    std::vector<Read> long29 = byteByByte(100);
    // The items of one press may lie in separate reads. In the fourth case they are 32 ms apart, 2
    // past 0x1E (30), and still make one press. At 400 ms apart each read is left unmatched under
    // its own time. Noise inside a read is split off around the press, and both pieces keep the
    // read's time. A truncated press is no press. After the long silences, the final 11 22 33 is
    // still found, and it is ambiguous.
    return {
        {"one read, one press", {{ms(10), bytes({0x77, 0x88})}}, {{1, 4, 4, {4}}}, {}},
        {"a press split over three reads",
         {{ms(10), bytes({0x44})}, {ms(11), bytes({0x55})}, {ms(45), bytes({0x66})}},
         {{0, 2, 3, {2, 3}}},
         {}},
        {"29 bytes over 30 ms, one byte a read", long29, {{0, 3, 1, {5}}}, {}},
        {"the two items of one press with the interval between them",
         {{ms(0), bytes({0x44, 0x55})}, {ms(30 + 2), bytes({0x66})}},
         {{0, 2, 3, {2, 3}}},
         {}},
        {"the second item too late: the first item alone matches nothing",
         {{ms(0), bytes({0x44, 0x55})}, {ms(400), bytes({0x66})}},
         {},
         {{0, bytes({0x44, 0x55})}, {400, bytes({0x66})}}},
        {"noise before, between and after presses",
         {{ms(0), bytes({0x01, 0x02})},
          {ms(200), bytes({0x77, 0x88})},
          {ms(500), bytes({0xEE})},
          {ms(800), bytes({0x44, 0x55, 0x66})},
          {ms(1100), bytes({0x99})}},
         {{1, 4, 4, {4}}, {0, 2, 3, {2, 3}}},
         {{0, bytes({0x01, 0x02})}, {500, bytes({0xEE})}, {1100, bytes({0x99})}}},
        {"noise right against a press in the same read",
         {{ms(0), bytes({0x5A, 0x77, 0x88, 0x5B})}},
         {{1, 4, 4, {4}}},
         {{0, bytes({0x5A})}, {0, bytes({0x5B})}}},
        {"a press cut short is no press",
         {{ms(0), bytes({0x11, 0x22})}},
         {},
         {{0, bytes({0x11, 0x22})}}},
        {"two panels with the same data: one press, both candidates",
         {{ms(0), bytes({0x11, 0x22, 0x33})}},
         {{-1, 1, 2, {1}}},
         {}},
        {"presses and noise after silences longer than any press",
         {{ms(0), bytes({0x77, 0x88})},
          {ms(1000), bytes({0x44, 0x55})},
          {ms(1030), bytes({0x66})},
          {ms(2000), bytes({0x01})},
          {ms(2010), bytes({0x11, 0x22, 0x33})}},
         {{1, 4, 4, {4}}, {0, 2, 3, {2, 3}}, {-1, 1, 2, {1}}},
         {{2000, bytes({0x01})}}},
        {"two presses back to back in one read",
         {{ms(0), bytes({0x77, 0x88, 0x44, 0x55, 0x66})}},
         {{1, 4, 4, {4}}, {0, 2, 3, {2, 3}}},
         {}},
    };
}

void expectResult(const site::walk::Result& result, const Case& c) {
    // Sizes are asserted first so the indexing below stays in range; a failed ASSERT returns from
    // this helper only.
    ASSERT_EQ(result.presses.size(), c.presses.size());
    for (std::size_t i = 0; i < c.presses.size(); ++i) {
        const site::walk::Press& got = result.presses[i];
        const Expected& want = c.presses[i];
        if (want.panel < 0) {
            ASSERT_TRUE(got.ambiguous());
            ASSERT_EQ(got.candidates.size(), 2u);
            EXPECT_EQ(got.candidates[0].panel, 0);
            EXPECT_EQ(got.candidates[1].panel, 1);
        } else {
            ASSERT_FALSE(got.ambiguous());
            EXPECT_EQ(got.candidates[0].panel, want.panel);
        }
        EXPECT_EQ(got.candidates[0].key, want.key);
        EXPECT_EQ(got.candidates[0].action, want.action);
        EXPECT_EQ(got.candidates[0].rows, want.rows);
    }
    // Unmatched pieces are compared in order, by both time and bytes.
    ASSERT_EQ(result.unmatched.size(), c.unmatched.size());
    for (std::size_t i = 0; i < c.unmatched.size(); ++i) {
        EXPECT_EQ(result.unmatched[i].at, ms(c.unmatched[i].first));
        EXPECT_EQ(result.unmatched[i].bytes, c.unmatched[i].second);
    }
}

// All reads at once, and a walk fed read by read (which lets go of the reads
// before a long silence once it has matched them): the same presses.
TEST(WalkMatcher, TableOfReads) {
    const site::Site s = twoPanels();
    const site::walk::Matcher matcher(s);
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        expectResult(matcher.match(c.reads), c);
        site::walk::Walk walk(s);
        for (const Read& read : c.reads) walk.add(read);
        // Stacked on the case name, so a failure in the walk is labelled with both.
        SCOPED_TRACE("read by read");
        expectResult(walk.result(), c);
    }
}

TEST(WalkMatcher, TicksGoIntoTheRecordsAmbiguousPressesTickNothing) {
    site::Site s = twoPanels();
    // Built from `s` before recordWalk writes into it; `s` is not const here because the records
    // are filled in place.
    const site::walk::Matcher matcher(s);
    EXPECT_EQ(matcher.rowsWithData()[0], (std::set<int>{1, 2, 3, 5}));
    EXPECT_EQ(matcher.rowsWithData()[1], (std::set<int>{1, 4}));
    // One ambiguous press, one press on panel 0 rows 2 and 3, and one press on panel 1 row 4.
    const site::walk::Result result = matcher.match({{ms(0), bytes({0x11, 0x22, 0x33})},
                                                     {ms(300), bytes({0x44, 0x55, 0x66})},
                                                     {ms(600), bytes({0x77, 0x88})}});
    // Writes each panel's ticks, its ticked rows and the given time into the panel's record.
    site::walk::recordWalk(s, matcher, result, "2026-12-13 08:00:00");
    // Rows 2 and 3 out of panel 0's four rows with data. The ambiguous press ticks neither panel's
    // row 1.
    EXPECT_EQ(s.panels[0].record[site::RecordField::WalkTicks], "2/4");
    // Ticked rows are written as two digits and separated by spaces.
    EXPECT_EQ(s.panels[0].record[site::RecordField::WalkRows], "02 03");
    // Row 4 out of panel 1's rows {1, 4}.
    EXPECT_EQ(s.panels[1].record[site::RecordField::WalkTicks], "1/2");
    EXPECT_EQ(s.panels[1].record[site::RecordField::WalkRows], "04");
    EXPECT_EQ(s.panels[1].record[site::RecordField::WalkedAt], "2026-12-13 08:00:00");
}

}  // namespace
