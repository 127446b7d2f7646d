// The bus log under load, in the real window (offscreen) over pseudo-terminals:
//  1. Random bytes at the pace of 115200 baud for a given time with the page
//     总线记录 shown: whether every byte is in the log file, in order (the 收
//     lines' bytes, put together, equal what was sent); the resident memory's
//     growth beside what the log's ring holds (the model's own bound); the
//     longest gap of a 1 ms ticker on the window's thread, beside the same
//     ticker's longest gap while the bus is quiet (the machine's own).
//  2. The CPU per 10 kB at 115200 of the receive path without the log (the
//     log let go of the port, another page shown) and with it and its page
//     shown, in turns within one run, and their ratio.
//  3. A 48-row write of the learning table into a virtual panel, logged:
//     every frame on the wire an entry, in order, named, with its time.
//
// bench_buslog [seconds] [parts]   (the first run's length, default 600; which
//                                   of the three to run, default 123)

#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "BenchSupport.h"
#include "BoxAnswers.h"
#include "BusConnection.h"
#include "BusLog.h"
#include "BusLogPage.h"
#include "BusWindow.h"
#include "EntryText.h"
#include "GbkCodec.h"
#include "HexText.h"
#include "LogTableModel.h"
#include "SerialPortObject.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPortNumber = 9;

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The same ticker on a thread of its own that does nothing else: how long
// this machine leaves a thread of the process unscheduled meanwhile.
class SideTicker {
public:
    SideTicker() {
        context_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &context_, [this] { ticker_ = std::make_unique<bench::TickGaps>(); },
            Qt::BlockingQueuedConnection);
    }
    SideTicker(const SideTicker&) = delete;
    SideTicker& operator=(const SideTicker&) = delete;
    ~SideTicker() {
        QMetaObject::invokeMethod(
            &context_, [this] { ticker_.reset(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    double longestMs() {
        double ms = 0;
        QMetaObject::invokeMethod(
            &context_, [&] { ms = ticker_->longestMs(); }, Qt::BlockingQueuedConnection);
        return ms;
    }

private:
    QThread thread_;
    QObject context_;
    std::unique_ptr<bench::TickGaps> ticker_;
};

// The bytes of the 收 lines of every log file in the folder, oldest file first.
std::vector<std::uint8_t> receivedInLogFiles(const QString& folder) {
    std::vector<std::uint8_t> bytes;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly)) continue;
        file.readLine();  // the header
        while (!file.atEnd()) {
            const QList<QByteArray> cells = file.readLine().split(',');
            if (cells.size() < 4 || cells[2] != "收") continue;
            const QByteArray raw = QByteArray::fromHex(QByteArray(cells[3]).replace(' ', ""));
            bytes.insert(bytes.end(), raw.begin(), raw.end());
        }
    }
    return bytes;
}

