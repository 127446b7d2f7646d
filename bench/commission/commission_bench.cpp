// Commissioning and the key walk test on the virtual bus, on a Release build:
// - one new panel with 48 rows at 9600 bit/s: the whole pass against the
//   bus's floor, the sum of its frames' quiet times (2 ms a byte, which
//   covers the 1.04 ms a byte takes on the wire at 9600), the pauses the
//   panel needs (the write's, 50 ms before the mode and key-count frames) and
//   the reads' reply windows;
// - 60 panels one after another, the virtual bus holding each as the only
//   (fresh) panel in turn: every record right;
// - a table of attempts on buses of two or more panels: the set-address and
//   set-mode frames on the wire (none) and the message of each refusal;
// - the walk test: every learnt key of 3 panels pressed by the virtual bus at
//   9600 and at 115200, random bytes between the presses: presses ticked
//   right, ticked wrongly, random bytes that ticked anything;
// - panel-config --commission killed at a random moment of a pass, 50 times:
//   the site file always whole, and no record saying more than the bus took.
// First it measures how late this machine ends an 18 ms wait right now.
//
// bench_commission [--kills N]

#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "BenchSupport.h"
#include "CommissionCommand.h"
#include "FrameCatalogue.h"
#include "GbkCodec.h"
#include "HexCodec.h"
#include "PanelWriter.h"
#include "ReplyWindow.h"
#include "ScanRig.h"
#include "SiteFile.h"
#include "SiteRun.h"
#include "WalkTest.h"

namespace {

using Clock = std::chrono::steady_clock;
using commission::Ending;
using std::chrono::milliseconds;

constexpr int kPanels = 60;
// The key mode written into every plan and expected back on the panel in benchSixty.
constexpr int kFixedAB = 3;
// A pass still busy after this counts as not ended: runPass leaves its result empty and benchSixty
// stops.
constexpr auto kPassDeadline = std::chrono::seconds(120);

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Data unique to the panel, row and a salt: 2..9 bytes.
std::string dataText(int panel, int row) {
    // Example, panel 0, row 0: length 2, bytes 0x30 and 0x30+29 = 0x4D, then E0 and 00, giving
    // "304DE000"; row 1 gives length 3 and "3B5875E001".
    char text[64];
    const int length = 2 + (panel * 7 + row) % 8;
    std::string out;
    for (int i = 0; i < length; ++i) {
        std::snprintf(text, sizeof text, "%02X", (0x30 + panel * 53 + row * 11 + i * 29) % 256);
        out += text;
    }
    std::snprintf(text, sizeof text, "%02X%02X", 0xE0 + panel, row);
    return out + text;
}

// The panel is named from one ("panel 1" for panel 0) and put on bus "1"; rows at or beyond rows
// keep their defaults.
site::PlannedPanel plannedPanel(int panel, int address, int rows) {
    site::PlannedPanel p;
    p.name = "panel " + std::to_string(panel + 1);
    p.bus = "1";
    panel::PanelSettings& s = p.config.settings;
    s.address = address;
    s.keyMode = kFixedAB;
    s.keyCount = 4;
    s.dataInterval = 0x1E;
    s.doubleClick = 0x46;
    for (int r = 0; r < rows; ++r)
        p.config.rows[static_cast<std::size_t>(r)] = {1 + r % 4, r % 5, dataText(panel, r)};
    return p;
}

// result stays empty when the rig was not ready or the pass did not go idle in time; frames and
// panels are filled only after a finished pass.
struct PassRun {
    std::optional<commission::Result> result;
    double seconds = 0;
    std::vector<sim::TimedBytes> frames;
    std::vector<sim::PanelState> panels;
};

// Each call builds its own rig, so every pass starts on a new bus holding only the given panels;
// the time runs from start to idle.
PassRun runPass(std::vector<sim::PanelState> panels, const site::PlannedPanel& plan, int baud) {
    ScanRig rig(std::move(panels), baud);
    PassRun run;
    if (!rig.ready()) return run;
    commission::CommissionCommand pass(rig.monitor(), rig.port());
    const auto start = Clock::now();
    rig.runner().start(pass.command(plan, baud));
    if (!waitUntilIdle(rig.runner(), kPassDeadline)) return run;
    run.seconds = seconds(Clock::now() - start);
    run.result = pass.result();
    run.frames = rig.bus().receivedFrames();
    run.panels = rig.bus().panels();
    return run;
}

// A frame shorter than the prefix never matches.
bool startsWith(const sim::Bytes& frame, const std::string& hexText) {
    const protocol::Bytes prefix = protocol::HexCodec::hexTextToBytes(hexText);
    return frame.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), frame.begin());
}
bool isRead(const sim::Bytes& f) {
    return startsWith(f, std::string(protocol::FrameCatalogue::ReadInfoFrame));
}
bool isSetAddress(const sim::Bytes& f) { return startsWith(f, "FD66666688DDFF"); }
// The length check keeps longer frames that share this prefix from counting as set-mode.
bool isSetMode(const sim::Bytes& f) { return f.size() == 9 && startsWith(f, "FD6666666666"); }
bool isModeOrKeyCount(const sim::Bytes& f) {
    return isSetMode(f) || startsWith(f, "FD66666688DDBB");
}

