#include "PortReader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace {

// More than a USB adapter hands over at once; a pty may give more, in a second read.
constexpr std::size_t kReadSize = 4096;

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

PortReader::~PortReader() { close(); }

bool PortReader::open(const QString& devicePath) {
    close();
    fd_ = ::open(devicePath.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0) {
        closeFd(fd_);
        return false;
    }
    return true;
}

void PortReader::start(ReadHandler onRead, LostHandler onLost) {
    if (fd_ < 0 || thread_.joinable()) return;
    thread_ = std::thread([this, onRead = std::move(onRead), onLost = std::move(onLost)] {
        run(onRead, onLost);
    });
}

void PortReader::close() {
    if (thread_.joinable()) {
        const char stop = 1;
        while (::write(stopPipe_[1], &stop, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    closeFd(fd_);
    closeFd(stopPipe_[0]);
    closeFd(stopPipe_[1]);
}

void PortReader::run(const ReadHandler& onRead, const LostHandler& onLost) {
    std::array<char, kReadSize> buffer{};
    std::array<pollfd, 2> watched{{{fd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}}};
    for (;;) {
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            onLost();
            return;
        }
        // Taken before the read: the bytes were there when poll returned.
        const ArrivalTime arrival = ArrivalClock::now();
        if (watched[1].revents != 0) return;
        const short events = watched[0].revents;
        if (events & POLLIN) {
            const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
            if (count > 0) {
                onRead(QByteArray(buffer.data(), static_cast<qsizetype>(count)), arrival);
                continue;
            }
            if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            // A terminal that reads nothing without hanging up just had nothing.
            if (count == 0 && !(events & (POLLHUP | POLLERR))) continue;
        } else if (!(events & (POLLHUP | POLLERR | POLLNVAL))) {
            continue;
        }
        onLost();
        return;
    }
}
