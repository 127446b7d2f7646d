/*
 * Derives the reply window from the port's rate: time until a reply burst closes, less the read
 * frame's quiet time, plus the margin, rounded up to milliseconds.
 */
#include "ReplyWindow.h"

#include <algorithm>

#include "BurstSplitter.h"

namespace scan {

namespace {

using std::chrono::microseconds;

constexpr int kBitsPerByte = 10;  // start bit, eight data bits, stop bit
constexpr int kReadFrameBytes = 9;
constexpr std::chrono::milliseconds kReadFrameQuiet{2 * kReadFrameBytes};

microseconds wireTime(int bytes, int baudRate) {
    return microseconds{static_cast<long long>(bytes) * kBitsPerByte * 1000000 /
                        std::max(baudRate, 1)};
}

}  // namespace

std::chrono::milliseconds replyWindow(int baudRate) {
    const microseconds burstCloses =
        wireTime(kReadFrameBytes + 1, baudRate) + kAnswerDelay + BurstSplitter::kBurstPeriod;
    const microseconds pastQuiet = std::max(burstCloses - kReadFrameQuiet, microseconds{0});
    // At 9600 bit/s: 10416 + 8000 + 11000 − 18000 = 11416 µs, plus 8000 gives 20 ms.
    return std::chrono::ceil<std::chrono::milliseconds>(pastQuiet + kWindowMargin);
}

}  // namespace scan
