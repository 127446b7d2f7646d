// A long noisy bus: random bytes at the pace of 115200 baud into the open port
// of the real window (offscreen) through a pty, for a given time. Prints the
// resident memory at the start and the end, the CPU time, and the longest gap
// between the ticks of a 1 ms timer on the window's thread (how long the
// window could not answer).
//
// bench_noise [seconds]   (default 600)

#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "BenchSupport.h"
#include "PtyPair.h"
#include "TestDataFolder.h"
#include "TestWindow.h"

namespace {

constexpr double kBytesPerSecond = 115200.0 / 10.0;  // 8N1: ten bits a byte
constexpr int kPortNumber = 9;

double residentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

// Writes random bytes at the line's pace until told to stop: what is due
// every millisecond.
void streamNoise(PtyPair& pty, const std::atomic<bool>& stop, std::size_t& sent) {
    std::mt19937 random(115200);
    const auto start = std::chrono::steady_clock::now();
    while (!stop) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        const auto due = static_cast<std::size_t>(elapsed.count() * kBytesPerSecond);
        std::vector<std::uint8_t> chunk;
        while (sent + chunk.size() < due) chunk.push_back(static_cast<std::uint8_t>(random()));
        if (!chunk.empty() && pty.writeMaster(chunk)) sent += chunk.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
    bench::BenchApplication app(argc, argv);
    TestDataFolder folder;
    PtyPair pty;
    if (!folder.publish(pty, kPortNumber)) {
        std::fprintf(stderr, "bench_noise: cannot make the pty link\n");
        return 1;
    }
    TestWindow window(TestWindow::Start::Shown);
    window.startPort(QString::number(kPortNumber), QStringLiteral("115200"));
    if (!window.showsOpen()) {
        std::fprintf(stderr, "bench_noise: the window did not open the port\n");
        return 1;
    }

    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    auto lastTick = std::chrono::steady_clock::now();
    double longestGapMs = 0;
    long ticks = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const auto now = std::chrono::steady_clock::now();
        const std::chrono::duration<double, std::milli> gap = now - lastTick;
        if (ticks++ > 0 && gap.count() > longestGapMs) longestGapMs = gap.count();
        lastTick = now;
    });

    const double rssStart = residentMb();
    const double cpuStart = bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double windowCpuStart = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID);
    std::atomic<bool> stop{false};
    std::size_t sent = 0;
    std::thread writer(streamNoise, std::ref(pty), std::cref(stop), std::ref(sent));
    ticker.start();
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    app.exec();
    const double windowCpu = (bench::cpuMs(CLOCK_THREAD_CPUTIME_ID) - windowCpuStart) / 1e3;
    stop = true;
    writer.join();
    const double cpu = (bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / 1e3;
    const double rssEnd = residentMb();

    std::printf("noise for %d s at 115200 baud: %zu random bytes into the open port\n", seconds,
                sent);
    std::printf("RSS start %.1f MB, end %.1f MB, growth %+.2f MB (goal under 2 MB)\n", rssStart,
                rssEnd, rssEnd - rssStart);
    std::printf("CPU %.2f s in all (%.2f %% of one core), %.2f s on the window's thread\n", cpu,
                100.0 * cpu / seconds, windowCpu);
    std::printf("1 ms ticker on the window's thread: %ld ticks, longest gap %.2f ms (goal 5 ms)\n",
                ticks, longestGapMs);
    std::printf("port still open: %s\n", window.showsOpen() ? "yes" : "no");
    return 0;
}
