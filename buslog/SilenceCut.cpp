/*
 * Derives the character time and the ending gap from the line settings and runs a small state
 * machine over the reads. open_ is the frame being gathered and lastArrival_ is the stamp of the
 * last read. add closes a frame on silence or when it is full, closeDue closes it from a timer,
 * and close ends it whatever the time. setLine recomputes both durations and closes the open
 * frame.
 */
#include "SilenceCut.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace buslog {

SilenceCut::Duration characterTime(int rate, double bitsPerCharacter) {
    if (rate <= 0 || !(bitsPerCharacter > 0)) return SilenceCut::Duration::zero();
    // At 9600 bit/s and 10 bits a character, 10 × 1e9 / 9600 rounds to 1041667 ns.
    return SilenceCut::Duration{std::llround(bitsPerCharacter * 1e9 / rate)};
}

SilenceCut::Duration silenceGap(SilenceCut::Duration characterTime) {
    const SilenceCut::Duration characters{
        std::llround(SilenceCut::kGapInCharacters * static_cast<double>(characterTime.count()))};
    // At 9600 the gap is 3.5 × 1041667 ≈ 3645833 ns, which is kept. At 115200 it would be about
    // 303819 ns, so the 2 ms floor applies.
    return std::max<SilenceCut::Duration>(characters, SilenceCut::kShortestGap);
}

SilenceCut::SilenceCut(int rate, double bitsPerCharacter) { setLine(rate, bitsPerCharacter); }

std::optional<SilenceCut::Frame> SilenceCut::setLine(int rate, double bitsPerCharacter) {
    character_ = buslog::characterTime(rate, bitsPerCharacter);
    gap_ = silenceGap(character_);
    return close();
}

std::vector<SilenceCut::Frame> SilenceCut::add(const std::uint8_t* bytes, std::size_t size,
                                               Time arrival) {
    std::vector<Frame> closed;
    if (size == 0) return closed;
    if (open_) {
        // The read's own bytes kept the line busy before its stamp.
        const Duration busy = character_ * static_cast<long long>(size);
        // At 9600, a read of 4 bytes stamped 8 ms after the previous one was busy for 4166668 ns.
        // That leaves 3833332 ns of quiet, which is at least the gap, so the previous frame
        // closes.
        const Duration quiet = arrival - lastArrival_ - busy;
        if (quiet >= gap_) closed.push_back(*close());
    }
    lastArrival_ = arrival;
    std::size_t taken = 0;
    while (taken < size) {
        if (!open_) open_ = Frame{{}, arrival};
        protocol::Bytes& frame = open_->bytes;
        // A full frame is closed and a new one started on the next pass. A 100-byte read into an
        // empty frame closes 64 bytes and leaves 36 open, and both parts carry the same arrival.
        const std::size_t room = kMaxFrameBytes - frame.size();
        const std::size_t part = std::min(room, size - taken);
        frame.insert(frame.end(), bytes + taken, bytes + taken + part);
        taken += part;
        if (frame.size() == kMaxFrameBytes) closed.push_back(*close());
    }
    return closed;
}

std::optional<SilenceCut::Frame> SilenceCut::closeDue(Time now) {
    if (!open_ || now - lastArrival_ < gap_) return std::nullopt;
    return close();
}

// exchange leaves no frame open, and returns nullopt when none was.
std::optional<SilenceCut::Frame> SilenceCut::close() { return std::exchange(open_, std::nullopt); }

}  // namespace buslog
