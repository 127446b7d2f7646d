#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "PreciseDelay.h"

// A timer descriptor set to the deadline itself on the monotonic clock (the
// steady clock's own). The kernel adds no slack to it, where a poll timeout
// of 200 ms may run a fifth of a millisecond over; the event loop sees the
// descriptor turn readable like any other.
struct PreciseDelay::Wake {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;

    // Reads away an expiry, so the notifier does not fire for it again.
    void drain() const {
        std::uint64_t expirations = 0;
        while (::read(fd, &expirations, sizeof expirations) < 0 && errno == EINTR) {
        }
    }
};

PreciseDelay::PreciseDelay(QObject* parent) : QObject(parent), wake_(std::make_unique<Wake>()) {
    static_assert(std::chrono::steady_clock::is_steady);
    wake_->fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (wake_->fd < 0) qFatal("PreciseDelay: no timer descriptor (errno %d)", errno);
    wake_->notifier = new QSocketNotifier(wake_->fd, QSocketNotifier::Read, this);
    connect(wake_->notifier, &QSocketNotifier::activated, this, [this] {
        wake_->drain();
        check();
    });
}

PreciseDelay::~PreciseDelay() {
    delete wake_->notifier;
    ::close(wake_->fd);
}

void PreciseDelay::arm() {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(deadline_.time_since_epoch()).count();
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    spec.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    // A deadline of zero would disarm the descriptor: one nanosecond on is
    // just as much in the past.
    if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) spec.it_value.tv_nsec = 1;
    ::timerfd_settime(wake_->fd, TFD_TIMER_ABSTIME, &spec, nullptr);
}

void PreciseDelay::disarm() {
    const itimerspec none{};
    ::timerfd_settime(wake_->fd, TFD_TIMER_ABSTIME, &none, nullptr);
    // An expiry already counted would still wake the notifier.
    wake_->drain();
}
