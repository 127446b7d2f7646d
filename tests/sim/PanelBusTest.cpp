/*
 * Runs sim::PanelBus with virtual panels behind a link path in a temporary directory, and drives
 * it from the tool's side through ToolLine as a serial port would be. Each test starts the bus and
 * writes frames with the tool's pacing. It then waits until the bus has received a given number of
 * frames or sent a given number of replies. After the wait it checks the panels' state, the bytes
 * the tool reads back, the bus's frame and reply records with their times, and its log. The waits
 * are needed because the bus works on a thread of its own, so reading its state too early could
 * show an earlier state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "PanelBus.h"
#include "TempDir.h"
#include "ToolLine.h"

namespace {

using namespace std::chrono_literals;
using simtest::hex;
using simtest::hexOf;
using simtest::ToolLine;

// Upper bound for every wait and read; a missed frame or answer shows up as a failed wait rather
// than a hang.
constexpr auto kWait = 5s;

// Members are destroyed in reverse order, so the tool's line closes before the bus stops and the
// temporary directory goes last.
class PanelBusTest : public ::testing::Test {
protected:
    // Starts a bus of the given panels behind <temp>/COM9 and opens the tool's side at `baud`.
    void startBus(std::vector<sim::PanelState> panels, int baud = 9600) {
        bus = std::make_unique<sim::PanelBus>(std::move(panels));
        // start() creates a link at this path pointing to the bus's slave side, so the tool can
        // open it by name.
        link = dir.path() + "/COM9";
        ASSERT_TRUE(bus->start(link));
        tool = std::make_unique<ToolLine>(link, baud);
        ASSERT_TRUE(tool->isOpen());
    }
    // Received frames as hex text in arrival order, so a whole sequence compares in one EXPECT_EQ
    // and prints readably.
    std::vector<std::string> framesAsText() const {
        std::vector<std::string> out;
        for (const auto& f : bus->receivedFrames()) out.push_back(hexOf(f.bytes));
        return out;
    }

    simtest::TempDir dir;
    std::string link;
    std::unique_ptr<sim::PanelBus> bus;
    std::unique_ptr<ToolLine> tool;
};

// A panel already in configuration state, for tests whose frames need that state without sending
// the enter frame first.
sim::PanelState configuring(std::uint8_t address, std::uint8_t mode) {
    sim::PanelState s = sim::makePanel(address, mode);
    s.configState = true;
    return s;
}

// Between command frames the tool keeps only its sender's quiet time of 2 ms
// per byte; around the learning entries it adds the write's own pauses.
struct Paced {
    const char* frame;
    // Pause on top of the tool's own quiet time, passed to send as its second argument.
    std::chrono::milliseconds extra;
};

// Fifteen frames at tool pacing must each arrive as a frame of its own and in order, and the
// panel's end state must show each command took effect except the last, sent after the panel moved
// to 19200.
TEST_F(PanelBusTest, EveryCommandAtToolPacingArrivesAsItsOwnFrame) {
    startBus({sim::makePanel(0x01)});
    const Paced paced[] = {
        {"FD 66 66 66 66 AA AA AA CF", 0ms},     // enter, every panel
        {"FD 66 66 66 66 66 88 CC CF", 0ms},     // key mode 05
        {"FD 66 66 66 88 DD FF 1E CF", 0ms},     // address 1E
        {"FD 66 66 66 88 DD BB 01 CF", 0ms},     // three keys
        {"FD 66 66 66 88 DD CC 20 CF", 0ms},     // interval 20
        {"FD 66 66 66 88 DD EE 10 CF", 0ms},     // double-click 10
        {"FD 66 66 66 66 AA AB A1 CF", 200ms},   // write begin
        {"FD CF 05 22 12 34 56", 200ms},         // row 5
        {"FD CF 0A 10", 300ms},                  // row 10 without data, then 100 ms to the end
        {"FD 66 66 66 66 AA AB B1 CF", 0ms},     // write end
        {"FD 66 66 66 66 DD DD DD CF", 0ms},     // read information
        {"FD 66 66 66 66 AA AA BB CF 1E", 0ms},  // leave, panel 1E
        {"FD 66 66 66 66 AA AA AA CF 1E", 0ms},  // enter, panel 1E
        {"FD 66 66 66 66 19 20 00 CF", 0ms},     // 19200 from now on
        {"FD 66 66 66 88 DD CC 30 CF", 0ms},     // unheard: the line still runs at 9600
    };
    std::vector<std::string> sent;
    for (const Paced& p : paced) {
        tool->send(hex(p.frame), p.extra);
        sent.push_back(p.frame);
    }
    // All fifteen frames are recorded, the unheard one too; the panel's rate decides only whether
    // it acts on a frame.
    EXPECT_TRUE(bus->waitForFrames(sent.size(), kWait));
    EXPECT_EQ(framesAsText(), sent);

    // Rows are stored at index row − 1, so row 5 lands in table[4] and row 10 in table[9]; the
    // address and mode come from the set-address and key-mode frames.
    sim::PanelState expected = sim::makePanel(0x1E, 0x05);
    expected.configState = true;
    expected.keyCount = 0x01;
    expected.dataInterval = 0x20;
    expected.doubleClick = 0x10;
    // The panel keeps 19200 while the tool's line stays at 9600, which is why the interval 30
    // frame after it leaves dataInterval at 0x20.
    expected.baudRate = 19200;
    expected.table[4] = sim::LearningEntry{2, 2, hex("12 34 56")};
    expected.table[9] = sim::LearningEntry{1, 0, {}};
    ASSERT_EQ(bus->panels().size(), 1u);
    EXPECT_EQ(bus->panels()[0], expected) << sim::formatPanelState(bus->panels()[0]);
    // The first bytes the tool reads are the answer to the read frame, and they already carry the
    // new address 1E and mode 05.
    EXPECT_EQ(hexOf(tool->read(4, kWait)), "1E 77 88 05");
}

// All 48 rows written with the write's pacing, between the begin and end frames, must land in the
// table unchanged, and the end frame must close the write.
TEST_F(PanelBusTest, FullTableAtWritePacingArrivesIntact) {
    startBus({configuring(0x01, 0x00)});
    // The write's own pacing: 200 ms after the begin frame and after every
    // entry, 100 ms before the end frame.
    tool->send(hex("FD 66 66 66 66 AA AB A1 CF"), 200ms);
    sim::PanelTable expected;
    for (int row = 1; row <= 48; ++row) {
        // Key cycles through 1..4 and action through 0..4 over the rows: row 1 gets key 3 and
        // action 1.
        const auto key = static_cast<std::uint8_t>(1 + (row + 1) % 4);
        const auto action = static_cast<std::uint8_t>(row % 5);
        sim::Bytes data;
        // Alternate short entries with long ones: 0, 29, 1, 28, ... data bytes.
        const int size = row % 2 ? (row / 2) % 30 : 29 - (row / 2) % 30;
        // Traced sizes: row 1 gets 0 bytes, row 2 gets 28, row 3 gets 1, and row 48 gets 5; the
        // data counts down from FD.
        for (int i = 0; i < size; ++i) data.push_back(static_cast<std::uint8_t>(0xFD - i));
        const sim::Bytes frame = simtest::learnEntry(row, key, action, data);
        // Row 48 waits 300 ms: its own 200 ms plus the 100 ms before the end frame.
        tool->send(frame, row == 48 ? 300ms : 200ms);
        expected[static_cast<std::size_t>(row - 1)] = sim::LearningEntry{key, action, data};
    }
    tool->send(hex("FD 66 66 66 66 AA AB B1 CF"));
    // 50 frames: the begin frame, the 48 entries and the end frame.
    EXPECT_TRUE(bus->waitForFrames(50, kWait));
    EXPECT_EQ(bus->receivedFrames().size(), 50u);
    const auto panel = bus->panels()[0];
    for (int row = 1; row <= 48; ++row) {
        EXPECT_EQ(panel.table[static_cast<std::size_t>(row - 1)],
                  expected[static_cast<std::size_t>(row - 1)])
            << "row " << row;
    }
    EXPECT_FALSE(panel.writeOpen);
}

// Three panels, addresses 01..03 and modes 00..02: a frame with an address byte changes only that
// panel, and one without it changes all of them. Each read is then answered by the panels in
// configuration state, with the bytes of several panels recorded as one reply.
TEST_F(PanelBusTest, AddressedFramesReachOnePanelBroadcastsReachAll) {
    startBus({sim::makePanel(0x01, 0x00), sim::makePanel(0x02, 0x01), sim::makePanel(0x03, 0x02)});
    struct Step {
        const char* frame;
        std::vector<bool> configState;  // of panels 01, 02, 03 afterwards
        const char* answer;             // to the read command that follows
    };
    const Step steps[] = {
        {"FD 66 66 66 66 AA AA AA CF 02", {false, true, false}, "02 77 88 01"},
        {"FD 66 66 66 66 AA AA AA CF", {true, true, true}, "01 02 03 77 77 77 88 88 88 00 01 02"},
        {"FD 66 66 66 66 AA AA BB CF 01", {false, true, true}, "02 03 77 77 88 88 01 02"},
        {"FD 66 66 66 66 AA AA BB CF", {false, false, false}, ""},
        {"FD 66 66 66 66 AA AA AA CF 03", {false, false, true}, "03 77 88 02"},
    };
    // Running totals, because waitForFrames and waitForReplies count everything since the bus
    // started.
    std::size_t frames = 0;
    std::size_t replies = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.frame);
        tool->send(hex(step.frame));
        tool->send(hex("FD 66 66 66 66 DD DD DD CF"));
        frames += 2;
        ASSERT_TRUE(bus->waitForFrames(frames, kWait));
        std::vector<bool> states;
        for (const auto& p : bus->panels()) states.push_back(p.configState);
        EXPECT_EQ(states, step.configState);
        const std::string answer = step.answer;
        // An empty answer means no panel is configuring, so no reply is waited for; the final
        // count of sent replies checks that none went out.
        if (answer.empty()) continue;
        ++replies;
        ASSERT_TRUE(bus->waitForReplies(replies, kWait));
        EXPECT_EQ(hexOf(bus->sentReplies().back().bytes), answer);
        // The next bytes on the tool's side are this answer: a panel that
        // answered when it should not have would show up here first.
        EXPECT_EQ(hexOf(tool->read(hex(answer).size(), kWait)), answer);
    }
    EXPECT_EQ(bus->sentReplies().size(), replies);
}

// Both frames in one write with no silence between them: the bus must still split them, answer the
// read, and log the split.
TEST_F(PanelBusTest, FramesDeliveredTogetherAreTakenApart) {
    startBus({sim::makePanel(0x01, 0x03)});
    // One write: the pty hands both frames over at once, as it does when it is late.
    tool->send(hex("FD 66 66 66 66 AA AA AA CF FD 66 66 66 66 DD DD DD CF"));
    EXPECT_EQ(hexOf(tool->read(4, kWait)), "01 77 88 03");
    ASSERT_TRUE(bus->waitForFrames(2, kWait));
    EXPECT_EQ(framesAsText(), (std::vector<std::string>{"FD 66 66 66 66 AA AA AA CF",
                                                        "FD 66 66 66 66 DD DD DD CF"}));
    // The split is the first line logged, before either frame's own lines.
    EXPECT_EQ(bus->logLines().at(0),
              "no silence in FD 66 66 66 66 AA AA AA CF FD 66 66 66 66 DD DD DD CF: taken apart "
              "into 2 frames");
}

// The answer starts no sooner than the frame gap plus the reply delay after the frame's last byte,
// since the bus only knows the frame has ended once the gap has passed.
TEST_F(PanelBusTest, AnswerComesAfterTheFrameHasEnded) {
    startBus({configuring(0x05, 0x03)});
    tool->send(hex("FD 66 66 66 66 DD DD DD CF"));
    EXPECT_EQ(hexOf(tool->read(4, kWait)), "05 77 88 03");
    ASSERT_TRUE(bus->waitForReplies(1, kWait));
    const auto quiet = bus->sentReplies()[0].firstByte - bus->receivedFrames()[0].lastByte;
    EXPECT_GE(quiet, sim::kFrameGap + sim::kReplyDelay);
}

// The panel at 07 replies 60 ms late, and the one at 05 answers as 15; the prompt answer arrives
// whole before the late one, so the two do not interleave on the tool's side.
TEST_F(PanelBusTest, ALatePanelAnswersAfterTheOthersWithoutColliding) {
    sim::PanelState late = configuring(0x07, 0x01);
    late.replyDelay = 60ms;
    sim::PanelState misnamed = configuring(0x05, 0x03);
    misnamed.replyAddress = 0x15;
    startBus({late, misnamed});
    tool->send(hex("FD 66 66 66 66 DD DD DD CF"));
    EXPECT_EQ(hexOf(tool->read(4, kWait)), "15 77 88 03");
    EXPECT_EQ(hexOf(tool->read(4, kWait)), "07 77 88 01");
    ASSERT_TRUE(bus->waitForReplies(2, kWait));
    const auto replies = bus->sentReplies();
    const auto frameEnd = bus->receivedFrames()[0].lastByte;
    // replies[1] is the late panel's answer, starting at least the gap plus its 60 ms after the
    // frame.
    EXPECT_GE(replies[1].firstByte - frameEnd, sim::kFrameGap + 60ms);
}

// A press sends the data of every row learnt for the key and action, in row
// order, the panel's multi-data interval between two items, byte by byte at
// the line's rate; a key with nothing learnt sends nothing.
TEST_F(PanelBusTest, APressSendsTheLearntItemsWithTheIntervalBetweenThem) {
    sim::PanelState p = sim::makePanel(0x05);
    // The 42 ms bound below counts 0x28 as 40 ms of interval plus two byte times at 9600, about
    // 1.04 ms each.
    p.dataInterval = 0x28;
    p.table[0] = sim::LearningEntry{1, 2, {0x11, 0x22}};
    p.table[1] = sim::LearningEntry{1, 3, {0x99}};
    p.table[4] = sim::LearningEntry{1, 2, {0x33}};
    startBus({p});
    const auto pressed = sim::Clock::now();
    // press returns the number of items sent: rows 1 and 5 hold key 1 and action 2, and row 2 does
    // not; a key with nothing learnt and an absent panel 06 send none.
    EXPECT_EQ(bus->press(0x05, 1, 2), 2u);
    EXPECT_EQ(bus->press(0x05, 4, 4), 0u);
    EXPECT_EQ(bus->press(0x06, 1, 2), 0u);
    EXPECT_EQ(hexOf(tool->read(3, kWait)), "11 22 33");
    ASSERT_TRUE(bus->waitForReplies(3, kWait));
    // Here each byte is a record of its own, so sent[2] is the first byte of row 5's item.
    const auto sent = bus->sentReplies();
    // The second item goes out no sooner than two byte times and the interval.
    EXPECT_GE(sent[2].firstByte - pressed, 42ms);
}

// lineSpeed() reports the rate the tool's side last set. A frame sent at 19200 is recorded but
// leaves the panel unchanged, and the same frame after the switch to 9600 takes effect.
TEST_F(PanelBusTest, PanelIgnoresALineAtAnotherRate) {
    bus = std::make_unique<sim::PanelBus>(std::vector<sim::PanelState>{sim::makePanel(0x01)});
    ASSERT_TRUE(bus->start(dir.path() + "/COM9"));
    EXPECT_EQ(bus->lineSpeed(), 0) << "nobody has set a rate yet";
    tool = std::make_unique<ToolLine>(dir.path() + "/COM9", 19200);
    EXPECT_EQ(bus->lineSpeed(), 19200);
    tool->send(hex("FD 66 66 66 66 AA AA AA CF"));
    ASSERT_TRUE(bus->waitForFrames(1, kWait));
    EXPECT_FALSE(bus->panels()[0].configState);

    ASSERT_TRUE(tool->setBaud(9600));
    EXPECT_EQ(bus->lineSpeed(), 9600);
    tool->send(hex("FD 66 66 66 66 AA AA AA CF"));
    ASSERT_TRUE(bus->waitForFrames(2, kWait));
    EXPECT_TRUE(bus->panels()[0].configState);
}

// Five bad or unknown frames are followed by one valid interval frame. The panel's state differs
// only by that last change, which shows the bad frames changed nothing and did not stop the panel
// hearing what followed.
TEST_F(PanelBusTest, BadAndUnknownFramesChangeNothing) {
    startBus({configuring(0x01, 0x00)});
    const std::vector<std::string> sent = {
        "01 02 03",
        "FD 66 66 66 66 48 00 00 CF",
        "FD CF 31 10",
        "FD 66 66 66 88 DD BB 07 CF",
        "FD 66 66 66 66 DD DD DD CF 00",
        "FD 66 66 66 88 DD CC 20 CF",
    };
    for (const auto& frame : sent) tool->send(hex(frame));
    EXPECT_TRUE(bus->waitForFrames(sent.size(), kWait));
    EXPECT_EQ(framesAsText(), sent);
    sim::PanelState expected = configuring(0x01, 0x00);
    expected.dataInterval = 0x20;
    EXPECT_EQ(bus->panels()[0], expected);
    // Not even the read frame followed by 00 draws an answer.
    EXPECT_TRUE(bus->sentReplies().empty());
    const auto log = bus->logLines();
    for (const char* line :
         {"received 01 02 03: unknown frame, ignored",
          "received FD 66 66 66 66 48 00 00 CF: bad frame, ignored: baud rate digits 48 00 00 match "
          "no rate",
          "received FD CF 31 10: bad frame, ignored: learning entry row 31 is outside 01..30"}) {
        // Each reason must appear as a whole line somewhere in the log; the order of the lines is
        // not checked.
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
    }
}

TEST_F(PanelBusTest, LogReachesSinkAndClears) {
    std::mutex m;
    std::vector<std::string> seen;
    bus = std::make_unique<sim::PanelBus>(std::vector<sim::PanelState>{sim::makePanel(0x01, 0x02)});
    // The sink is set before start(); lines reach it from the bus's thread, so seen is guarded by
    // the mutex.
    bus->setLogSink([&](const std::string& line) {
        std::lock_guard lock(m);
        seen.push_back(line);
    });
    ASSERT_TRUE(bus->start(dir.path() + "/COM9"));
    tool = std::make_unique<ToolLine>(dir.path() + "/COM9");
    tool->send(hex("FD 66 66 66 66 AA AA AA CF"));
    tool->send(hex("FD 66 66 66 66 DD DD DD CF"));
    ASSERT_TRUE(bus->waitForReplies(1, kWait));
    const std::vector<std::string> expected = {
        "received FD 66 66 66 66 AA AA AA CF: enter configuration state, every panel",
        "  panel 01: enters configuration state",
        "received FD 66 66 66 66 DD DD DD CF: read panel information",
        "  panel 01: answers 01 77 88 02",
        "sent 01 77 88 02",
    };
    EXPECT_EQ(bus->logLines(), expected);
    bus->stop();  // the sink has had every line once the thread has ended
    EXPECT_EQ(seen, expected);

    // clearLog also empties the received-frame and sent-reply records.
    bus->clearLog();
    EXPECT_TRUE(bus->logLines().empty());
    EXPECT_TRUE(bus->receivedFrames().empty());
    EXPECT_TRUE(bus->sentReplies().empty());
    EXPECT_TRUE(bus->panels()[0].configState) << "clearing the log keeps the panels";
}

// A default-constructed bus starts only where the link can be created, refuses a second start, and
// removes the link on stop; symlink_status also finds a dangling link, so the last check proves
// the link itself is gone.
TEST_F(PanelBusTest, LinkLivesAsLongAsTheBusRuns) {
    sim::PanelBus local;
    const std::string path = dir.path() + "/COM4";
    // The missing directory does not exist, so the link cannot be made and the bus stays stopped.
    EXPECT_FALSE(local.start(dir.path() + "/missing/COM4"));
    EXPECT_FALSE(local.isRunning());
    ASSERT_TRUE(local.start(path));
    EXPECT_TRUE(local.isRunning());
    EXPECT_FALSE(local.start(path)) << "already running";
    EXPECT_EQ(std::filesystem::read_symlink(path).string(), local.slavePath());
    local.stop();
    EXPECT_FALSE(local.isRunning());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
}

// setPanels swaps the panels while the bus runs; the next read is answered by the new configuring
// panel 42 with mode 04.
TEST_F(PanelBusTest, PanelsCanBeReplacedWhileRunning) {
    startBus({sim::makePanel(0x01)});
    bus->setPanels({configuring(0x42, 0x04)});
    tool->send(hex("FD 66 66 66 66 DD DD DD CF"));
    EXPECT_EQ(hexOf(tool->read(4, kWait)), "42 77 88 04");
}

}  // namespace
