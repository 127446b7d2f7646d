#include "PortReader.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <utility>

namespace {

// More than a USB adapter hands over at once; a pty may give more, in a second read.
constexpr std::size_t kReadSize = 4096;
// Well inside a burst's 11 ms; a read after a quiet spell is told at once.
constexpr std::chrono::milliseconds kTellPeriod{4};

// A reader that wakes late stamps late, and on a loaded machine an ordinary
// thread wakes tens of milliseconds late. The lowest real-time priority is
// granted where the user may have it (root, an rtprio limit); elsewhere the
// thread reads at normal priority. It only ever waits, reads and queues.
void preferPromptWakeUps() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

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

void PortReader::start(ReadyHandler onReady, LostHandler onLost) {
    if (fd_ < 0 || thread_.joinable()) return;
    thread_ = std::thread([this, onReady = std::move(onReady), onLost = std::move(onLost)] {
        run(onReady, onLost);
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
    const std::lock_guard<std::mutex> lock(mutex_);
    reads_.clear();
    untold_ = false;
}

std::vector<PortReader::Read> PortReader::takeReads() {
    const std::lock_guard<std::mutex> lock(mutex_);
    untold_ = false;
    return std::exchange(reads_, {});
}

bool PortReader::untold() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return untold_;
}

void PortReader::keep(Read read) {
    const std::lock_guard<std::mutex> lock(mutex_);
    reads_.push_back(std::move(read));
    untold_ = true;
}

void PortReader::run(const ReadyHandler& onReady, const LostHandler& onLost) {
    preferPromptWakeUps();
    std::array<char, kReadSize> buffer{};
    std::array<pollfd, 2> watched{{{fd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}}};
    ArrivalTime lastTold;
    auto tell = [&](ArrivalTime now) {
        lastTold = now;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!std::exchange(untold_, false)) return;
        }
        onReady();
    };
    for (;;) {
        int timeoutMs = -1;
        if (untold()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(lastTold + kTellPeriod -
                                                                           ArrivalClock::now());
            timeoutMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        const int ready = ::poll(watched.data(), watched.size(), timeoutMs);
        // Taken before the read: the bytes were there when poll returned.
        const ArrivalTime now = ArrivalClock::now();
        if (ready < 0 && errno != EINTR) break;
        if (watched[1].revents != 0) return;
        const short events = ready > 0 ? watched[0].revents : 0;
        if (events & POLLIN) {
            const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
            if (count > 0) {
                keep({QByteArray(buffer.data(), static_cast<qsizetype>(count)), now});
            } else if (!(count < 0 && (errno == EAGAIN || errno == EINTR)) &&
                       !(count == 0 && !(events & (POLLHUP | POLLERR)))) {
                // A terminal that reads nothing without hanging up just had nothing.
                break;
            }
        } else if (events & (POLLHUP | POLLERR | POLLNVAL)) {
            break;
        }
        if (now >= lastTold + kTellPeriod) tell(now);
    }
    // What came before the failure is still the owner's.
    tell(ArrivalClock::now());
    onLost();
}