// One fresh panel alone at 9600 with every row planned, timed against the least time its frames
// and pauses need.
void benchOnePanel() {
    const site::PlannedPanel plan = plannedPanel(0, 0x05, panel::kRowCount);
    const PassRun run = runPass({sim::makeFreshPanel()}, plan, 9600);
    if (!run.result) {
        std::fprintf(stderr, "bench_commission: the pass did not end\n");
        return;
    }
    // The floor: every frame's quiet time, the write's pauses, the setting
    // pauses and the reads' windows.
    double floorMs = 0;
    int reads = 0;
    for (const auto& f : run.frames) {
        // Example: a 10-byte frame adds 20 ms of quiet time.
        floorMs += 2.0 * static_cast<double>(f.bytes.size());
        reads += isRead(f.bytes);
        // Each mode or key-count frame seen on the wire adds its 50 ms pause.
        if (isModeOrKeyCount(f.bytes)) floorMs += 50;
    }
    // The write's pauses are taken from the steps the writer itself builds for these rows, so the
    // floor follows its waits.
    for (const command::Step& step : PanelWriter::tableSteps(plan.config.rows)) {
        if (const auto* wait = std::get_if<command::Wait>(&step))
            floorMs += static_cast<double>(wait->duration.count());
    }
    // Each read adds one reply window at 9600.
    floorMs += reads * static_cast<double>(scan::replyWindow(9600).count());
    std::printf("one new panel, 48 rows, 9600 bit/s: %s, %zu frames (%d reads)\n",
                qPrintable(commission::CommissionCommand::endingText(run.result->ending)),
                run.frames.size(), reads);
    // Above 1 means slower than the floor; 1.03 allows 3 % over it.
    std::printf("  %.3f s; the bus's floor %.3f s; ratio %.4f (goal 1.03)\n", run.seconds,
                floorMs / 1000.0, run.seconds * 1000.0 / floorMs);
}

// One rig and one CommissionCommand serve all 60 passes; before each, the bus is given a single
// fresh panel, planned at address i+1 (1..60) with 4 rows. The loop stops at the first pass that
// does not end.
void benchSixty() {
    ScanRig rig({}, 9600);
    if (!rig.ready()) return;
    commission::CommissionCommand pass(rig.monitor(), rig.port());
    int right = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kPanels; ++i) {
        const site::PlannedPanel plan = plannedPanel(i, i + 1, 4);
        sim::PanelState fresh = sim::makeFreshPanel();
        rig.bus().setPanels({fresh});
        rig.runner().start(pass.command(plan, 9600));
        if (!waitUntilIdle(rig.runner(), kPassDeadline) || !pass.result()) break;
        site::Record record;
        // The time is given as "now" so that the written-at field can be compared below.
        commission::recordPass(record, *pass.result(), "now");
        const sim::PanelState p = rig.bus().panels().at(0);
        int learnt = 0;
        for (const auto& row : p.table) learnt += row.has_value();
        // A pass counts right only when the record says 完成, reads back address i+1, carries "now",
        // and the panel itself holds that address, the planned mode, exactly 4 learnt rows and a
        // cleared config state.
        right +=
            Gbk::toQString(record[site::RecordField::CommissionResult]) == QStringLiteral("完成") &&
            record[site::RecordField::ReadBackAddress] == site::hexByte(i + 1) &&
            record[site::RecordField::WrittenAt] == "now" && p.address == i + 1 &&
            p.keyMode == kFixedAB && learnt == 4 && !p.configState;
    }
    std::printf(
        "%d panels one after another (4 rows each), each alone and fresh: %d records "
        "right, %.1f s\n",
        kPanels, right, seconds(Clock::now() - start));
}

