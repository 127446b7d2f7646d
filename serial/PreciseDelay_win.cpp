#include <QTimer>

#include <algorithm>

#include "PreciseDelay.h"

// A precise QTimer counting from the moment it is armed, rounded up to whole
// milliseconds.
struct PreciseDelay::Wake {
    QTimer timer;
};

PreciseDelay::PreciseDelay(QObject* parent) : QObject(parent), wake_(std::make_unique<Wake>()) {
    wake_->timer.setSingleShot(true);
    wake_->timer.setTimerType(Qt::PreciseTimer);
    connect(&wake_->timer, &QTimer::timeout, this, &PreciseDelay::check);
}

PreciseDelay::~PreciseDelay() = default;

void PreciseDelay::arm() {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ -
                                                                   std::chrono::steady_clock::now());
    wake_->timer.start(std::max(left, std::chrono::milliseconds{0}));
}

void PreciseDelay::disarm() { wake_->timer.stop(); }
