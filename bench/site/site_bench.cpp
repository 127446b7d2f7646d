// A site of 60 panels, on a Release build:
// - the check of its bus at 9600 bit/s against the virtual bus (60 planned
//   panels, one silent, one answering late, one with another key mode, and a
//   panel nobody planned), the whole range 01..FE: the time against the goal
//   of 20 s and against the bus's own floor (every frame's quiet time and
//   every reply window the check waits), and whether every panel got its
//   right result;
// - opening the site file, 60 panels with full tables, and showing it on the
//   page 现场调试 of the real window, against the goal of 0.3 s;
// - saving it, against the goal of 0.3 s.
// First it measures how late this machine ends an 18 ms wait right now.
//
// bench_site

#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

#include "BenchSupport.h"
#include "BusCheck.h"
#include "GbkCodec.h"
#include "ReplyWindow.h"
#include "ScanRig.h"
#include "SiteCheckCommand.h"
#include "SiteFile.h"
#include "SitePage.h"
#include "TestDataFolder.h"
#include "TestWindow.h"

namespace {

using Clock = std::chrono::steady_clock;
using site::CheckResult;

constexpr int kPanels = 60;
constexpr double kCheckGoalS = 20.0;
constexpr double kOpenGoalS = 0.3;
constexpr double kSaveGoalS = 0.3;
// Where the bus differs from the plan.
constexpr int kSilent = 0x0B;
constexpr int kLate = 0x16;
constexpr int kOtherMode = 0x21;
constexpr int kUnplanned = 0x50;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// 60 panels at 01..3C, full tables.
site::Site sixtyPanels() {
    site::Site s;
    s.name = "bench";
    for (int i = 0; i < kPanels; ++i) {
        site::PlannedPanel p;
        p.name = "panel " + std::to_string(i + 1);
        p.bus = "1";
        p.config.settings.address = i + 1;
        p.config.settings.keyMode = 3;
        p.config.settings.keyCount = 4;
        p.config.settings.dataInterval = 0x1E;
        p.config.settings.doubleClick = 0x46;
        for (int r = 0; r < panel::kRowCount; ++r) {
            p.config.rows[static_cast<std::size_t>(r)] = {
                1 + r % 4, r % 5, std::string(58, "0123456789ABCDEF"[r % 16])};
        }
        s.panels.push_back(p);
    }
    return s;
}

CheckResult expectedResult(int address) {
    if (address == kSilent) return CheckResult::NoAnswer;
    if (address == kOtherMode) return CheckResult::ModeDiffers;
    return CheckResult::Ok;
}

void benchCheck(const site::Site& plan) {
    std::vector<sim::PanelState> panels;
    for (int a = 1; a <= kPanels; ++a) {
        sim::PanelState p =
            panelAt(static_cast<std::uint8_t>(a), a == kOtherMode ? 0x02 : 0x03, a == kSilent);
        if (a == kLate) p.replyDelay = std::chrono::milliseconds(50);
        panels.push_back(p);
    }
    panels.push_back(panelAt(kUnplanned, 0x01));
    ScanRig rig(panels, 9600);
    if (!rig.ready()) {
        std::fprintf(stderr, "bench_site: the virtual bus or the port did not start\n");
        return;
    }
    sitecheck::SiteCheckCommand check(rig.monitor(), rig.port());
    const auto window = scan::replyWindow(9600);
    const auto start = Clock::now();
    rig.runner().start(check.command(plan, {std::string("1")}, {}, window));
    if (!waitUntilIdle(rig.runner(), std::chrono::seconds(120)) || !check.outcome()) {
        std::fprintf(stderr, "bench_site: the check did not end\n");
        return;
    }
    const double total = seconds(Clock::now() - start);

    // The bus's floor: 2 ms per frame byte after each frame, every reply window.
    double floorMs = 0;
    for (const auto& frame : rig.bus().receivedFrames()) floorMs += 2.0 * frame.bytes.size();
    const auto& first = check.busScan().results();
    const auto& again = check.busScan().againResults();
    floorMs += static_cast<double>(first.size() * window.count()) +
               static_cast<double>(again.size() * sitecheck::kSecondReplyWindow.count());

    int right = 0;
    for (const site::PanelCheck& c : check.outcome()->panels) {
        right += c.result == expectedResult(static_cast<int>(c.panel) + 1);
    }
    const auto& extra = check.outcome()->unplanned;
    const bool unplannedRight = extra.size() == 1 && extra[0].address == kUnplanned;
    std::printf(
        "check of %d planned panels at 9600 bit/s, 01..FE (%zu addresses, %zu asked again):\n",
        kPanels, first.size(), again.size());
    std::printf("  %.2f s; goal %.0f s, ratio %.3f; the bus's floor %.2f s, ratio %.3f\n", total,
                kCheckGoalS, total / kCheckGoalS, floorMs / 1000.0, total * 1000.0 / floorMs);
    std::printf("  results right: %d of %d panels, the unplanned panel %s\n", right, kPanels,
                unplannedRight ? "found" : "NOT found");
    std::printf("  %s\n",
                Gbk::toQString(site::summaryText(*check.outcome())).toLocal8Bit().constData());
}

void benchOpenAndSave(const site::Site& plan) {
    TestDataFolder folder;
    const QString path = folder.path() + QStringLiteral("/bench.mbsite");
    if (!site::writeSiteFile(path, plan)) {
        std::fprintf(stderr, "bench_site: cannot write %s\n", qPrintable(path));
        return;
    }
    TestWindow window(TestWindow::Start::Shown);
    SitePage& page = window->sitePage();
    auto* tabs = window->control<QTabWidget>(QStringLiteral("选择夹1"));
    std::vector<double> opens;
    std::vector<double> saves;
    for (int round = 0; round < 5; ++round) {
        tabs->setCurrentIndex(0);
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        page.openPath(path);
        tabs->setCurrentIndex(SitePage::kPageIndex);
        // Drawn, as the technician sees it.
        const QPixmap shown = window->grab();
        opens.push_back(seconds(Clock::now() - start));
        const auto saveStart = Clock::now();
        page.savePath(path);
        saves.push_back(seconds(Clock::now() - saveStart));
        if (shown.isNull() || !window->openSite() || window->openSite()->panels.size() != kPanels)
            std::fprintf(stderr, "bench_site: the site did not open\n");
    }
    const double open = bench::percentile(opens, 0.5);
    const double save = bench::percentile(saves, 0.5);
    std::printf("site file of %d panels with full tables (%lld bytes), median of 5:\n", kPanels,
                static_cast<long long>(QFileInfo(path).size()));
    std::printf("  open and show the page %.3f s (max %.3f s); goal %.1f s, ratio %.3f\n", open,
                bench::percentile(opens, 1.0), kOpenGoalS, open / kOpenGoalS);
    std::printf("  save %.3f s (max %.3f s); goal %.1f s, ratio %.3f\n", save,
                bench::percentile(saves, 1.0), kSaveGoalS, save / kSaveGoalS);
}

}  // namespace

int main(int argc, char** argv) {
    bench::BenchApplication application(argc, argv);
    const auto late = bench::waitLateness(std::chrono::milliseconds(18));
    std::printf("an 18 ms wait ends late by: median %.2f ms, p90 %.2f ms, max %.2f ms\n",
                bench::percentile(late, 0.5), bench::percentile(late, 0.9),
                bench::percentile(late, 1.0));
    const site::Site plan = sixtyPanels();
    benchOpenAndSave(plan);
    benchCheck(plan);
    return 0;
}