// Every attempt puts two or more panels on the bus and plans address 05 with 2 rows; any
// set-address or set-mode frame on such a bus is counted.
void benchRefusals() {
    struct Attempt {
        const char* what;
        std::vector<sim::PanelState> bus;
        int plannedMode;
    };
    sim::PanelState at07 = panelAt(0x07, kFixedAB);
    const std::vector<Attempt> attempts{
        {"new panel, 2 live panels 01 02", {panelAt(0x01), panelAt(0x02)}, kFixedAB},
        {"new panel, a fresh one beside live 01", {sim::makeFreshPanel(), panelAt(0x01)}, kFixedAB},
        {"new panel, 2 fresh panels", {sim::makeFreshPanel(), sim::makeFreshPanel()}, kFixedAB},
        {"live 05 with another mode, beside 07", {panelAt(0x05, 0), at07}, kFixedAB},
        {"live 05 with another mode, beside 3 more",
         {panelAt(0x05, 0), panelAt(0x01), panelAt(0x02), at07},
         kFixedAB},
        {"live panel at another address (07), beside 09", {at07, panelAt(0x09)}, kFixedAB},
        {"two panels at the planned address 05", {panelAt(0x05), panelAt(0x05)}, kFixedAB},
        {"nobody answers (a silent panel)",
         {panelAt(0x01, 0, true), panelAt(0x02, 0, true)},
         kFixedAB},
    };
    std::printf("attempts on a bus of two or more panels (plan: address 05, 固定AB码):\n");
    std::printf("  %-46s | %-9s | set addr | set mode | message\n", "attempt", "ending");
    int leaks = 0;
    for (const Attempt& a : attempts) {
        site::PlannedPanel plan = plannedPanel(0, 0x05, 2);
        // The attempt's mode replaces the plan's; every attempt here plans kFixedAB.
        plan.config.settings.keyMode = a.plannedMode;
        const PassRun run = runPass(a.bus, plan, kScanBaud);
        int addresses = 0;
        int modes = 0;
        for (const auto& f : run.frames) {
            addresses += isSetAddress(f.bytes);
            modes += isSetMode(f.bytes);
        }
        // Any non-zero total means a setting frame went out on a shared bus.
        leaks += addresses + modes;
        // A pass that did not end shows "none" and no message.
        std::printf("  %-46s | %-9s | %8d | %8d | %s\n", a.what,
                    run.result
                        ? qPrintable(commission::CommissionCommand::endingText(run.result->ending))
                        : "none",
                    addresses, modes, run.result ? qPrintable(run.result->reason) : "");
    }
    std::printf("  set-address and set-mode frames on a shared bus: %d\n", leaks);
}

