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
// + the burst monitor's 11 ms from that first byte to the burst's close.
// At 9600 bit/s that is 10.4 + 8 + 11 = 29.4 ms, 11.4 ms past the quiet time;
// at 115200 bit/s 19.9 ms, 1.9 ms past it. A margin of 8 ms on top covers an
// adapter's latency and a late timer. On the virtual bus, whose pty carries the
// bytes at once (so 19 ms of the sum remain), full scans on a machine shared
// with other builds saw the bursts close a median 1.5 to 3.5 ms past the quiet
// time, mostly within 8 ms, and now and then 20 ms or more when the machine's
// timers ran late (bench/scan prints both). A burst whose first bytes have
// come when the window ends is waited for; one that comes later still counts
// for the next address, whose exit for 00 then lets its panel out.

#include <chrono>

namespace scan {

inline constexpr std::chrono::microseconds kAnswerDelay{8000};
inline constexpr std::chrono::microseconds kWindowMargin{8000};

std::chrono::milliseconds replyWindow(int baudRate);

}  // namespace scan
