#include "PreciseDelay.h"

#include <algorithm>

void PreciseDelay::start(std::chrono::milliseconds duration) {
    deadline_ = std::chrono::steady_clock::now() + std::max(duration, std::chrono::milliseconds{0});
    active_ = true;
    arm();
}

void PreciseDelay::stop() {
    active_ = false;
    disarm();
}

void PreciseDelay::check() {
    if (!active_) return;
    // Never early: a wake-up before the deadline waits out the rest.
    if (std::chrono::steady_clock::now() < deadline_) {
        arm();
        return;
    }
    active_ = false;
    emit elapsed();
}
