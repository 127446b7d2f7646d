#pragma once
// What every benchmark needs: CPU clocks, percentiles, and a Qt application
// that runs without a display.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include <algorithm>
#include <ctime>
#include <vector>

#include "PreciseDelay.h"
#include "PtyPair.h"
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
// between two ticks (since the last reset) is how long that thread could not
// answer an event, and the CPU the thread spent inside that gap tells why:
// close to the gap when the thread was busy, close to nothing when the
// machine did not run it.
class TickGaps {
public:
    TickGaps() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = std::chrono::steady_clock::now();
            const double cpu = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            if (ticked_ && now - last_ > longest_) {
                longest_ = now - last_;
                cpuInLongest_ = cpu - lastCpu_;
            }
            last_ = now;
            lastCpu_ = cpu;
            ticked_ = true;
            ++ticks_;
        });
        timer_.start();
    }
    void reset() {
        ticked_ = false;
        longest_ = {};
        cpuInLongest_ = 0;
        ticks_ = 0;
    }
    long ticks() const { return ticks_; }
    double longestMs() const { return std::chrono::duration<double, std::milli>(longest_).count(); }
    double cpuInLongestMs() const { return cpuInLongest_; }

private:
    QTimer timer_;
    std::chrono::steady_clock::time_point last_;
    double lastCpu_ = 0;
    std::chrono::steady_clock::duration longest_{};
    double cpuInLongest_ = 0;
    bool ticked_ = false;
    long ticks_ = 0;
};

// The process's resident memory now, in MB.
inline double residentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

// Random bytes into the pty's master at the pace of a line at 115200 baud
// (8N1), on a thread of its own, from construction until stop() or until
// limit bytes are out: what is due every millisecond. The same seed gives the
// same bytes, so a reader can check what arrived against noiseBytes().
class NoiseWriter {
public:
    static constexpr double kBytesPerSecond = 115200.0 / 10.0;
    static constexpr unsigned kSeed = 115200;

    explicit NoiseWriter(PtyPair& pty, std::size_t limit = SIZE_MAX)
        : thread_([this, &pty, limit] {
              const double cpuStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
              std::mt19937 random(kSeed);
              const auto start = std::chrono::steady_clock::now();
              while (!stop_ && sent_ < limit) {
                  const std::chrono::duration<double> elapsed =
                      std::chrono::steady_clock::now() - start;
                  const auto due =
                      std::min(limit, static_cast<std::size_t>(elapsed.count() * kBytesPerSecond));
                  std::vector<std::uint8_t> chunk;
                  while (sent_ + chunk.size() < due)
                      chunk.push_back(static_cast<std::uint8_t>(random()));
                  if (!chunk.empty() && pty.writeMaster(chunk)) sent_ += chunk.size();
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
              cpuMs_ = cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
          }) {}
    ~NoiseWriter() { stop(); }

    // Stops writing; how many bytes went out.
    std::size_t stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return sent_;
    }
    std::size_t sent() const { return sent_; }
    // The writer's own CPU time, once stopped.
    double cpuMsUsed() const { return cpuMs_; }

    // The first count bytes every writer sends.
    static std::vector<std::uint8_t> noiseBytes(std::size_t count) {
        std::mt19937 random(kSeed);
        std::vector<std::uint8_t> bytes(count);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        return bytes;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> sent_{0};
    std::atomic<double> cpuMs_{0};
    std::thread thread_;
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
