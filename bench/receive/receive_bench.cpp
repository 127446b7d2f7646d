// Streams bytes through a pty at the pace of 115200 baud into the real receive
// monitor and prints what arrived against what was sent, the CPU it cost, the
// burst-close delay and how late the event loop ran. The same stream into a
// cell-by-cell appender shows what the pending-text approach saves.
//
// bench_receive [bytes]   (default 40000, about 3.5 s of traffic)

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "DataFolder.h"
#include "HexCodec.h"
#include "PanelInfoReply.h"
#include "PtyPair.h"
#include "ReceiveMonitor.h"
#include "SerialPortObject.h"

namespace {

constexpr double kBytesPerSecond = 115200.0 / 10.0;  // 8N1: ten bits a byte
constexpr int kHarvestMs = 250;                      // well before the box's cap

double threadCpuSeconds() { return bench::cpuMs(CLOCK_THREAD_CPUTIME_ID) / 1e3; }

void sleepMs(double ms) {
    const auto ns = static_cast<long>(ms * 1e6);
    timespec ts{ns / 1000000000L, ns % 1000000000L};
    nanosleep(&ts, nullptr);
}

// Writes the bytes at the line's pace: what is due every millisecond.
void streamPaced(PtyPair& pty, const std::vector<std::uint8_t>& bytes) {
    QElapsedTimer clock;
    clock.start();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const auto due = std::min(
            bytes.size(), static_cast<std::size_t>(clock.nsecsElapsed() / 1e9 * kBytesPerSecond));
        if (due > sent) {
            pty.writeMaster(
                {bytes.begin() + static_cast<long>(sent), bytes.begin() + static_cast<long>(due)});
            sent = due;
        }
        sleepMs(1);
    }
}

// The obvious way: every cell laid out in the box as it comes.
class CellByCellMonitor : public QObject {
public:
    CellByCellMonitor(QPlainTextEdit& box, QLineEdit& reply, QTimer& timer)
        : box_(box), reply_(reply), timer_(timer) {
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &CellByCellMonitor::closeBurst);
    }
    void receiveByte(int value) {
        const auto cell = QString::fromStdString(
            protocol::HexCodec::byteToHexCell(static_cast<std::uint8_t>(value)));
        append(cell);
        reply_.setText(reply_.text() + cell);
        if (!timer_.isActive() || timer_.interval() != 11) timer_.start(11);
    }
    void closeBurst() {
        append(QStringLiteral("\r\n"));
        if (auto r = protocol::decodePanelInfoReply(reply_.text().toStdString())) {
            append(QStringLiteral("面板地址为：") + QString::fromStdString(r->address) +
                   QStringLiteral("\r\n\r\n"));
        }
        reply_.clear();
        timer_.stop();
    }

private:
    void append(const QString& text) {
        QTextCursor cursor = box_.textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        box_.setTextCursor(cursor);
        box_.ensureCursorVisible();
    }
    QPlainTextEdit& box_;
    QLineEdit& reply_;
    QTimer& timer_;
};

struct Result {
    std::size_t shown = 0;
    std::size_t inBursts = 0;
    std::size_t mismatches = 0;
    int decodedReplies = 0;
    double cpuSeconds = 0;
    std::vector<double> burstDelaysMs;
    std::vector<double> latenessMs;
};

// One run: a fresh pty, port and widgets; `writer` runs on its own thread.
Result run(bool cellByCell, const std::vector<std::uint8_t>& expected,
           const std::function<void(PtyPair&)>& writer) {
    QTemporaryDir dir;
    DataFolder::setProgramFolderOverride(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("ports"));
    PtyPair pty;
    pty.publishAs(DataFolder::portsPath().toStdString() + "/COM1");
    QPlainTextEdit box;
    QLineEdit reply;
    QComboBox modes;
    QTimer burstTimer;
    box.resize(488, 129);
    box.show();
    modes.addItems({"0", "1", "2", "3", "4", "5"});
    SerialPortObject port;
    port.setBaudRate(115200);
    Result result;
    if (!port.start()) {
        std::fprintf(stderr, "cannot open the pty\n");
        return result;
    }

    // Every byte delivered before a tick belongs to that tick's burst, which
    // is what the decoding sees.
    QElapsedTimer clock;
    clock.start();
    bool inBurst = false;
    qint64 burstStartNs = 0;
    std::size_t burstBytes = 0;
    ReceiveMonitor* monitor = nullptr;
    QObject::connect(&burstTimer, &QTimer::timeout, [&] {
        result.inBursts += burstBytes;
        burstBytes = 0;
        result.burstDelaysMs.push_back(static_cast<double>(clock.nsecsElapsed() - burstStartNs) /
                                       1e6);
        inBurst = false;
    });
    std::unique_ptr<ReceiveMonitor> fast;
    std::unique_ptr<CellByCellMonitor> slow;
    if (cellByCell) {
        slow = std::make_unique<CellByCellMonitor>(box, reply, burstTimer);
        QObject::connect(&port, &SerialPortObject::byteReceived, slow.get(),
                         &CellByCellMonitor::receiveByte);
    } else {
        fast = std::make_unique<ReceiveMonitor>(&box, &reply, &modes, &burstTimer);
        monitor = fast.get();
        QObject::connect(&port, &SerialPortObject::byteReceived, fast.get(),
                         &ReceiveMonitor::receiveByte);
    }
    std::size_t received = 0;
    QObject::connect(&port, &SerialPortObject::byteReceived, [&] {
        ++received;
        ++burstBytes;
        if (!inBurst) {
            inBurst = true;
            burstStartNs = clock.nsecsElapsed();
        }
    });

    // Reads the box like a user who clears it now and then.
    auto harvest = [&] {
        if (monitor) monitor->flush();
        const QStringList lines = box.toPlainText().split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            if (line.startsWith(QStringLiteral("面板地址为："))) ++result.decodedReplies;
            for (const QString& cell : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                bool ok = false;
                const int value = cell.toInt(&ok, 16);
                if (!ok || cell.size() != 2) continue;
                if (result.shown >= expected.size() || expected[result.shown] != value)
                    ++result.mismatches;
                ++result.shown;
            }
        }
        if (monitor) {
            monitor->clearReceiveBox();
        } else {
            box.clear();
        }
    };
    QTimer harvester;
    QObject::connect(&harvester, &QTimer::timeout, harvest);
    harvester.start(kHarvestMs);

    // A 5 ms tick stands for the user's clicks: how late does it come?
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    qint64 lastProbeNs = clock.nsecsElapsed();
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        result.latenessMs.push_back(
            std::max(0.0, static_cast<double>(now - lastProbeNs) / 1e6 - 5.0));
        lastProbeNs = now;
    });
    probe.start(5);

    std::atomic<bool> writerDone{false};
    const double cpuBefore = threadCpuSeconds();
    std::thread thread([&] {
        writer(pty);
        writerDone = true;
    });
    QEventLoop loop;
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (writerDone && received >= expected.size() && !burstTimer.isActive()) loop.quit();
    });
    done.start(20);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    result.cpuSeconds = threadCpuSeconds() - cpuBefore;
    thread.join();
    harvest();
    DataFolder::setProgramFolderOverride(QString());
    return result;
}

}  // namespace

