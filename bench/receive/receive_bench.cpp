// Streams bytes through a pty into the real receive monitor and prints what
// it cost and how bursts were split:
//  - CPU per 10 kB at the pace of 115200 baud while the box grows (cleared
//    every 0.5 s, as a user reading it would) and once it is at its bound;
//  - panel replies 30 ms apart, idle and with both cores loaded by two busy
//    threads of the bench's own: how many were decoded, and how long after
//    their first byte the bursts closed.
// The CPU counted is the whole process's but the writer's (the receiving side
// may read on a thread of its own).
//
// bench_receive [replies]   (default 1000 under load; 200 idle)

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "BurstMonitor.h"
#include "DataFolder.h"
#include "PtyPair.h"
#include "ReceiveMonitor.h"
#include "SerialPortObject.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBytesPerSecond = 115200.0 / 10.0;  // 8N1: ten bits a byte
constexpr int kStreamBytes = 40000;                  // about 3.5 s of traffic
constexpr int kClearEveryMs = 500;
constexpr auto kReplyGap = std::chrono::milliseconds{30};

double msSince(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void sleepFor(std::chrono::nanoseconds span) {
    const auto ns = span.count();
    timespec ts{static_cast<time_t>(ns / 1000000000L), static_cast<long>(ns % 1000000000L)};
    nanosleep(&ts, nullptr);
}

// Writes the bytes at the line's pace: what is due every millisecond.
void streamPaced(PtyPair& pty, const std::vector<std::uint8_t>& bytes) {
    const auto start = Clock::now();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const auto due = std::min(bytes.size(), static_cast<std::size_t>(
                                                    msSince(start, Clock::now()) / 1e3 * kBytesPerSecond));
        if (due > sent) {
            pty.writeMaster(
                {bytes.begin() + static_cast<long>(sent), bytes.begin() + static_cast<long>(due)});
            sent = due;
        }
        sleepFor(std::chrono::milliseconds{1});
    }
}

// Two threads that keep both cores busy for as long as they live.
class CoreLoad {
public:
    explicit CoreLoad(int threads) {
        for (int i = 0; i < threads; ++i) {
            threads_.emplace_back([this] {
                volatile unsigned spin = 0;
                while (!stop_) spin = spin + 1;
            });
        }
    }
    ~CoreLoad() {
        stop_ = true;
        for (std::thread& thread : threads_) thread.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// A bare thread of normal priority that only sleeps 11 ms at a time: how late
// this machine wakes such a thread under the same load, the floor below which
// no close delay on the window's thread can go.
class WakeProbe {
public:
    WakeProbe()
        : thread_([this] {
              while (!stop_) {
                  const auto due = Clock::now() + std::chrono::milliseconds{11};
                  std::this_thread::sleep_until(due);
                  lateMs_.push_back(msSince(due, Clock::now()));
              }
          }) {}
    // Stops the probe; how late each of its wake-ups came, in ms.
    std::vector<double> finish() {
        stop_ = true;
        thread_.join();
        return lateMs_;
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<double> lateMs_;
    std::thread thread_;
};

// The receiving side as the window has it: a port on the pty's slave, the
// monitor and its widgets. `onRead` sees every read after the monitor did.
struct Receiver {
    QTemporaryDir dir;
    PtyPair pty;
    QPlainTextEdit box;
    QComboBox modes;
    BurstMonitor bursts;
    SerialPortObject port;
    std::unique_ptr<ReceiveMonitor> monitor;

    Receiver() {
        DataFolder::setProgramFolderOverride(dir.path());
        QDir(dir.path()).mkpath(QStringLiteral("ports"));
        pty.publishAs(DataFolder::portsPath().toStdString() + "/COM1");
        box.resize(488, 129);
        box.show();
        modes.addItems({"0", "1", "2", "3", "4", "5"});
        monitor = std::make_unique<ReceiveMonitor>(&box, &modes);
        bursts.listenTo(port);
        QObject::connect(&bursts, &BurstMonitor::bytesReceived, monitor.get(),
                         &ReceiveMonitor::showBytes);
        QObject::connect(&bursts, &BurstMonitor::burstClosed, monitor.get(),
                         &ReceiveMonitor::showBurstEnd);
        port.setSettings({1, 115200});
    }
    ~Receiver() { DataFolder::setProgramFolderOverride(QString()); }

    void onRead(const std::function<void(qsizetype count, Clock::time_point arrival)>& handler) {
        QObject::connect(&port, &SerialPortObject::received,
                         [handler](const QByteArray& bytes, ArrivalTime arrival) {
                             handler(bytes.size(), arrival);
                         });
    }
    void onBurstClosed(const std::function<void()>& handler) {
        QObject::connect(&bursts, &BurstMonitor::burstClosed, handler);
    }
    void clear() { monitor->clearReceiveBox(); }
};

// Runs the event loop until `writer`, on a thread of its own, is done and
// `settled` holds; returns the CPU seconds the process spent meanwhile but
// for the writer's.
double runWithWriter(Receiver& receiver, const std::function<void(PtyPair&)>& writer,
                     const std::function<bool()>& settled) {
    std::atomic<bool> writerDone{false};
    std::atomic<double> writerCpuMs{0};
    const double cpuBefore = bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    std::thread thread([&] {
        const double before = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID);
        writer(receiver.pty);
        writerCpuMs = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID) - before;
        writerDone = true;
    });
    QEventLoop loop;
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (writerDone && settled()) loop.quit();
    });
    done.start(20);
    QTimer::singleShot(180000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpuMs = bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore - writerCpuMs;
    thread.join();
    return cpuMs / 1e3;
}