// Presses every learnt key of 3 panels, random bytes between the presses.
void benchWalk(int baud) {
    site::Site s;
    std::vector<sim::PanelState> panels;
    for (int p = 0; p < 3; ++p) {
        s.panels.push_back(plannedPanel(p, 0x10 + p, panel::kRowCount));
        sim::PanelState state = sim::makePanel(static_cast<std::uint8_t>(0x10 + p), kFixedAB);
        for (int r = 0; r < panel::kRowCount; ++r) {
            const panel::LearningRow& row =
                s.panels.back().config.rows[static_cast<std::size_t>(r)];
            const protocol::Bytes data = protocol::HexCodec::hexTextToBytes(row.data);
            state.table[static_cast<std::size_t>(r)] = sim::LearningEntry{
                static_cast<std::uint8_t>(row.keyIndex), static_cast<std::uint8_t>(row.actionIndex),
                sim::Bytes(data.begin(), data.end())};
        }
        panels.push_back(state);
    }
    ScanRig rig(panels, baud);
    if (!rig.ready()) return;
    std::vector<site::walk::Read> reads;
    const auto start = ArrivalClock::now();
    QObject::connect(
        &rig.port(), &SerialPortObject::received, [&](const QByteArray& bytes, ArrivalTime at) {
            reads.push_back({std::chrono::duration_cast<site::walk::Micros>(at - start),
                             protocol::Bytes(bytes.begin(), bytes.end())});
        });
    // Seeded with the baud rate, so each speed sends the same noise on every run.
    std::mt19937 random(baud);
    struct Pressed {
        int panel, key, action;
    };
    std::vector<Pressed> pressed;
    std::size_t noiseBytes = 0;
    for (int p = 0; p < 3; ++p) {
        for (const auto& [key, action] : sim::learntKeys(panels[static_cast<std::size_t>(p)])) {
            // Random bytes, then a quiet longer than any press's slack, then the press.
            sim::Bytes noise(1 + random() % 3);
            for (auto& b : noise) b = static_cast<std::uint8_t>(random());
            noiseBytes += noise.size();
            rig.bus().babble(noise);
            // 120 ms of quiet between the noise and the press, 400 ms after it.
            QTest::qWait(120);
            rig.bus().press(static_cast<std::uint8_t>(0x10 + p), key, action);
            pressed.push_back({p, key, action});
            QTest::qWait(400);
        }
    }
    QTest::qWait(500);
    const site::walk::Matcher matcher(s);
    const site::walk::Result result = matcher.match(reads);
    int rightTicks = 0;
    int wrong = 0;
    std::size_t next = 0;
    // The expected press advances only on a right tick: an extra press counts wrong and leaves the
    // expectation where it was, while a missed press makes every later one count wrong.
    for (const site::walk::Press& press : result.presses) {
        const auto& c = press.candidates.front();
        if (next < pressed.size() && !press.ambiguous() && c.panel == pressed[next].panel &&
            c.key == pressed[next].key && c.action == pressed[next].action) {
            ++rightTicks;
            ++next;
        } else {
            ++wrong;
        }
    }
    // Summed to compare against the random bytes sent.
    std::size_t unmatchedBytes = 0;
    for (const auto& u : result.unmatched) unmatchedBytes += u.bytes.size();
    const auto confirmed = site::walk::confirmedRows(result, 3);
    std::printf(
        "walk test at %d bit/s: %zu presses of 3 panels (all 144 rows), %d ticked right, "
        "%d ticked wrongly, rows confirmed %zu/%zu/%zu; random bytes %zu, of them "
        "unmatched %zu\n",
        baud, pressed.size(), rightTicks, wrong, confirmed[0].size(), confirmed[1].size(),
        confirmed[2].size(), noiseBytes, unmatchedBytes);
}

// One panel, 302, at address 05 with fixed AB keys; rows 1..6 hold data A1B2, key 1 and state r%5
// (1, 2, 3, 4, 0, 1), the other 42 rows are empty. Lines end in CRLF.
QString siteText() {
    QString text = QStringLiteral(
        "[现场]\r\n名称=bench\r\n[面板1]\r\n名称=302\r\n总线=1\r\n"
        "地址=05\r\n按键模式=固定AB码\r\n");
    for (int r = 1; r <= 48; ++r)
        text += QStringLiteral("数据%1=%2\r\n")
                    .arg(r, 2, 10, QLatin1Char('0'))
                    .arg(r <= 6 ? "A1B2" : "");
    for (int r = 1; r <= 48; ++r)
        text +=
            QStringLiteral("按键框%1=%2\r\n").arg(r, 2, 10, QLatin1Char('0')).arg(r <= 6 ? 1 : 0);
    for (int r = 1; r <= 48; ++r)
        text += QStringLiteral("按键状态框%1=%2\r\n")
                    .arg(r, 2, 10, QLatin1Char('0'))
                    .arg(r <= 6 ? r % 5 : 0);
    return text;
}

