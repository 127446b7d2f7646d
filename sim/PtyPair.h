#pragma once
// A pseudo-terminal pair standing in for a serial line: the tool opens the
// slave by its path (usually through a ports/COM<n> link), the virtual panel
// bus or a test works the master end. POSIX only.

#include <cstdint>
#include <string>
#include <vector>

class PtyPair {
public:
    PtyPair();  // opens the pair in raw mode; isOpen() tells whether it worked
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isOpen() const { return master_ >= 0; }
    int masterFd() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

    // Makes linkPath a symbolic link to the slave; the link is removed again
    // when the pair is destroyed. Replaces a stale link of the same name.
    bool publishAs(const std::string& linkPath);

    // Writes all bytes to the master end (they arrive at the slave's reader).
    bool writeMaster(const std::vector<std::uint8_t>& bytes);
    // Reads what arrives at the master within timeoutMs of silence after the
    // last byte (or of the call when nothing comes at all).
    std::vector<std::uint8_t> readMaster(int quietMs);
    // Discards whatever waits at the master end.
    void drainMaster();

    // The line speed the slave's opener set, in bit/s (0 when unknown).
    int lineSpeed() const;
    // The framing and flow control the slave's opener set.
    struct LineSettings {
        int dataBits = 0;
        bool parity = false;
        bool twoStopBits = false;
        bool hardwareFlowControl = false;  // RTS/CTS
        bool softwareFlowControl = false;  // XON/XOFF, either way
    };
    LineSettings lineSettings() const;
    // A fresh pty reports 38400 although nobody chose it: clear the speed so
    // that lineSpeed() stays 0 until an opener sets one.
    void forgetLineSpeed();

    // Closing the master is what unplugging an adapter looks like to the tool.
    void closeMaster();

private:
    int master_ = -1;
    int slaveKeeper_ = -1;  // keeps the slave side alive between openers
    std::string slavePath_;
    std::string linkPath_;
};
