#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "PreciseDelayWake.h"

// A timer descriptor set to the deadline itself on the monotonic clock (the
// steady clock's own). The kernel adds no slack to it, where a poll timeout
// of 200 ms may run a fifth of a millisecond over; the event loop sees the
// descriptor turn readable like any other.
struct PreciseDelay::Wake::Parts {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
};

PreciseDelay::Wake::Wake(QObject* owner, std::function<void()> handler)
    : parts_(std::make_unique<Parts>()) {
    static_assert(std::chrono::steady_clock::is_steady);
    parts_->fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (parts_->fd < 0) qFatal("PreciseDelay: no timer descriptor (errno %d)", errno);
    parts_->notifier = new QSocketNotifier(parts_->fd, QSocketNotifier::Read, owner);
    QObject::connect(parts_->notifier, &QSocketNotifier::activated, owner,
                     [fd = parts_->fd, handler = std::move(handler)] {
                         std::uint64_t expirations = 0;
                         while (::read(fd, &expirations, sizeof expirations) < 0 && errno == EINTR) {
                         }
                         handler();
                     });
}

PreciseDelay::Wake::~Wake() {
    delete parts_->notifier;
    ::close(parts_->fd);
}

void PreciseDelay::Wake::arm(std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    const auto ns = duration_cast<nanoseconds>(deadline.time_since_epoch()).count();
    itimerspec spec{};
    // A deadline of zero would disarm the descriptor: one nanosecond on is
    // just as much in the past.
    spec.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    spec.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) spec.it_value.tv_nsec = 1;
    ::timerfd_settime(parts_->fd, TFD_TIMER_ABSTIME, &spec, nullptr);
}

void PreciseDelay::Wake::disarm() {
    const itimerspec none{};
    ::timerfd_settime(parts_->fd, TFD_TIMER_ABSTIME, &none, nullptr);
    // An expiry already counted would still wake the notifier: read it away.
    std::uint64_t expirations = 0;
    while (::read(parts_->fd, &expirations, sizeof expirations) < 0 && errno == EINTR) {
    }
}
