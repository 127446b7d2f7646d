// How precisely the tool's waits end: a wait of n ms (PreciseDelay, used for
// every pause of a command) and a frame's quiet time after its write
// (FrameSender over a pty, 2 ms per byte). Prints the overshoot beyond the
// bound in milliseconds (a wait is never shorter than its bound) and the CPU
// the thread used meanwhile (a wait that spins would show close to 100 %).
// Beside each wait, the same wait as a bare sleep: how late this machine
// wakes a thread at all.

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "DataFolder.h"
#include "FrameSender.h"
#include "PreciseDelay.h"
#include "PtyPair.h"
#include "SerialPortObject.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Row {
    std::vector<double> overshootMs;
    double cpuMs = 0;
    double wallMs = 0;
};

void print(const char* what, int n, const Row& row) {
    std::printf("%-22s %6d %6zu %9.3f %9.3f %9.3f %8.2f\n", what, n, row.overshootMs.size(),
                bench::percentile(row.overshootMs, 0), bench::percentile(row.overshootMs, 0.5),
                bench::percentile(row.overshootMs, 1), 100.0 * row.cpuMs / row.wallMs);
}

Row measureDelay(int n, int runs) {
    Row row;
    PreciseDelay delay;
    QEventLoop loop;
    QObject::connect(&delay, &PreciseDelay::elapsed, &loop, &QEventLoop::quit);
    for (int i = 0; i < runs; ++i) {
        const double cpu = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const auto start = Clock::now();
        delay.start(std::chrono::milliseconds(n));
        loop.exec();
        const double took = msSince(start);
        row.overshootMs.push_back(took - n);
        row.wallMs += took;
        row.cpuMs += bench::cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpu;
    }
    return row;
}

// The machine's own floor: the same waits as a bare clock_nanosleep to an
// absolute deadline, no event loop at all.
Row measureBare(int n, int runs) {
    Row row;
    for (int i = 0; i < runs; ++i) {
        const double cpu = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const auto start = Clock::now();
        const auto due = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             (start + std::chrono::milliseconds(n)).time_since_epoch())
                             .count();
        const timespec deadline{static_cast<time_t>(due / 1000000000), static_cast<long>(due % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
        const double took = msSince(start);
        row.overshootMs.push_back(took - n);
        row.wallMs += took;
        row.cpuMs += bench::cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpu;
    }
    return row;
}

// The quiet time after a frame, from the port's write report to frameDone.
Row measureQuiet(SerialPortObject& port, PtyPair& pty, const std::string& frame, int runs) {
    Row row;
    FrameSender sender(port);
    QEventLoop loop;
    Clock::time_point written;
    QObject::connect(&port, &SerialPortObject::sendFinished, [&written] { written = Clock::now(); });
    QObject::connect(&sender, &FrameSender::frameDone, &loop, &QEventLoop::quit);
    const auto bound = static_cast<double>(frame.size());
    for (int i = 0; i < runs; ++i) {
        const double cpu = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const auto start = Clock::now();
        sender.sendHexFrame(frame);
        loop.exec();
        const double quiet = msSince(written);
        row.overshootMs.push_back(quiet - bound);
        row.wallMs += msSince(start);
        row.cpuMs += bench::cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpu;
        pty.drainMaster();
    }
    return row;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::printf("overshoot beyond the bound, ms (never below 0)\n");
    std::printf("%-22s %6s %6s %9s %9s %9s %8s\n", "wait", "n ms", "runs", "min", "median", "max",
                "CPU %");
    for (int n : {2, 18, 50, 200}) {
        print("PreciseDelay", n, measureDelay(n, n >= 200 ? 10 : 40));
        print("  bare sleep (floor)", n, measureBare(n, n >= 200 ? 10 : 40));
    }

    QTemporaryDir folder;
    DataFolder::setProgramFolderOverride(folder.path());
    QDir(folder.path()).mkpath(QStringLiteral("ports"));
    PtyPair pty;
    const QString link = DataFolder::portsPath() + QStringLiteral("/COM6");
    if (!pty.isOpen() || !QFile::link(QString::fromStdString(pty.slavePath()), link)) {
        std::fprintf(stderr, "no pty\n");
        return 1;
    }
    SerialPortObject port;
    port.setSettings({6});
    if (!port.start()) {
        std::fprintf(stderr, "the pty did not open\n");
        return 1;
    }
    print("frame quiet (9 bytes)", 18, measureQuiet(port, pty, "FD66666666DDDDDDCF", 40));
    print("frame quiet (33 bytes)", 66, measureQuiet(port, pty, std::string(66, '5'), 20));
    DataFolder::setProgramFolderOverride(QString());
    return 0;
}
