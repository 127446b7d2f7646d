// The bus log's cut and names over reads of any size at any spacing and any
// rate: every byte comes out once, in order, in frames of 1 to 64 bytes; a
// read cuts a frame short of 64 bytes only after the gap of silence, and the
// clock closes one only once the gap has passed; every frame gets a name (or
// 未知帧) and a reply meaning exactly when it is a panel's reply. Input: the
// rate's index, then per read a gap in tenths of a millisecond, a length,
// then that many bytes.

#include <algorithm>
#include <chrono>
#include <vector>

#include "FrameNames.h"
#include "FuzzCheck.h"
#include "SilenceCut.h"

namespace {

using buslog::SilenceCut;

constexpr int kRates[] = {9600, 19200, 38400, 115200, 1200, 0};

void checkFrame(const SilenceCut::Frame& frame, protocol::Bytes& out) {
    FUZZ_CHECK(!frame.bytes.empty() && frame.bytes.size() <= SilenceCut::kMaxFrameBytes);
    out.insert(out.end(), frame.bytes.begin(), frame.bytes.end());
    FUZZ_CHECK(!protocol::FrameNames::nameOf(frame.bytes).empty());
    const bool reply = frame.bytes.size() == 4 && frame.bytes[1] == 0x77 && frame.bytes[2] == 0x88;
    FUZZ_CHECK(protocol::FrameNames::replyMeaning(frame.bytes).empty() == !reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    SilenceCut cut(kRates[data[0] % std::size(kRates)], 10);
    SilenceCut::Time last{};
    protocol::Bytes sent;
    protocol::Bytes out;
    std::size_t open = 0;  // bytes of the frame the cut should hold now
    for (const fuzz::TimedRead& read : fuzz::timedReads(data + 1, size - 1)) {
        const SilenceCut::Time at = SilenceCut::Time{} + read.at;
        const std::size_t length = read.size;
        const std::uint8_t* bytes = read.bytes;
        FUZZ_CHECK(!cut.closeDue(last + cut.gap() - std::chrono::nanoseconds(1)) || open == 0);
        const auto quiet = at - last - cut.characterTime() * static_cast<long long>(length);
        const bool silence = open > 0 && quiet >= cut.gap();
        const auto closed = cut.add(bytes, length, at);
        // Frames close for silence (one, first) and for reaching 64 bytes.
        const std::size_t full = (open * !silence + length) / SilenceCut::kMaxFrameBytes;
        FUZZ_CHECK(closed.size() == full + (silence ? 1 : 0));
        for (const auto& frame : closed) checkFrame(frame, out);
        open = (open * !silence + length) % SilenceCut::kMaxFrameBytes;
        FUZZ_CHECK(cut.inFrame() == (open > 0));
        sent.insert(sent.end(), bytes, bytes + length);
        last = at;
    }
    if (const auto frame = cut.closeDue(last + cut.gap())) checkFrame(*frame, out);
    FUZZ_CHECK(!cut.inFrame());
    FUZZ_CHECK(out == sent);
    return 0;
}
