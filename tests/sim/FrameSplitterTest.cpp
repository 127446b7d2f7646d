/*
 * Feeds timed chunks of bytes into sim::FrameSplitter and checks that it cuts frames only where
 * the line has been quiet for the gap, which these cases put at 3000 µs after the last byte. Each
 * case feeds all its chunks at offsets from t0 and then asks once for finished frames. The
 * finished frames are compared byte for byte, and deadline() shows whether bytes still wait for
 * their silence. A frame closes at exactly lastByte + 3000 µs: asked at 3000 µs it is out, and at
 * 2999 µs it is not.
 */
#include <gtest/gtest.h>

#include "FrameSplitter.h"
#include "ToolLine.h"

namespace {

using namespace std::chrono_literals;
using sim::Clock;
using simtest::hex;
using std::chrono::microseconds;

// A default time point; every time in the cases is an offset from it, so only differences matter.
const Clock::time_point t0{};

struct Chunk {
    microseconds at;
    const char* bytes;
};

// One scenario: the chunks as they reach the splitter, the moment takeFinished is called, and the
// frames expected by then, in order.
struct SplitCase {
    const char* name;
    std::vector<Chunk> chunks;
    microseconds askAt;  // when the finished frames are taken
    std::vector<const char*> frames;
    bool stillOpen;  // a frame is still waiting for its silence
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class FrameSplitterCases : public ::testing::TestWithParam<SplitCase> {};

// Every chunk is fed before the single takeFinished call, so a case shows only what has closed by
// askAt; frames compare as hex text so a failure prints the bytes.
TEST_P(FrameSplitterCases, CutsAtSilence) {
    const SplitCase& c = GetParam();
    sim::FrameSplitter splitter;
    for (const Chunk& chunk : c.chunks) splitter.feed(hex(chunk.bytes), t0 + chunk.at);
    const auto frames = splitter.takeFinished(t0 + c.askAt);
    ASSERT_EQ(frames.size(), c.frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(simtest::hexOf(frames[i].bytes), simtest::hexOf(hex(c.frames[i])))
            << "frame " << i;
    }
    // deadline() has a value only while bytes are pending, so an empty read or fully taken frames
    // leave it empty.
    EXPECT_EQ(splitter.deadline().has_value(), c.stillOpen);
}

// The boundary cases pin the gap: a pause of 2999 µs joins two chunks and one of 3000 µs splits
// them; with the last byte at 2900 µs the frame is still open at 5899 µs, one short of 2900 +
// 3000. At tool pacing a 9-byte frame is followed by 18000 µs (9 × 2 ms) and a 4-byte one by 8000
// µs, so each frame closes before the next begins.
INSTANTIATE_TEST_SUITE_P(
    Silence, FrameSplitterCases,
    ::testing::Values(
        SplitCase{"WholeFrameClosesAfterGap",
                  {{0us, "FD 66 66 66 66 DD DD DD CF"}},
                  3000us,
                  {"FD 66 66 66 66 DD DD DD CF"},
                  false},
        SplitCase{"NotBeforeTheGap", {{0us, "FD 66 66 66 66 DD DD DD CF"}}, 2999us, {}, true},
        // At 9600 baud the bytes of one frame come about 1.04 ms apart.
        SplitCase{"BytesAtWireSpeedStayTogether",
                  {{0us, "FD"},
                   {1040us, "CF"},
                   {2080us, "05"},
                   {3120us, "22"},
                   {4160us, "12"},
                   {5200us, "34"}},
                  8200us,
                  {"FD CF 05 22 12 34"},
                  false},
        SplitCase{
            "SilenceCountsFromLastByte", {{0us, "FD CF 0A"}, {2900us, "10"}}, 5899us, {}, true},
        SplitCase{"PauseJustShortOfGapJoins",
                  {{0us, "FD CF 0A"}, {2999us, "10"}},
                  6000us,
                  {"FD CF 0A 10"},
                  false},
        SplitCase{"PauseOfGapSplits",
                  {{0us, "FD CF 0A"}, {3000us, "10"}},
                  6000us,
                  {"FD CF 0A", "10"},
                  false},
        // The tool keeps 2 ms per byte of quiet after each frame it writes.
        SplitCase{"FramesAtToolPacing",
                  {{0us, "FD 66 66 66 66 AA AA AA CF"},
                   {18000us, "FD 66 66 66 66 DD DD DD CF"},
                   {36000us, "FD CF 0A 10"},
                   {44000us, "FD 66 66 66 66 AA AB B1 CF"}},
                  62000us,
                  {"FD 66 66 66 66 AA AA AA CF", "FD 66 66 66 66 DD DD DD CF", "FD CF 0A 10",
                   "FD 66 66 66 66 AA AB B1 CF"},
                  false},
        SplitCase{"LastFrameWaitsForItsSilence",
                  {{0us, "FD 66 66 66 66 AA AA AA CF"}, {18000us, "FD 66 66 66 66 AA AA AA CF 1E"}},
                  20000us,
                  {"FD 66 66 66 66 AA AA AA CF"},
                  true},
        SplitCase{"EmptyReadChangesNothing", {{0us, ""}}, 10000us, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// firstByte is the first chunk's time and lastByte the second's; the deadline is lastByte plus the
// gap, 2500 + 3000 = 5500 µs. Taking at the deadline itself closes the frame, and a later take
// finds nothing, so each frame is handed out once.
TEST(FrameSplitter, ReportsArrivalTimesAndDeadline) {
    sim::FrameSplitter splitter;
    EXPECT_FALSE(splitter.deadline());
    splitter.feed(hex("FD CF 05"), t0 + 1000us);
    splitter.feed(hex("22 12"), t0 + 2500us);
    ASSERT_TRUE(splitter.deadline());
    EXPECT_EQ(*splitter.deadline(), t0 + 5500us);
    const auto frames = splitter.takeFinished(t0 + 5500us);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].firstByte, t0 + 1000us);
    EXPECT_EQ(frames[0].lastByte, t0 + 2500us);
    EXPECT_TRUE(splitter.takeFinished(t0 + 100000us).empty());
}

}  // namespace
