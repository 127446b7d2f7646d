#include "PreciseDelay.h"

#include <algorithm>

#include "PreciseDelayWake.h"

PreciseDelay::PreciseDelay(QObject* parent)
    : QObject(parent), wake_(std::make_unique<Wake>(this, [this] { check(); })) {}

PreciseDelay::~PreciseDelay() = default;

void PreciseDelay::start(std::chrono::milliseconds duration) {
    deadline_ = std::chrono::steady_clock::now() + std::max(duration, std::chrono::milliseconds{0});
    active_ = true;
    wake_->arm(deadline_);
}

void PreciseDelay::stop() {
    active_ = false;
    wake_->disarm();
}

void PreciseDelay::check() {
    if (!active_) return;
    // Never early: a wake-up before the deadline waits out the rest.
    if (std::chrono::steady_clock::now() < deadline_) {
        wake_->arm(deadline_);
        return;
    }
    active_ = false;
    emit elapsed();
}
