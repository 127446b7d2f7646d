// The silence cut over stamped reads: one frame while the line stays busy,
// however the reads split it; a new frame after 3.5 character times of
// silence at the port's rate, never less than 2 ms; the clock closes the last
// frame; a new line closes the open frame; a stream without silence is cut
// every 64 bytes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "SilenceCut.h"

namespace {

using buslog::SilenceCut;

// Each kind drives one SilenceCut call: Read hands bytes to add, Line calls setLine, CloseDue
// calls closeDue at a given now, and Close calls close.
enum class Kind { Read, Line, CloseDue, Close };

struct Step {
    Kind kind;
    // For a Line step this field holds the rate as a double; the test casts it back with int(s.ms)
    // when it calls setLine.
    double ms;  // Read: the stamp; CloseDue: now; Line: the rate
    int count;  // Read: bytes in the read
    // The frames this step closes: "<bytes>@<arrival ms>", separated by blanks.
    std::string closes;
};

// An empty closes string means the step must close no frame, since describe returns an empty
// string for no frames.
Step read(double ms, int count, std::string closes = {}) { return {Kind::Read, ms, count, closes}; }
Step closeDue(double ms, std::string closes = {}) { return {Kind::CloseDue, ms, 0, closes}; }
Step line(int rate, std::string closes = {}) { return {Kind::Line, double(rate), 0, closes}; }
Step close(std::string closes = {}) { return {Kind::Close, 0, 0, closes}; }

struct CutCase {
    const char* name;
    int rate;
    std::vector<Step> steps;
};

// Character times at 8N1, in ms.
constexpr double k9600 = 10.0 / 9600 * 1000;      // 1.0417
constexpr double k115200 = 10.0 / 115200 * 1000;  // 0.0868
// This is 3.5 characters at 9600, which is above the 2 ms floor, so it is the real gap at that
// rate. At 115200, 3.5 characters come to only 0.30 ms, so the 2 ms floor applies there.
constexpr double kGap9600 = 3.5 * k9600;          // 3.6458

SilenceCut::Time at(double ms) {
    // The milliseconds are rounded to whole nanoseconds from the clock's zero, so a case can use
    // stamps like 1.042 directly.
    return SilenceCut::Time{} + std::chrono::nanoseconds(std::llround(ms * 1e6));
}

std::string describe(const std::vector<SilenceCut::Frame>& frames) {
    std::string text;
    for (const auto& f : frames) {
        char item[64];
        const double ms =
            std::chrono::duration<double, std::milli>(f.arrival - SilenceCut::Time{}).count();
        std::snprintf(item, sizeof item, "%s%zu@%.3f", text.empty() ? "" : " ", f.bytes.size(), ms);
        text += item;
    }
    return text;
}

std::vector<CutCase> cases() {
    // The stamp of a read of n bytes after one at t, with `quiet` ms of silence before it.
    const auto after = [](double t, int n, double characterMs, double quiet) {
        // The read's own n bytes cross the line before it is stamped. So after(10, 4, k9600,
        // kGap9600 + 0.0015) = 10 + 4.1667 + 3.6473 = 17.814, which is the arrival of the second
        // frame below.
        return t + n * characterMs + quiet;
    };
    return {
        {"29-byte item, one byte a read as it leaves the line", 9600,
         [&] {
             std::vector<Step> steps;
             for (int k = 1; k <= 29; ++k) steps.push_back(read(k * k9600, 1));
             // The reads are one character time apart, so there is no silence between them. Only a
             // clock past the last stamp plus the gap closes the frame.
             steps.push_back(closeDue(29 * k9600 + kGap9600 + 0.001, "29@1.042"));
             return steps;
         }()},
        {"29-byte item handed over by an adapter every 16 ms",
         9600,
         {read(16, 15), read(32, 14), closeDue(40, "29@16.000")}},
        {"29-byte item in one read", 9600, {read(30.2, 29), closeDue(33.8), close("29@30.200")}},
        {"silence just under 3.5 characters at 9600: one frame",
         9600,
         {read(10, 4), read(after(10, 4, k9600, kGap9600 - 0.0015), 4), closeDue(30, "8@10.000")}},
        {"silence of 3.5 characters at 9600: two frames",
         9600,
         {read(10, 4), read(after(10, 4, k9600, kGap9600 + 0.0015), 4, "4@10.000"),
          closeDue(30, "4@17.814")}},
        {"silence just under 2 ms at 115200: one frame",
         115200,
         {read(1, 4), read(after(1, 4, k115200, 1.999), 4), closeDue(10, "8@1.000")}},
        {"silence of 2 ms at 115200: two frames",
         115200,
         {read(1, 4), read(after(1, 4, k115200, 2.001), 4, "4@1.000"), closeDue(10, "4@3.348")}},
        {"1.9 ms at 19200 is more than 3.5 characters and still no cut",
         19200,
         {read(1, 4), read(after(1, 4, 10.0 / 19200 * 1000, 1.9), 4), close("8@1.000")}},
        {"a new line closes the open frame and sets the gap",
         9600,
         {read(1, 4), read(after(1, 4, k9600, 2.5), 4), line(115200, "8@1.000"), read(20, 4),
          read(after(20, 4, k115200, 2.5), 4, "4@20.000"), closeDue(30, "4@22.847")}},
        {"the clock closes a frame once the line was quiet for the gap",
         9600,
         {read(1, 4), closeDue(1 + kGap9600 - 0.001), closeDue(1 + kGap9600 + 0.001, "4@1.000"),
          closeDue(50)}},
        {"a stream without silence is cut every 64 bytes",
         115200,
         {read(1, 100, "64@1.000"), read(after(1, 60, k115200, 0), 60, "64@1.000"),
          closeDue(20, "32@6.208")}},
        {"a read stamped early after a late one cuts nothing",
         9600,
         {read(10, 1), read(9, 1), close("2@10.000")}},
    };
}

TEST(SilenceCut, CutsFramesWhereTheLineWasQuiet) {
    for (const CutCase& c : cases()) {
        SCOPED_TRACE(c.name);
        // The second argument is 10 bits per character, as for 8N1.
        SilenceCut cut(c.rate, 10);
        std::vector<std::uint8_t> sent;
        std::vector<std::uint8_t> out;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            std::vector<SilenceCut::Frame> closed;
            switch (s.kind) {
                case Kind::Read: {
                    std::vector<std::uint8_t> bytes;
                    for (int n = 0; n < s.count; ++n)
                        bytes.push_back(std::uint8_t(sent.size() + n));
                    sent.insert(sent.end(), bytes.begin(), bytes.end());
                    closed = cut.add(bytes.data(), bytes.size(), at(s.ms));
                    break;
                }
                case Kind::Line:
                    if (auto f = cut.setLine(int(s.ms), 10)) closed.push_back(*f);
                    break;
                case Kind::CloseDue:
                    if (auto f = cut.closeDue(at(s.ms))) closed.push_back(*f);
                    break;
                case Kind::Close:
                    if (auto f = cut.close()) closed.push_back(*f);
                    break;
            }
            EXPECT_EQ(describe(closed), s.closes) << "step " << i;
            for (const auto& f : closed) out.insert(out.end(), f.bytes.begin(), f.bytes.end());
        }
        // Every case must end with its last frame closed, whether by the clock, a new line or
        // close.
        EXPECT_FALSE(cut.inFrame());
        EXPECT_EQ(out, sent);
    }
}

TEST(SilenceCut, GapIsThreeAndAHalfCharactersAndNeverUnderTwoMs) {
    struct Row {
        int rate;
        double bits;
        double gapMs;
    };
    // The expected gap is 3.5 × bits / rate seconds, raised to 2 ms when smaller. At 2400 with 10
    // bits this gives 3.5 × 10 / 2400 × 1000 = 14.5833 ms. A rate of 0 is expected to give the 2
    // ms floor.
    for (const Row& r : std::vector<Row>{{9600, 10, 3.6458},
                                         {2400, 10, 14.5833},
                                         {9600, 12, 4.375},  // 8 data, parity, two stop bits
                                         {19200, 10, 2.0},
                                         {115200, 10, 2.0},
                                         {0, 10, 2.0}}) {
        const SilenceCut cut(r.rate, r.bits);
        const double gapMs = std::chrono::duration<double, std::milli>(cut.gap()).count();
        EXPECT_NEAR(gapMs, r.gapMs, 0.0001) << r.rate << " bit/s, " << r.bits << " bits";
    }
}

}  // namespace
