#pragma once
// Measured times for lower-bound checks, and the CPU time that shows a wait
// did not spin.

#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <chrono>
#include <ctime>

using SteadyClock = std::chrono::steady_clock;

inline double msBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// CPU time of the calling thread.
inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Lets events run for ms milliseconds; the share of that time the thread
// spent on the CPU, to show that something did not keep it busy.
inline double cpuShareWhileWaiting(int ms) {
    const double cpuBefore = threadCpuMs();
    QElapsedTimer watch;
    watch.start();
    QTest::qWait(ms);
    return (threadCpuMs() - cpuBefore) / static_cast<double>(watch.elapsed());
}

// A measured time against its lower bound, naming both when it fails.
#define VERIFY_AT_LEAST(measuredMs, boundMs)                                                 \
    do {                                                                                     \
        const double measured_ = (measuredMs);                                               \
        const double bound_ = (boundMs);                                                     \
        QVERIFY2(measured_ >= bound_, qPrintable(QStringLiteral("%1: %2 ms, at least %3 ms") \
                                                     .arg(QStringLiteral(#measuredMs))       \
                                                     .arg(measured_)                         \
                                                     .arg(bound_)));                         \
    } while (false)
