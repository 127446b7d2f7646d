#pragma once
// One frame of the bus log: when it went out or came in, which way, its bytes
// and what it means in the technician's words.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "HexCodec.h"

namespace buslog {

enum class Direction : std::uint8_t { Sent, Received };

struct Entry {
    using Time = std::chrono::steady_clock::time_point;

    // The time on the wall clock where the tool runs: milliseconds since 1970
    // in local time (UTC plus the local offset at that moment), so that the
    // time of day is a division away.
    std::int64_t localMs = 0;
    // On the steady clock: when the port reported a sent frame written, or
    // when the read with a received frame's first byte arrived.
    Time at{};
    Direction direction = Direction::Received;
    protocol::Bytes bytes;
    // GBK; empty when nothing is known of the frame.
    std::string meaning;
    // Since the entry before it of the same port opening; none for the first.
    std::optional<std::chrono::microseconds> gap;
};

using Entries = std::vector<Entry>;

}  // namespace buslog