void noiseRun(int seconds) {
    TestDataFolder folder;
    PtyPair pty;
    if (!folder.publish(pty, kPortNumber)) {
        std::printf("cannot make the pty link\n");
        return;
    }
    TestWindow window(TestWindow::Start::Shown);
    window.showPageOf("表格3");
    window.startPort(QString::number(kPortNumber), QStringLiteral("115200"));
    if (!window.showsOpen()) {
        std::printf("the window did not open the port\n");
        return;
    }
    bench::TickGaps ticker;
    const int quietMs = std::max(1000, seconds * 1000 / 10);
    runFor(quietMs);
    const double quietGapMs = ticker.longestMs();

    const double quietCpuMs = ticker.cpuInLongestMs();

    ticker.reset();
    const double rssStart = bench::residentMb();
    bench::NoiseWriter writer(pty);
    SideTicker side;
    runFor(seconds * 1000);
    const std::size_t sent = writer.stop();
    const double noiseGapMs = ticker.longestMs();
    const double noiseCpuMs = ticker.cpuInLongestMs();
    const double sideGapMs = side.longestMs();
    // The last frame closes, then 按钮1 closes the port and the file.
    runFor(500);
    const buslog::LogTableModel& model = window->busLogPage().model();
    const double ringMb = static_cast<double>(model.entries().memoryBytes()) / (1024.0 * 1024.0);
    const std::size_t entries = model.entries().size();
    const double rssEnd = bench::residentMb();
    window.button("按钮1")->click();

    const std::vector<std::uint8_t> logged =
        receivedInLogFiles(folder.path() + QStringLiteral("/logs"));
    const bool whole = logged == bench::NoiseWriter::noiseBytes(sent);
    std::printf(
        "1. noise for %d s at 115200 baud with the page shown: %zu bytes sent, %zu in the\n"
        "   log file, %s; %zu entries in the ring\n",
        seconds, sent, logged.size(), whole ? "all of them in order" : "NOT ALL OF THEM IN ORDER",
        entries);
    std::printf(
        "   RSS %.1f MB -> %.1f MB: growth %+.2f MB, of it the ring's own %.2f MB, beyond it "
        "%+.2f MB (goal under 5 MB)\n",
        rssStart, rssEnd, rssEnd - rssStart, ringMb, rssEnd - rssStart - ringMb);
    std::printf(
        "   1 ms ticker on the window's thread, longest gap: bus quiet for %d s %.2f ms (the\n"
        "   window's CPU in it %.2f ms), noise %.2f ms (CPU in it %.2f ms): %+.2f ms (goal at "
        "most +2 ms);\n   meanwhile on a thread of its own that does nothing else %.2f ms\n",
        quietMs / 1000, quietGapMs, quietCpuMs, noiseGapMs, noiseCpuMs, noiseGapMs - quietGapMs,
        sideGapMs);
}

// Streams count random bytes at 115200's pace and runs the event loop until
// the port has read them all and the log has had time to hand them on; the
// process's CPU meanwhile but the writer's, in seconds.
double streamCpu(PtyPair& pty, SerialPortObject& port, std::size_t count) {
    std::size_t received = 0;
    const auto connection = QObject::connect(
        &port, &SerialPortObject::received,
        [&received](const QByteArray& bytes) { received += std::size_t(bytes.size()); });
    const double before = bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    bench::NoiseWriter writer(pty, count);
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (received >= count) loop.quit();
    });
    check.start(20);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    runFor(200);
    writer.stop();
    QObject::disconnect(connection);
    return (bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID) - before - writer.cpuMsUsed()) / 1e3;
}

void cpuRatio() {
    constexpr std::size_t kStream = 40000;  // about 3.5 s of traffic
    constexpr int kRounds = 4;
    TestDataFolder folder;
    PtyPair pty;
    if (!folder.publish(pty, kPortNumber)) return;
    TestWindow window(TestWindow::Start::Shown);
    window.startPort(QString::number(kPortNumber), QStringLiteral("115200"));
    if (!window.showsOpen()) return;
    SerialPortObject& port = window->busConnection().port();
    buslog::BusLog& log = window->busConnection().busLog();
    const auto withoutLog = [&] {
        // The receive path alone: the log lets go of the port, another page shows.
        QObject::disconnect(&port, nullptr, &log, nullptr);
        window.showPageOf("超级编辑框1");
        return streamCpu(pty, port, kStream);
    };
    const auto withLog = [&] {
        log.listenTo(port);
        window.showPageOf("表格3");
        return streamCpu(pty, port, kStream);
    };
    double without = 0;
    double with = 0;
    const double per10k = 10000.0 / double(kStream);
    std::printf("2. CPU per 10 kB at 115200, turns of %zu bytes each, in the order A B B A ...:\n",
                kStream);
    for (int round = 0; round < kRounds; ++round) {
        // Turns in both orders, so that a machine growing busier or quieter
        // weighs on both alike.
        double a = 0;
        double b = 0;
        if (round % 2 == 0) {
            a = withoutLog();
            b = withLog();
        } else {
            b = withLog();
            a = withoutLog();
        }
        std::printf("   turn %d: without the log %.4f s, with it and its page shown %.4f s: %.2f\n",
                    round + 1, a * per10k, b * per10k, b / a);
        without += a;
        with += b;
    }
    std::printf(
        "   in all: without the log %.4f s, with it and its page shown %.4f s: ratio %.2f "
        "(goal at most 1.2)\n",
        without * per10k / kRounds, with * per10k / kRounds, with / without);
}

