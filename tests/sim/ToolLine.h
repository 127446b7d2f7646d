#pragma once
// The tool's end of a virtual bus, as the tests drive it: opens the pty slave
// (or the COM<n> link to it) the way a serial port does, writes frames with
// the tool's pacing and reads what the panels answer.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace simtest {

using Bytes = std::vector<std::uint8_t>;

// "FD 66 66" or "FD6666" -> bytes; the tests write every frame out by hand.
Bytes hex(const std::string& text);
std::string hexOf(const Bytes& bytes);
// FD CF, row, key << 4 | action, data: for tests that send many generated rows.
Bytes learnEntry(int row, int key, int action, const Bytes& data);

class ToolLine {
public:
    // Opens path raw at 8N1 with the given rate in bit/s (0 leaves the rate alone).
    explicit ToolLine(const std::string& path, int baud = 9600);
    ~ToolLine();
    ToolLine(const ToolLine&) = delete;
    ToolLine& operator=(const ToolLine&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool setBaud(int baud);

    // Writes the frame, then keeps the line quiet for 2 ms per frame byte, as
    // the tool's sender does; extraQuiet adds a command's own pause.
    void send(const Bytes& frame,
              std::chrono::milliseconds extraQuiet = std::chrono::milliseconds(0));
    // Collects bytes until count have arrived or the timeout has passed.
    Bytes read(std::size_t count, std::chrono::milliseconds timeout);

private:
    int fd_ = -1;
};

}  // namespace simtest
