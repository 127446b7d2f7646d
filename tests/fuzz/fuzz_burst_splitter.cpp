// The burst splitter over reads of any size at any spacing: every byte comes
// out once, in order; a burst holds exactly the reads that arrived before
// its end, 11 ms after its first read; the read that closes a burst opens
// the next. Input: per read a gap in tenths of a millisecond, a length, then
// that many bytes.

#include <algorithm>
#include <chrono>
#include <vector>

#include "BurstSplitter.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Time = BurstSplitter::Time;
    BurstSplitter splitter;
    Time at{};
    Time burstStart{};
    protocol::Bytes sent;
    protocol::Bytes closedBytes;
    protocol::Bytes openBurst;  // what the splitter should hold now
    for (const fuzz::TimedRead& read : fuzz::timedReads(data, size)) {
        at = Time{} + read.at;
        const std::size_t length = read.size;
        const std::uint8_t* bytes = read.bytes;
        const bool wasOpen = splitter.inBurst();
        const auto closed = splitter.add(bytes, length, at);
        const bool ends = wasOpen && at >= burstStart + BurstSplitter::kBurstPeriod;
        FUZZ_CHECK(closed.has_value() == ends);
        if (closed) {
            FUZZ_CHECK(*closed == openBurst);
            closedBytes.insert(closedBytes.end(), closed->begin(), closed->end());
            openBurst.clear();
        }
        if (!wasOpen || ends) burstStart = at;
        FUZZ_CHECK(splitter.inBurst() &&
                   splitter.burstEnd() == burstStart + BurstSplitter::kBurstPeriod);
        FUZZ_CHECK(!splitter.closeDue(splitter.burstEnd() - std::chrono::nanoseconds(1)));
        openBurst.insert(openBurst.end(), bytes, bytes + length);
        sent.insert(sent.end(), bytes, bytes + length);
    }
    if (const auto last = splitter.closeDue(at + BurstSplitter::kBurstPeriod)) {
        FUZZ_CHECK(*last == openBurst);
        closedBytes.insert(closedBytes.end(), last->begin(), last->end());
    }
    FUZZ_CHECK(!splitter.inBurst());
    FUZZ_CHECK(closedBytes == sent);
    return 0;
}