void writeLogged() {
    constexpr int kRows = 48;
    constexpr std::size_t kFrames = kRows + 2;
    sim::PanelState configured;
    configured.configState = true;
    BusWindow w({configured});
    if (!w.ready()) return;
    w.window().showPageOf("表格3");
    for (int r = 1; r <= kRows; ++r) {
        QString data;
        for (int i = 0; i < 58; ++i) data += QLatin1Char("0123456789ABCDEF"[(r * 7 + i * 3) % 16]);
        w.window().setRow(r, 1 + (r - 1) % 4, (r - 1) % 5, data.toUtf8().constData());
    }
    const auto start = Clock::now();
    BoxAnswers answers({Answer::Ok, Answer::Ok}, &w.window());
    const bool answered = answers.click(w.window().button("按钮001"));
    const double writeMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const buslog::LogTableModel& log = w.window()->busLogPage().model();
    w.bus().waitForFrames(kFrames, std::chrono::seconds(10));
    for (int i = 0; i < 100 && std::size_t(log.rowCount()) < kFrames; ++i) runFor(50);
    const std::vector<sim::TimedBytes> wire = w.bus().receivedFrames();
    bool sameBytes = answered && wire.size() == kFrames && std::size_t(log.rowCount()) == kFrames;
    bool named = sameBytes;
    bool inOrder = sameBytes;
    double shortestMs = 1e9;
    double longestMs = 0;
    for (std::size_t i = 0; sameBytes && i < kFrames; ++i) {
        const buslog::Entry& e = log.entry(int(i));
        sameBytes = sameBytes && e.bytes == wire[i].bytes && e.direction == buslog::Direction::Sent;
        named =
            named && Gbk::toQString(e.meaning) != QStringLiteral("未知帧") && !e.meaning.empty();
        if (i == 0) continue;
        const double gap =
            std::chrono::duration<double, std::milli>(e.at - log.entry(int(i) - 1).at).count();
        inOrder = inOrder && gap > 0;
        shortestMs = std::min(shortestMs, gap);
        longestMs = std::max(longestMs, gap);
    }
    std::printf(
        "3. 48-row write logged (%.0f ms): %zu frames on the wire, %d entries; same bytes in "
        "order: %s,\n   every one named: %s, times increasing: %s; gaps %.1f to %.1f ms (the "
        "write's pauses: 200 ms, 300 before the end frame)\n",
        writeMs, wire.size(), log.rowCount(), sameBytes ? "yes" : "NO", named ? "yes" : "NO",
        inOrder ? "yes" : "NO", shortestMs, longestMs);
    if (log.rowCount() > 2) {
        for (int i : {0, 1, log.rowCount() - 1}) {
            const buslog::Entry& e = log.entry(i);
            std::printf("   %s  %7s  %s  %s\n", qUtf8Printable(buslog::timeText(e)),
                        qUtf8Printable(buslog::gapText(e)),
                        qUtf8Printable(buslog::directionText(e.direction)),
                        qUtf8Printable(Gbk::toQString(e.meaning).left(40)));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
    bench::BenchApplication app(argc, argv);
    std::printf("bus log benchmark, %d s of noise (Release build: %s)\n", seconds,
#ifdef NDEBUG
                "yes"
#else
                "no"
#endif
    );
    const QString parts = argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("123");
    if (parts.contains('1')) noiseRun(seconds);
    if (parts.contains('2')) cpuRatio();
    if (parts.contains('3')) writeLogged();
    return 0;
}
