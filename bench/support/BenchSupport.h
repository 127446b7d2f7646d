#pragma once
// What every benchmark needs: CPU clocks, percentiles, and a Qt application
// that runs without a display.

#include <QApplication>

#include <algorithm>
#include <ctime>
#include <vector>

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

}  // namespace bench
