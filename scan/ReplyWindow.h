#pragma once
// How long the bus scan listens for a panel's answer after the read frame's
// own quiet time (two milliseconds per frame byte, 18 ms, counted from the
// moment the port reports the frame written).
//
// The answer's burst closes, counted from that same moment:
//   the read frame on the wire (nine bytes of ten bits)
// + the panel's wait before it answers: 3 ms of silence to see that the frame
//   has ended, then 5 ms
// + the answer's first byte on the wire
// + the receive monitor's 11 ms from that first byte to the burst's close.
// At 9600 bit/s that is 10.4 + 8 + 11 = 29.4 ms, 11.4 ms past the quiet time;
// at 115200 bit/s 19.9 ms, 1.9 ms past it. A margin of 5 ms on top covers an
// adapter's latency and a late timer: on the virtual bus, whose pty carries
// the bytes at once (19 ms of the sum remain), the bursts of a full scan
// closed 1.4 to 5.2 ms past the quiet time with both cores busy (bench/scan).
// A burst that is still open when the window ends is waited for.

#include <chrono>

namespace scan {

inline constexpr std::chrono::microseconds kAnswerDelay{8000};
inline constexpr std::chrono::microseconds kWindowMargin{5000};

std::chrono::milliseconds replyWindow(int baudRate);

}  // namespace scan
