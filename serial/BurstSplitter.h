#pragma once
// Splits what the bus says into bursts by the time it arrived: a burst
// closes 11 ms after its first byte's arrival, and bytes that arrived later
// belong to the next burst, however late anyone gets to them. Reads with
// their arrival times go in, closed bursts come out; no clock of its own.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "HexCodec.h"

class BurstSplitter {
public:
    using Time = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::milliseconds kBurstPeriod{11};

    // A read of size bytes (size > 0) that arrived at arrival, in arrival
    // order. When it came at or after the open burst's end, that burst is
    // closed and returned, and the read opens the next one.
    std::optional<protocol::Bytes> add(const std::uint8_t* bytes, std::size_t size, Time arrival);

    // The open burst, closed and returned, once its end has come by now.
    std::optional<protocol::Bytes> closeDue(Time now);

    bool inBurst() const { return inBurst_; }
    // When the open burst ends; meaningful while inBurst().
    Time burstEnd() const { return burstEnd_; }

private:
    protocol::Bytes close();

    bool inBurst_ = false;
    Time burstEnd_;
    protocol::Bytes burst_;
};
