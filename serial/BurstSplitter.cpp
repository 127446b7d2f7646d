/*
 * Collects reads into the open burst and closes it when a read or a check comes at or after its
 * end, which the burst's first read fixes.
 */
#include "BurstSplitter.h"

#include <utility>

std::optional<protocol::Bytes> BurstSplitter::add(const std::uint8_t* bytes, std::size_t size,
                                                  Time arrival) {
    std::optional<protocol::Bytes> closed;
    // A read arriving exactly at burstEnd_ already opens the next burst.
    if (inBurst_ && arrival >= burstEnd_) closed = close();
    if (!inBurst_) {
        inBurst_ = true;
        burstEnd_ = arrival + kBurstPeriod;
    }
    burst_.insert(burst_.end(), bytes, bytes + size);
    return closed;
}

std::optional<protocol::Bytes> BurstSplitter::closeDue(Time now) {
    if (!inBurst_ || now < burstEnd_) return std::nullopt;
    return close();
}

protocol::Bytes BurstSplitter::close() {
    inBurst_ = false;
    return std::exchange(burst_, protocol::Bytes());
}
