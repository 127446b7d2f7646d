#pragma once
// Cuts what the bus says into frames by the silence between them: a frame
// ends where the line stayed quiet for 3.5 character times at the port's
// rate, and never less than 2 ms (below 19200 bit/s the character times
// decide, above it the 2 ms).
//
// It works from the reads and the times the reader stamped them with. A read
// of n bytes stamped at t kept the line busy for at least n character times
// before t, so the quiet before it is what is left of the time since the
// previous read once those are taken off. An adapter that hands a frame over
// in batches, or a reader that wakes late, therefore does not cut a frame in
// two. A stream with no silence in it is cut every kMaxFrameBytes bytes, so
// that no entry of the log grows without end. No clock of its own, no Qt.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "HexCodec.h"

namespace buslog {

class SilenceCut {
public:
    using Time = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::nanoseconds;

    // Longer than any frame of this bus (a learning entry is at most 33
    // bytes, a panel's data item 29).
    static constexpr std::size_t kMaxFrameBytes = 64;
    static constexpr double kGapInCharacters = 3.5;
    static constexpr std::chrono::milliseconds kShortestGap{2};

    struct Frame {
        protocol::Bytes bytes;
        // The stamp of the read that brought its first byte.
        Time arrival;
    };

    // rate in bit/s (0 or less: only the 2 ms count); bitsPerCharacter
    // counts the start, data, parity and stop bits (10 for 8N1).
    explicit SilenceCut(int rate = 9600, double bitsPerCharacter = 10);

    // The port opened with another line: the open frame is closed and returned.
    std::optional<Frame> setLine(int rate, double bitsPerCharacter);
    Duration characterTime() const { return character_; }
    // The silence that ends a frame.
    Duration gap() const { return gap_; }

    // A read of size bytes stamped at arrival, in the order they were read.
    // Returns the frames it closed, oldest first: the open one when silence
    // came before the read, and those that reached kMaxFrameBytes.
    std::vector<Frame> add(const std::uint8_t* bytes, std::size_t size, Time arrival);
    // The open frame, closed and returned, once the line has been quiet for
    // the gap by now.
    std::optional<Frame> closeDue(Time now);
    // The open frame, closed and returned whatever the time (the port closed).
    std::optional<Frame> close();

    bool inFrame() const { return open_.has_value(); }
    // When the open frame's first read arrived; meaningful while inFrame().
    Time frameArrival() const { return open_ ? open_->arrival : Time{}; }
    // When the open frame closes if nothing more comes; meaningful while inFrame().
    Time deadline() const { return lastArrival_ + gap_; }

private:
    std::optional<Frame> open_;
    Time lastArrival_{};
    Duration character_{};
    Duration gap_{};
};

// What one character takes on the line, and the silence that ends a frame there.
SilenceCut::Duration characterTime(int rate, double bitsPerCharacter);
SilenceCut::Duration silenceGap(SilenceCut::Duration characterTime);

}  // namespace buslog
