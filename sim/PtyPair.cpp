#include "PtyPair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

namespace {

// When the settings cannot be read, the descriptor is left as it was; raw mode turns off echo,
// line editing and byte translation, so frame bytes pass through unchanged.
void makeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return;
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
}

// Only these termios constants are mapped; any other, including B0 after forgetLineSpeed, gives 0.
int speedToBits(speed_t s) {
    switch (s) {
        case B1200: return 1200;
        case B2400: return 2400;
        case B4800: return 4800;
        case B9600: return 9600;
        case B19200: return 19200;
        case B38400: return 38400;
        case B57600: return 57600;
        case B115200: return 115200;
        case B230400: return 230400;
        default: return 0;
    }
}

}  // namespace

PtyPair::PtyPair() {
    int master = -1;
    int slave = -1;
    char name[PATH_MAX] = {};
    // On failure both members stay -1, so isOpen() reports false.
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
    makeRaw(master);
    makeRaw(slave);
    // readMaster and drainMaster depend on read returning at once when nothing waits, and
    // writeMaster handles the EAGAIN this causes.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // Programs started meanwhile (a test starting panel-sim) must not hold the pair open.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    master_ = master;
    slaveKeeper_ = slave;
    slavePath_ = name;
}

PtyPair::~PtyPair() {
    // The link is removed before the descriptors are closed; closeMaster may already have run, and
    // calling it twice is harmless.
    if (!linkPath_.empty()) unlink(linkPath_.c_str());
    closeMaster();
}

bool PtyPair::publishAs(const std::string& linkPath) {
    if (!isOpen()) return false;
    // symlink fails when the name exists, so an old link is removed first.
    unlink(linkPath.c_str());
    if (symlink(slavePath_.c_str(), linkPath.c_str()) != 0) return false;
    linkPath_ = linkPath;
    return true;
}

bool PtyPair::writeMaster(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (isOpen() && done < bytes.size()) {
        ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // A full buffer that nobody drains for a second means no reader.
            pollfd p{master_, POLLOUT, 0};
            // EINTR takes this path as well; once room appears, the loop retries from done.
            if (poll(&p, 1, 1000) <= 0) return false;
        } else {
            return false;
        }
    }
    return done == bytes.size();
}

std::vector<std::uint8_t> PtyPair::readMaster(int quietMs) {
    std::vector<std::uint8_t> out;
    while (isOpen()) {
        pollfd p{master_, POLLIN, 0};
        // Each poll waits afresh, so the call returns quietMs after the last batch; a hang-up
        // without POLLIN also ends the read.
        if (poll(&p, 1, quietMs) <= 0 || !(p.revents & POLLIN)) break;
        std::uint8_t buf[4096];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

void PtyPair::drainMaster() {
    std::uint8_t buf[4096];
    // Stops at the first read that returns 0 or -1, which is EAGAIN once the buffer is empty.
    while (isOpen() && read(master_, buf, sizeof buf) > 0) {
    }
}

int PtyPair::lineSpeed() const {
    termios t{};
    if (!isOpen() || tcgetattr(master_, &t) != 0) return 0;
    return speedToBits(cfgetospeed(&t));
}

PtyPair::LineSettings PtyPair::lineSettings() const {
    termios t{};
    if (!isOpen() || tcgetattr(master_, &t) != 0) return {};
    LineSettings line;
    // Any size other than 5, 6 or 7 bits counts as 8.
    switch (t.c_cflag & CSIZE) {
        case CS5: line.dataBits = 5; break;
        case CS6: line.dataBits = 6; break;
        case CS7: line.dataBits = 7; break;
        default: line.dataBits = 8; break;
    }
    line.parity = (t.c_cflag & PARENB) != 0;
    line.twoStopBits = (t.c_cflag & CSTOPB) != 0;
    line.hardwareFlowControl = (t.c_cflag & CRTSCTS) != 0;
    line.softwareFlowControl = (t.c_iflag & (IXON | IXOFF)) != 0;
    return line;
}

void PtyPair::forgetLineSpeed() {
    termios t{};
    if (!isOpen() || tcgetattr(master_, &t) != 0) return;
    // After B0, lineSpeed() maps to 0 until an opener sets a real speed.
    cfsetospeed(&t, B0);
    cfsetispeed(&t, B0);
    tcsetattr(master_, TCSANOW, &t);
}

void PtyPair::closeMaster() {
    // Both ends are reset to -1, so a second call closes nothing.
    if (slaveKeeper_ >= 0) close(slaveKeeper_);
    if (master_ >= 0) close(master_);
    slaveKeeper_ = -1;
    master_ = -1;
}