struct StreamResult {
    double cpuPer10k = 0;
    bool complete = false;  // every byte received, and the box ends with the last ones
};

// A continuous stream; the box cleared every 0.5 s, or kept at its bound.
StreamResult streamCost(bool full) {
    Receiver receiver;
    StreamResult result;
    if (!receiver.port.start()) return result;
    if (full) {
        // Lines as a busy bus leaves them: 42 cells and a line break, 128 characters.
        const QString line = QStringLiteral("5A ").repeated(42) + QLatin1Char('\n');
        receiver.box.setPlainText(line.repeated(ReceiveMonitor::kReceiveBoxLimit / 128));
    }
    std::vector<std::uint8_t> stream(kStreamBytes);
    for (std::size_t i = 0; i < stream.size(); ++i)
        stream[i] = static_cast<std::uint8_t>((i * 7 + i / 256) & 0xFF);
    std::size_t received = 0;
    QTimer clearer;
    // The last clearing comes before the last bytes, which the box must end with.
    receiver.onRead([&](qsizetype count, Clock::time_point) {
        received += static_cast<std::size_t>(count);
        if (received + 100 >= stream.size()) clearer.stop();
    });
    QObject::connect(&clearer, &QTimer::timeout, [&] { receiver.clear(); });
    if (!full) clearer.start(kClearEveryMs);
    const double cpu = runWithWriter(
        receiver, [&](PtyPair& pty) { streamPaced(pty, stream); },
        [&] { return received >= stream.size() && !receiver.bursts.burstTimer().isActive(); });
    receiver.monitor->flush();
    result.cpuPer10k = cpu / (static_cast<double>(stream.size()) / 10000.0);
    QString last = receiver.box.toPlainText().right(32).remove(QLatin1Char('\n'));
    QString expected;
    for (std::size_t i = stream.size() - 8; i < stream.size(); ++i)
        expected += QStringLiteral("%1 ").arg(stream[i], 2, 16, QLatin1Char('0')).toUpper();
    result.complete = received == stream.size() && last.endsWith(expected);
    return result;
}

struct ReplyResult {
    int decoded = 0;
    int merged = 0;                     // bursts that held more than one reply
    std::vector<double> fromArrivalMs;  // the receiving side's own stamp of the first byte
    std::vector<double> fromWriteMs;    // the bench's write of the first byte
    std::vector<double> probeLateMs;    // the bare thread's wake-ups meanwhile
};

