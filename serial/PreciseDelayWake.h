#pragma once
// The platform's wake-up of a PreciseDelay: arm() asks for one call of the
// handler, on the owner's thread, at or soon after a steady-clock deadline;
// disarm() cancels it. A call may still come a little early: the delay checks.

#include <QObject>

#include <chrono>
#include <functional>

#include "PreciseDelay.h"

class PreciseDelay::Wake {
public:
    Wake(QObject* owner, std::function<void()> handler);
    ~Wake();
    Wake(const Wake&) = delete;
    Wake& operator=(const Wake&) = delete;

    void arm(std::chrono::steady_clock::time_point deadline);
    void disarm();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
