// A full bus scan, 01 to FE, against the virtual panel bus with a handful of
// panels, at 9600 and at 115200 bit/s: the total time, the time per silent and
// per answering address, the ratio to the sum of the frames' own quiet times
// plus the reply window, and how far past the read frame's quiet time the
// answers' bursts closed (what the reply window has to cover). First it
// measures how late this machine ends an 18 ms wait right now: every address
// takes three such waits, so a busy machine shows in the ratio.
//
// bench_scan [first last]   (hex, default 01 FE)

#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "ReplyWindow.h"
#include "ScanRig.h"

namespace {

using protocol::BusScan::AddressResult;
using protocol::BusScan::Verdict;
using Clock = std::chrono::steady_clock;

constexpr double kQuietPerByteMs = 2.0;
constexpr int kExitAllBytes = 9;
constexpr int kEnterBytes = 10;
constexpr int kReadBytes = 9;
constexpr int kExitBytes = 10;

std::vector<sim::PanelState> handfulOfPanels() {
    return {panelAt(0x01, 0x00),       panelAt(0x05, 0x03), panelAt(0x05, 0x04),
            panelAt(0x20, 0x00, true), panelAt(0x40, 0x01), panelAt(0x7F, 0x05),
            panelAt(0xC8, 0x02),       panelAt(0xFE, 0x03)};
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    double totalMs = 0;
    double idealMs = 0;
    std::vector<double> silentMs;
    std::vector<double> answeredMs;
    std::vector<double> pastQuietMs;  // burst close after the read frame's quiet time
    int answered = 0;
};

Figures scanOnce(int baudRate, scan::AddressRange range) {
    Figures f;
    ScanRig rig(handfulOfPanels(), baudRate);
    if (!rig.ready()) {
        std::fprintf(stderr, "bench_scan: the virtual bus or the port did not start\n");
        return f;
    }
    const double window = static_cast<double>(scan::replyWindow(baudRate).count());
    std::vector<Clock::time_point> burstCloses;
    QObject::connect(&rig.monitor(), &BurstMonitor::burstClosed,
                     [&](const QByteArray&) { burstCloses.push_back(Clock::now()); });
    const auto start = Clock::now();
    rig.start(range);
    if (!rig.waitForEnd(std::chrono::seconds(120))) {
        std::fprintf(stderr, "bench_scan: the scan did not end\n");
        return f;
    }
    f.totalMs = ms(Clock::now() - start);

    f.idealMs = kExitAllBytes * kQuietPerByteMs;
    for (const auto& r : rig.scan().results()) {
        f.idealMs += (kEnterBytes + kReadBytes) * kQuietPerByteMs + window;
        if (r.verdict != Verdict::Silent) {
            f.idealMs += kExitBytes * kQuietPerByteMs;
            ++f.answered;
        }
        // A garbled answer or another address's is followed by the exit for 00 too.
        if (r.verdict == Verdict::Conflict || r.verdict == Verdict::OtherAddress) {
            f.idealMs += kExitAllBytes * kQuietPerByteMs;
        }
    }
    const auto frames = rig.bus().receivedFrames();
    // An address costs from its enter frame to the next address's: enter,
    // read, reply window, and the exit frame when it answered.
    std::vector<const sim::TimedBytes*> enters;
    for (const auto& frame : frames) {
        if (frame.bytes.size() == kEnterBytes && frame.bytes[7] == 0xAA) enters.push_back(&frame);
    }
    const auto& results = rig.scan().results();
    for (std::size_t i = 0; i + 1 < enters.size() && i < results.size(); ++i) {
        (results[i].verdict == Verdict::Silent ? f.silentMs : f.answeredMs)
            .push_back(ms(enters[i + 1]->firstByte - enters[i]->firstByte));
    }
    // Each burst against the read frame that went out last before it.
    for (const auto& close : burstCloses) {
        const sim::TimedBytes* read = nullptr;
        for (const auto& frame : frames) {
            if (frame.firstByte < close && frame.bytes.size() == kReadBytes &&
                frame.bytes[5] == 0xDD)
                read = &frame;
        }
        if (read)
            f.pastQuietMs.push_back(ms(close - read->firstByte) - kReadBytes * kQuietPerByteMs);
    }
    return f;
}

void print(int baudRate, const Figures& f) {
    std::printf("%6d bit/s: reply window %lld ms, %d addresses answered\n", baudRate,
                static_cast<long long>(scan::replyWindow(baudRate).count()), f.answered);
    std::printf("  total %.0f ms, quiet times + reply windows %.0f ms, ratio %.3f\n", f.totalMs,
                f.idealMs, f.totalMs / f.idealMs);
    std::printf("  per silent address    median %.2f ms, p95 %.2f ms, max %.2f ms (%zu)\n",
                bench::percentile(f.silentMs, 0.5), bench::percentile(f.silentMs, 0.95),
                bench::percentile(f.silentMs, 1.0), f.silentMs.size());
    std::printf("  per answering address median %.2f ms, p95 %.2f ms, max %.2f ms (%zu)\n",
                bench::percentile(f.answeredMs, 0.5), bench::percentile(f.answeredMs, 0.95),
                bench::percentile(f.answeredMs, 1.0), f.answeredMs.size());
    std::printf(
        "  burst closed past the read frame's quiet time: min %.2f, median %.2f, max %.2f ms\n",
        bench::percentile(f.pastQuietMs, 0), bench::percentile(f.pastQuietMs, 0.5),
        bench::percentile(f.pastQuietMs, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
    bench::BenchApplication application(argc, argv);
    scan::AddressRange range;
    if (argc == 3) {
        range.first = static_cast<int>(std::strtol(argv[1], nullptr, 16));
        range.last = static_cast<int>(std::strtol(argv[2], nullptr, 16));
    }
    const auto late = bench::waitLateness(std::chrono::milliseconds(18));
    std::printf("an 18 ms wait ends late by: median %.2f ms, p90 %.2f ms, max %.2f ms\n",
                bench::percentile(late, 0.5), bench::percentile(late, 0.9),
                bench::percentile(late, 1.0));
    std::printf("bus scan %02X..%02X against the virtual panel bus\n", range.first, range.last);
    const Figures slow = scanOnce(9600, range);
    print(9600, slow);
    const Figures fast = scanOnce(115200, range);
    print(115200, fast);
    std::printf("115200 against 9600: %.3f of the time\n", fast.totalMs / slow.totalMs);
    return 0;
}
