#pragma once
// When received bytes reached the tool: the monotonic clock Qt's timers run
// on, so an arrival and a timer deadline compare directly.

#include <QMetaType>

#include <chrono>

using ArrivalClock = std::chrono::steady_clock;
using ArrivalTime = ArrivalClock::time_point;

Q_DECLARE_METATYPE(ArrivalTime)
