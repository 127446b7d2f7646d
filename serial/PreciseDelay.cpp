#include "PreciseDelay.h"

#include <algorithm>

PreciseDelay::PreciseDelay(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PreciseDelay::check);
}

void PreciseDelay::start(std::chrono::milliseconds duration) {
    // The deadline is read before the timer is armed, so the timer, which
    // counts from its own start, can only fire at or after it.
    deadline_ = std::chrono::steady_clock::now() + std::max(duration, std::chrono::milliseconds{0});
    timer_.start(std::max(duration, std::chrono::milliseconds{0}));
}

void PreciseDelay::stop() { timer_.stop(); }

void PreciseDelay::check() {
    const auto now = std::chrono::steady_clock::now();
    if (now < deadline_) {
        // Never early: a timer that fired a little before the deadline waits
        // out the rest (whole milliseconds, rounded up).
        const auto rest = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - now);
        timer_.start(rest);
        return;
    }
    emit elapsed();
}
