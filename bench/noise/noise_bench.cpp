// A long noisy bus: random bytes at the pace of 115200 baud into the open port
// of the real window (offscreen) through a pty, for a given time. Prints the
// resident memory at the start and the end, the CPU time, and the longest gap
// between the ticks of a 1 ms timer on the window's thread (how long the
// window could not answer) with the CPU the window's thread spent inside it,
// beside the same gap while the bus is quiet (what the machine itself allows).
//
// bench_noise [seconds]   (default 600)

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BenchSupport.h"
#include "PtyPair.h"
#include "TestDataFolder.h"
#include "TestWindow.h"

namespace {

constexpr int kPortNumber = 9;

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

    const auto runFor = [&app](int ms) {
        QTimer::singleShot(ms, &app, &QApplication::quit);
        app.exec();
    };

    // The machine's own: the same ticker with the port open and the bus quiet.
    const int quietMs = std::max(1000, seconds * 1000 / 10);
    // The longest gap between the ticks of a 1 ms timer on the window's
    // thread, and the CPU the window's thread spent inside it.
    bench::TickGaps ticker;
    runFor(quietMs);
    const double quietGapMs = ticker.longestMs();
    const double quietGapCpuMs = ticker.cpuInLongestMs();
    const long quietTicks = ticker.ticks();

    ticker.reset();
    const double rssStart = bench::residentMb();
    const double cpuStart = bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double windowCpuStart = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID);
    bench::NoiseWriter writer(pty);
    // The first tenth fills the box and warms every cache; what grows after
    // it is what a longer run would keep growing.
    const int warmMs = std::max(1000, seconds * 1000 / 10);
    runFor(warmMs);
    const double rssWarm = bench::residentMb();
    runFor(seconds * 1000 - warmMs);
    const double windowCpu = (bench::cpuMs(CLOCK_THREAD_CPUTIME_ID) - windowCpuStart) / 1e3;
    const std::size_t sent = writer.stop();
    const double cpu = (bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / 1e3;
    const double rssEnd = bench::residentMb();

    std::printf("noise for %d s at 115200 baud: %zu random bytes into the open port\n", seconds,
                sent);
    std::printf("RSS start %.1f MB, after the first %d s %.1f MB, end %.1f MB\n", rssStart,
                warmMs / 1000, rssWarm, rssEnd);
    std::printf("  growth %+.2f MB in all, %+.2f MB after the first %d s (goal under 2 MB)\n",
                rssEnd - rssStart, rssEnd - rssWarm, warmMs / 1000);
    std::printf("CPU %.2f s in all (%.2f %% of one core), %.2f s on the window's thread\n", cpu,
                100.0 * cpu / seconds, windowCpu);
    std::printf("1 ms ticker on the window's thread, longest gap (goal 5 ms) and the window's\n"
                "thread's CPU within it:\n");
    std::printf("  bus quiet for %d s:  %ld ticks, %.2f ms, CPU %.2f ms\n", quietMs / 1000,
                quietTicks, quietGapMs, quietGapCpuMs);
    std::printf("  noise for %d s:     %ld ticks, %.2f ms, CPU %.2f ms\n", seconds, ticker.ticks(),
                ticker.longestMs(), ticker.cpuInLongestMs());
    std::printf("port still open: %s\n", window.showsOpen() ? "yes" : "no");
    return 0;
}
