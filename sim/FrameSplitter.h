#pragma once
// Cuts the byte stream of the bus into frames by the silence between them.
// Frames carry no length and the learning entry has no closing byte, so a
// panel, like any device on a real bus, knows a frame has ended only when the
// line has stayed quiet for a while after its last byte.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// The silence that closes a frame. On a real line the bytes of one frame follow
// each other without a pause (at 9600 baud a byte takes about 1.04 ms, so even
// an idle of one and a half byte times stays under 1.6 ms). After each frame
// the tool keeps silent for 2 ms per frame byte, counted from the end of its
// write; the wire itself takes up to about 1 ms of that per byte at 9600 baud,
// which leaves at least 4 ms of silence after the shortest frame it sends (a
// four-byte learning entry) and far more on a pseudo-terminal, where the whole
// frame arrives at once. 3 ms sits between the two with room on both sides.
inline constexpr std::chrono::microseconds kFrameGap{3000};

struct TimedBytes {
    Clock::time_point firstByte;
    Clock::time_point lastByte;
    Bytes bytes;
};

class FrameSplitter {
public:
    explicit FrameSplitter(std::chrono::microseconds gap = kFrameGap) : gap_(gap) {}

    // Bytes that arrived at `at`; a silence of at least the gap since the
    // previous byte first closes the frame in progress.
    void feed(const Bytes& bytes, Clock::time_point at);
    // Every frame whose silence has run out by `now`, oldest first.
    std::vector<TimedBytes> takeFinished(Clock::time_point now);
    // When the frame in progress will close if nothing more arrives.
    std::optional<Clock::time_point> deadline() const;

private:
    std::chrono::microseconds gap_;
    std::optional<TimedBytes> current_;
    std::vector<TimedBytes> finished_;
};

}  // namespace sim
