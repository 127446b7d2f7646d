/*
 * Wakes a PreciseDelay through a single-shot precise QTimer whose timeout calls the handler on the
 * owner's thread; each arm() restarts it for the time left.
 */
#include <QTimer>

#include <algorithm>

#include "PreciseDelayWake.h"

// A precise QTimer counting from the moment it is armed, rounded up to whole
// milliseconds.
struct PreciseDelay::Wake::Parts {
    QTimer timer;
};

PreciseDelay::Wake::Wake(QObject* owner, std::function<void()> handler)
    : parts_(std::make_unique<Parts>()) {
    parts_->timer.setSingleShot(true);
    parts_->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&parts_->timer, &QTimer::timeout, owner, std::move(handler));
}

PreciseDelay::Wake::~Wake() = default;

void PreciseDelay::Wake::arm(std::chrono::steady_clock::time_point deadline) {
    // Rounded up, 2.3 ms left waits 3 ms; a deadline already passed clamps to 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    parts_->timer.start(std::max(left, std::chrono::milliseconds{0}));
}

void PreciseDelay::Wake::disarm() { parts_->timer.stop(); }