// Replies of four bytes, at least 30 ms apart, each written at once.
ReplyResult replies(int count, int busyThreads) {
    Receiver receiver;
    ReplyResult result;
    if (!receiver.port.start()) return result;
    std::vector<Clock::time_point> written(static_cast<std::size_t>(count));
    std::vector<Clock::time_point> firstArrival;
    std::size_t bytes = 0;
    std::size_t closedBytes = 0;
    bool burstOpen = false;
    receiver.onBurstClosed([&] {
        const auto now = Clock::now();
        if (!firstArrival.empty()) result.fromArrivalMs.push_back(msSince(firstArrival.back(), now));
        result.fromWriteMs.push_back(msSince(written[closedBytes / 4], now));
        if (bytes - closedBytes > 4) ++result.merged;
        closedBytes = bytes;
        burstOpen = false;
    });
    receiver.onRead([&](qsizetype n, Clock::time_point arrival) {
        if (!burstOpen) firstArrival.push_back(arrival);
        burstOpen = true;
        bytes += static_cast<std::size_t>(n);
    });
    auto harvest = [&] {
        receiver.monitor->flush();
        for (const QString& line : receiver.box.toPlainText().split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("面板地址为："))) ++result.decoded;
        receiver.clear();
    };
    QTimer harvester;
    QObject::connect(&harvester, &QTimer::timeout, harvest);
    harvester.start(250);
    const CoreLoad load(busyThreads);
    WakeProbe probe;
    runWithWriter(
        receiver,
        [&](PtyPair& pty) {
            for (int i = 0; i < count; ++i) {
                // Counted from the previous write, however late this thread
                // woke for it: no two replies come closer than 30 ms.
                if (i > 0) {
                    const auto due = written[static_cast<std::size_t>(i - 1)] + kReplyGap;
                    while (Clock::now() < due) sleepFor(due - Clock::now());
                }
                written[static_cast<std::size_t>(i)] = Clock::now();
                pty.writeMaster({static_cast<std::uint8_t>(i), 0x77, 0x88,
                                 static_cast<std::uint8_t>(i % 6)});
            }
        },
        [&] { return bytes >= static_cast<std::size_t>(count) * 4 && !burstOpen; });
    result.probeLateMs = probe.finish();
    harvest();
    return result;
}

void printReplies(const char* label, int count, const ReplyResult& r) {
    std::printf("%-22s %5d %8d %8.1f %% %7d %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f\n", label,
                count, r.decoded, 100.0 * r.decoded / count, r.merged,
                bench::percentile(r.fromArrivalMs, 0.5), bench::percentile(r.fromArrivalMs, 0.99),
                bench::percentile(r.fromWriteMs, 0.5), bench::percentile(r.fromWriteMs, 0.99),
                bench::percentile(r.probeLateMs, 0.5), bench::percentile(r.probeLateMs, 0.99));
}

}  // namespace

int main(int argc, char* argv[]) {
    bench::BenchApplication app(argc, argv);
    const int loadedReplies = argc > 1 ? std::stoi(argv[1]) : 1000;

    std::printf("CPU per 10 kB at 115200 baud, %d bytes (before: 0.0415 s growing, 0.0047 s behind a full box)\n",
                kStreamBytes);
    for (bool full : {false, true}) {
        const StreamResult r = streamCost(full);
        std::printf("  %-34s %8.4f s  ratio to 0.0415 s: %.2f  %s\n",
                    full ? "box at its bound, scrolling" : "box growing, cleared every 0.5 s",
                    r.cpuPer10k, r.cpuPer10k / 0.0415,
                    r.complete ? "box ends with the last bytes" : "BOX DOES NOT END WITH THE LAST BYTES");
    }

    std::printf("\nreplies 30 ms apart; burst close delay in ms after the first byte's arrival (as the\n"
                "receiving side stamped it) and after the bench wrote it (goal: p99 13 ms); beside\n"
                "them, how late a bare thread's 11 ms sleep ends on this machine meanwhile\n");
    std::printf("%-22s %5s %8s %10s %7s %10s %10s %10s %10s %10s %10s\n", "", "sent", "decoded",
                "fraction", "merged", "arr p50", "arr p99", "write p50", "write p99", "bare p50",
                "bare p99");
    printReplies("idle", 200, replies(200, 0));
    printReplies("two busy threads", loadedReplies, replies(loadedReplies, 2));
    return 0;
}
