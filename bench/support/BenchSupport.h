#pragma once
// What every benchmark needs: CPU clocks, percentiles, and a Qt application
// that runs without a display.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

#include <algorithm>
#include <ctime>
#include <vector>

#include "PreciseDelay.h"
#include "TestMain.h"

namespace bench {

// Milliseconds on one of the CPU clocks (CLOCK_THREAD_CPUTIME_ID, CLOCK_PROCESS_CPUTIME_ID).
inline double cpuMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The value at fraction p (0..1) of the sorted values; 0 for no values.
inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

// Offscreen unless QT_QPA_PLATFORM says otherwise, with the tests' private
// runtime folder so that Qt neither complains nor touches the user's.
struct HeadlessEnvironment : private PrivateRuntimeFolder {
    HeadlessEnvironment() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};

// The environment is set up before the application reads it: bases are built in order.
class BenchApplication : private HeadlessEnvironment, public QApplication {
public:
    BenchApplication(int& argc, char** argv) : HeadlessEnvironment(), QApplication(argc, argv) {}
};

// A 1 ms ticker on the calling thread from construction on; its longest gap
// between two ticks is how long that thread could not answer an event.
class TickGaps {
public:
    TickGaps() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = std::chrono::steady_clock::now();
            if (ticked_) longest_ = std::max(longest_, now - last_);
            last_ = now;
            ticked_ = true;
        });
        timer_.start();
    }
    double longestMs() const { return std::chrono::duration<double, std::milli>(longest_).count(); }

private:
    QTimer timer_;
    std::chrono::steady_clock::time_point last_;
    std::chrono::steady_clock::duration longest_{};
    bool ticked_ = false;
};

// How late 100 precise waits of `wait` end right now, in ms: how busy the
// machine is, beside the figures of a benchmark whose commands wait.
inline std::vector<double> waitLateness(std::chrono::milliseconds wait) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> late;
    PreciseDelay delay;
    QEventLoop loop;
    Clock::time_point started;
    QObject::connect(&delay, &PreciseDelay::elapsed, [&] {
        late.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - started - wait).count());
        if (late.size() == 100) {
            loop.quit();
            return;
        }
        started = Clock::now();
        delay.start(wait);
    });
    started = Clock::now();
    delay.start(wait);
    loop.exec();
    return late;
}

}  // namespace bench