// One full pass first gives the time a pass takes; each kill then comes at a random moment from 0
// to a fifth beyond it, e.g. a 2000 ms pass is killed between 0 and 2399 ms. The site file and a
// fresh panel are restored before every try.
void benchKills(int kills) {
    SiteRunFolder folder;
    if (!folder.ready()) return;
    const QString text = siteText();
    const QString path = folder.writeSite(QStringLiteral("site.mbsite"), text);
    sim::PanelBus bus({sim::makeFreshPanel()});
    // The bus serves ports/COM9, the port that "--commission 9" names.
    if (!bus.start(folder.path(QStringLiteral("ports/COM9")).toStdString())) return;
    // One pass to its end first: how long a pass takes, and that it saves.
    const auto begun = Clock::now();
    const ProgramRun full =
        runProgram(folder.path(QStringLiteral("panel-config")),
                   {"--site", path, "--commission", "9", "--panel", "302", "--reply-window", "60"});
    const int passMs = static_cast<int>(seconds(Clock::now() - begun) * 1000);
    std::printf("panel-config --commission of a fresh panel, 6 rows: exit %d in %d ms\n",
                full.exitCode, passMs);
    std::mt19937 random(7);
    int whole = 0;
    int truthful = 0;
    int saved = 0;
    for (int k = 0; k < kills; ++k) {
        folder.writeSite(QStringLiteral("site.mbsite"), text);
        bus.setPanels({sim::makeFreshPanel()});
        QProcess tool;
        tool.setProcessEnvironment(environmentWithoutDisplay());
        tool.start(folder.path(QStringLiteral("panel-config")),
                   {"--site", path, "--commission", "9", "--panel", "302", "--reply-window", "60"});
        tool.waitForStarted();
        const int killAtMs = static_cast<int>(random() % static_cast<unsigned>(passMs * 6 / 5));
        // A tool that ends before the moment is not killed, and its run still counts.
        if (!tool.waitForFinished(killAtMs)) {
            tool.kill();
            tool.waitForFinished();
        }
        const site::SiteRead read = site::readSiteFile(path);
        // A file that cannot be read or does not hold exactly one panel counts as not whole and
        // skips the truth checks.
        if (read.problem || read.site.panels.size() != 1) continue;
        ++whole;
        const site::Record& record = read.site.panels[0].record;
        const sim::PanelState p = bus.panels().at(0);
        int learnt = 0;
        for (const auto& row : p.table) learnt += row.has_value();
        // A commission result is written only once a pass has ended.
        const bool done = !record[site::RecordField::CommissionResult].empty();
        saved += done;
        // A record names a write and a read back only when the bus took them.
        const bool writeTrue = record[site::RecordField::WrittenAt].empty() || learnt == 6;
        const bool readBackTrue =
            record[site::RecordField::ReadBackAddress].empty() ||
            (record[site::RecordField::ReadBackAddress] == "05" && p.address == 0x05);
        truthful += writeTrue && readBackTrue;
    }
    bus.stop();
    std::printf(
        "killed at random (0..%d ms) %d times: site file whole %d, records no more than "
        "the bus took %d, records saved (the pass had ended) %d\n",
        passMs * 6 / 5, kills, whole, truthful, saved);
}

}  // namespace

int main(int argc, char** argv) {
    bench::BenchApplication application(argc, argv);
    int kills = 50;
    const QStringList args = QCoreApplication::arguments();
    // Index 0 is the program itself, so the flag must be later and followed by a value; text that
    // is not a number gives 0 kills.
    if (const qsizetype at = args.indexOf(QStringLiteral("--kills"));
        at > 0 && at + 1 < args.size())
        kills = args.at(at + 1).toInt();
    // Measured first, so the timings below can be read against how late this machine wakes.
    const auto late = bench::waitLateness(milliseconds(18));
    std::printf("an 18 ms wait ends late by: median %.2f ms, p90 %.2f ms, max %.2f ms\n",
                bench::percentile(late, 0.5), bench::percentile(late, 0.9),
                bench::percentile(late, 1.0));
    benchOnePanel();
    benchRefusals();
    benchWalk(9600);
    benchWalk(115200);
    benchSixty();
    benchKills(kills);
    return 0;
}
