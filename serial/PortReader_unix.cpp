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
#include <thread>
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

struct PortReader::Source {
    int fd = -1;
    // Written once to wake the thread when it must stop.
    int stopPipe[2] = {-1, -1};
    std::thread thread;

    void run(PortReader& owner, const ReadyHandler& onReady, const LostHandler& onLost);
};

PortReader::PortReader() : source_(std::make_unique<Source>()) {}

PortReader::~PortReader() { close(); }

QIODevice::OpenMode PortReader::portOpenMode() { return QIODevice::WriteOnly; }

bool PortReader::open(const QString& devicePath) {
    close();
    Source& s = *source_;
    s.fd = ::open(devicePath.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (s.fd < 0) return false;
    if (::pipe2(s.stopPipe, O_CLOEXEC) != 0) {
        closeFd(s.fd);
        return false;
    }
    return true;
}

void PortReader::start(QSerialPort&, ReadyHandler onReady, LostHandler onLost) {
    Source& s = *source_;
    if (s.fd < 0 || s.thread.joinable()) return;
    s.thread = std::thread([this, onReady = std::move(onReady), onLost = std::move(onLost)] {
        source_->run(*this, onReady, onLost);
    });
}

void PortReader::close() {
    Source& s = *source_;
    if (s.thread.joinable()) {
        const char stop = 1;
        while (::write(s.stopPipe[1], &stop, 1) < 0 && errno == EINTR) {
        }
        s.thread.join();
    }
    closeFd(s.fd);
    closeFd(s.stopPipe[0]);
    closeFd(s.stopPipe[1]);
    dropReads();
}

void PortReader::Source::run(PortReader& owner, const ReadyHandler& onReady,
                             const LostHandler& onLost) {
    preferPromptWakeUps();
    std::array<char, kReadSize> buffer{};
    std::array<pollfd, 2> watched{{{fd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}}};
    ArrivalTime lastTold;
    auto tell = [&](ArrivalTime now) {
        lastTold = now;
        if (owner.markTold()) onReady();
    };
    for (;;) {
        int timeoutMs = -1;
        if (owner.untold()) {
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
            const ssize_t count = ::read(fd, buffer.data(), buffer.size());
            if (count > 0) {
                owner.keep({QByteArray(buffer.data(), static_cast<qsizetype>(count)), now});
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
