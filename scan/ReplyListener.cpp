#include "ReplyListener.h"

#include <algorithm>
#include <utility>

#include "SerialPortObject.h"

namespace scan {

namespace {

constexpr int kMaxWaitsForOpenBurst = 3;

}  // namespace

ReplyListener::ReplyListener(BurstMonitor& monitor, SerialPortObject& port, QObject* parent)
    : QObject(parent) {
    connect(&monitor, &BurstMonitor::burstClosed, this, &ReplyListener::burstClosed);
    connect(&port, &SerialPortObject::received, this, &ReplyListener::received);
}

void ReplyListener::listen() {
    listening_ = true;
    bursts_.clear();
    waitsForOpenBurst_ = 0;
}

void ReplyListener::stop() {
    listening_ = false;
    bursts_.clear();
    openBurst_.clear();
}

bool ReplyListener::mayWaitForOpenBurst() {
    if (openBurst_.empty() || waitsForOpenBurst_ >= kMaxWaitsForOpenBurst) return false;
    ++waitsForOpenBurst_;
    return true;
}

std::vector<protocol::Bytes> ReplyListener::take() {
    std::vector<protocol::Bytes> heard = std::exchange(bursts_, {});
    // A bus that still babbles: what came so far counts, and no more of it later.
    if (!openBurst_.empty()) heard.push_back(std::exchange(openBurst_, {}));
    return heard;
}

std::size_t ReplyListener::heldBytes() const {
    std::size_t held = openBurst_.size();
    for (const protocol::Bytes& burst : bursts_) held += burst.size();
    return held;
}

// The monitor closes bursts of the bytes the port has read, in their order:
// what a closed burst held leaves the front of the unclosed bytes, whichever
// of the two hears of a read first.
void ReplyListener::burstClosed(const QByteArray& bytes) {
    if (!listening_) return;
    openBurst_.erase(
        openBurst_.begin(),
        openBurst_.begin() +
            std::min<std::size_t>(openBurst_.size(), static_cast<std::size_t>(bytes.size())));
    bursts_.emplace_back(bytes.begin(), bytes.end());
}

void ReplyListener::received(const QByteArray& bytes) {
    if (!listening_) return;
    openBurst_.insert(openBurst_.end(), bytes.begin(), bytes.end());
}

}  // namespace scan
