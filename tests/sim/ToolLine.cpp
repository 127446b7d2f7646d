/*
 * Supplies the test side of a serial link. Hex helpers turn hand-written frame text into bytes and
 * back, and learnEntry builds table-row frames. ToolLine opens the device raw and non-blocking,
 * writes frames followed by enforced quiet time, and reads until a deadline. If open fails, the
 * constructor returns early and leaves fd_ at -1 for isOpen to report.
 */
#include "ToolLine.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace simtest {

namespace {

// Maps the four rates --baud accepts to termios constants; any other rate throws rather than
// leaving the line at an unknown speed.
speed_t toSpeed(int baud) {
    switch (baud) {
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 115200:
            return B115200;
        default:
            throw std::invalid_argument("unsupported rate");
    }
}

int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw std::invalid_argument("not a hex digit in a test frame");
}

}  // namespace

// Whitespace is dropped first, so "FD6666" and "FD 66 66" give the same three bytes. An odd digit
// count or a non-hex character throws; for example, "F D6" becomes "FD6" and throws.
Bytes hex(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
    }
    if (digits.size() % 2 != 0) throw std::invalid_argument("odd hex text in a test frame");
    Bytes out;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(nibble(digits[i]) * 16 + nibble(digits[i + 1])));
    }
    return out;
}

std::string hexOf(const Bytes& bytes) {
    std::string out;
    char cell[4];
    for (std::uint8_t b : bytes) {
        // Puts one space between bytes and none before the first, so {0x01, 0x77} gives "01 77".
        // cell holds at most three characters plus the terminator.
        std::snprintf(cell, sizeof cell, out.empty() ? "%02X" : " %02X", b);
        out += cell;
    }
    return out;
}

Bytes learnEntry(int row, int key, int action, const Bytes& data) {
    Bytes frame;
    frame.reserve(4 + data.size());
    frame.push_back(0xFD);
    frame.push_back(0xCF);
    frame.push_back(static_cast<std::uint8_t>(row));
    // Key goes in the high nibble and action in the low one, so key 4 with action 4 gives 0x44.
    // Each must fit in four bits for the byte to split back into the same pair.
    frame.push_back(static_cast<std::uint8_t>(key << 4 | action));
    for (std::uint8_t b : data) frame.push_back(b);
    return frame;
}

ToolLine::ToolLine(const std::string& path, int baud) {
    // O_NONBLOCK makes write and read return at once, which is why send and read wait in poll.
    // O_NOCTTY keeps the device from becoming the process's controlling terminal.
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    termios t{};
    tcgetattr(fd_, &t);
    // Raw mode turns off line editing and byte translation so frames pass unchanged. CLOCAL and
    // CREAD enable receiving without modem control lines.
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    tcsetattr(fd_, TCSANOW, &t);
    if (baud != 0) setBaud(baud);
    // Discards anything already queued, so stale bytes cannot be read back as a reply.
    tcflush(fd_, TCIOFLUSH);
}

ToolLine::~ToolLine() {
    if (fd_ >= 0) close(fd_);
}

bool ToolLine::setBaud(int baud) {
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return false;
    cfsetispeed(&t, toSpeed(baud));
    cfsetospeed(&t, toSpeed(baud));
    return tcsetattr(fd_, TCSANOW, &t) == 0;
}

void ToolLine::send(const Bytes& frame, std::chrono::milliseconds extraQuiet) {
    std::size_t done = 0;
    while (done < frame.size()) {
        // A partial write continues from where it stopped. When nothing is written, poll waits up
        // to 100 ms for room before the next try.
        const ssize_t n = write(fd_, frame.data() + done, frame.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else {
            pollfd p{fd_, POLLOUT, 0};
            poll(&p, 1, 100);
        }
    }
    // This quiet time is the pacing under test (the only thing that separates
    // frames on the bus), not a wait for the other side.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * frame.size()) + extraQuiet);
}

// Recomputes the time left on each pass, so the whole call never waits past timeout. A poll
// timeout loops back to the deadline check, and each read asks only for the bytes still missing,
// so the result never exceeds count. The result may be short if the deadline passes first.
Bytes ToolLine::read(std::size_t count, std::chrono::milliseconds timeout) {
    Bytes got;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (got.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        std::uint8_t buf[256];
        const ssize_t n = ::read(fd_, buf, std::min(sizeof buf, count - got.size()));
        if (n > 0) got.insert(got.end(), buf, buf + n);
    }
    return got;
}

}  // namespace simtest
