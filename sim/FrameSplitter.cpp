/*
 * Gathers arriving chunks into one frame in progress and closes it once the gap has passed since
 * its last byte, noticed either by the next feed or by takeFinished; deadline tells the caller
 * when to poll.
 */
#include "FrameSplitter.h"

namespace sim {

void FrameSplitter::feed(const Bytes& bytes, Clock::time_point at) {
    if (bytes.empty()) return;
    // Equality counts as silence: a chunk arriving exactly one gap after the last byte starts a
    // new frame.
    if (current_ && at - current_->lastByte >= gap_) {
        finished_.push_back(std::move(*current_));
        current_.reset();
    }
    if (!current_) current_ = TimedBytes{at, at, {}};
    current_->lastByte = at;
    current_->bytes.insert(current_->bytes.end(), bytes.begin(), bytes.end());
}

std::vector<TimedBytes> FrameSplitter::takeFinished(Clock::time_point now) {
    if (current_ && now - current_->lastByte >= gap_) {
        finished_.push_back(std::move(*current_));
        current_.reset();
    }
    std::vector<TimedBytes> out;
    out.swap(finished_);
    return out;
}

std::optional<Clock::time_point> FrameSplitter::deadline() const {
    if (!current_) return std::nullopt;
    return current_->lastByte + gap_;
}

}  // namespace sim