int main(int argc, char* argv[]) {
    bench::BenchApplication app(argc, argv);
    const std::size_t count = argc > 1 ? std::stoul(argv[1]) : 40000;

    std::vector<std::uint8_t> stream(count);
    for (std::size_t i = 0; i < count; ++i)
        stream[i] = static_cast<std::uint8_t>((i * 7 + i / 256) & 0xFF);

    std::printf("continuous stream: %zu bytes at 115200 baud (%.1f s)\n", count,
                static_cast<double>(count) / kBytesPerSecond);
    std::printf("%-16s %9s %9s %9s %10s %12s %12s %12s\n", "monitor", "sent", "shown", "in bursts",
                "misplaced", "CPU s/10k B", "burst med ms", "burst p99 ms");
    double cpuPer10k[2] = {0, 0};
    for (bool cellByCell : {false, true}) {
        // The cell-by-cell appender falls behind so far that a shorter stream will do.
        const std::vector<std::uint8_t> part(
            stream.begin(),
            stream.begin() +
                static_cast<long>(cellByCell ? std::min<std::size_t>(count, 8000) : count));
        const Result r = run(cellByCell, part, [&part](PtyPair& pty) { streamPaced(pty, part); });
        cpuPer10k[cellByCell] = r.cpuSeconds / (static_cast<double>(part.size()) / 10000.0);
        std::printf("%-16s %9zu %9zu %9zu %10zu %12.4f %12.2f %12.2f\n",
                    cellByCell ? "cell by cell" : "ReceiveMonitor", part.size(), r.shown,
                    r.inBursts, r.mismatches, cpuPer10k[cellByCell],
                    bench::percentile(r.burstDelaysMs, 0.5), bench::percentile(r.burstDelaysMs, 0.99));
        std::printf(
            "%-16s event loop lateness (5 ms tick): median %.2f ms, p99 %.2f ms, max %.2f ms\n", "",
            bench::percentile(r.latenessMs, 0.5), bench::percentile(r.latenessMs, 0.99),
            bench::percentile(r.latenessMs, 1.0));
    }
    std::printf("CPU ratio cell by cell / ReceiveMonitor: %.1f\n\n", cpuPer10k[1] / cpuPer10k[0]);

    // Panel replies with silence between them: each must be decoded.
    constexpr int kReplies = 100;
    std::vector<std::uint8_t> replies;
    for (int i = 0; i < kReplies; ++i) {
        replies.insert(replies.end(), {static_cast<std::uint8_t>(i), 0x77, 0x88,
                                       static_cast<std::uint8_t>(i % 6)});
    }
    const Result r = run(false, replies, [&replies](PtyPair& pty) {
        for (std::size_t i = 0; i < replies.size(); i += 4) {
            pty.writeMaster({replies.begin() + static_cast<long>(i),
                             replies.begin() + static_cast<long>(i + 4)});
            sleepMs(30);
        }
    });
    std::printf("replies 30 ms apart: %d sent, %d decoded, %zu of %zu bytes shown, %zu misplaced\n",
                kReplies, r.decodedReplies, r.shown, replies.size(), r.mismatches);
    std::printf("burst close after first byte: median %.2f ms, p99 %.2f ms (period 11 ms)\n",
                bench::percentile(r.burstDelaysMs, 0.5), bench::percentile(r.burstDelaysMs, 0.99));
    return 0;
}
