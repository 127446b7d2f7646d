// A full learning table (48 rows of 58-digit data) written by the real window
// over a pty into a virtual panel. Prints the time from the confirmation to
// "写入完成" as a ratio to the nominal time (the fixed pauses plus 2 ms per
// frame byte), the CPU the window's thread used meanwhile, and whether the
// panel holds every entry intact. Then a send on a line that does not move:
// how long until it fails, and the window's longest silence meanwhile.
//
//   bench_write [runs]      (headless: QT_QPA_PLATFORM=offscreen is the default)

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "BenchSupport.h"
#include "BusConnection.h"
#include "CommandRunner.h"
#include "DataFolder.h"
#include "GbkCodec.h"
#include "LearningTable.h"
#include "MainWindow.h"
#include "PanelBus.h"
#include "PtyPair.h"
#include "ProgramValues.h"

namespace {

constexpr int kRows = 48;
constexpr int kEntryBytes = 2 + 1 + 1 + 29;  // FD CF, row, key/action, data
constexpr int kEndFrameBytes = 9;
// After the confirmation: every entry with its 200 ms, then 100 ms, the end
// frame and 200 ms; the sender adds 2 ms per byte after each frame.
constexpr double kNominalMs =
    kRows * (200.0 + 2.0 * kEntryBytes) + 100.0 + 2.0 * kEndFrameBytes + 200.0;

// 58 hex digits that differ from row to row.
std::string rowData(int row) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < 58; ++i) text += digits[(row * 7 + i * 3) % 16];
    return text;
}

sim::Bytes dataBytes(const std::string& hex) {
    const QByteArray raw = QByteArray::fromHex(QByteArray::fromStdString(hex));
    return {raw.begin(), raw.end()};
}

struct RunResult {
    double wallMs = 0;
    double threadCpuMs = 0;
    double processCpuMs = 0;
    int intactRows = 0;
    bool completed = false;
    double longestGapMs = 0;
};

RunResult runOnce(int runIndex) {
    RunResult result;
    QTemporaryDir folder;
    DataFolder::setProgramFolderOverride(folder.path());
    QDir(folder.path()).mkpath(QStringLiteral("ports"));

    sim::PanelState configured;
    configured.configState = true;
    sim::PanelBus bus({configured});
    const int portNumber = 5 + runIndex;
    const QString link = DataFolder::portsPath() + QStringLiteral("/COM%1").arg(portNumber);
    if (!bus.start(link.toStdString())) {
        std::fprintf(stderr, "the virtual panel bus did not start\n");
        return result;
    }

    ProgramValues values;
    MainWindow window(values);
    window.startUpSequence();
    window.control<QLineEdit>(QStringLiteral("编辑框1"))->setText(QString::number(portNumber));
    window.control<QLineEdit>(QStringLiteral("编辑框2"))->setText(QStringLiteral("9600"));
    window.control<QPushButton>(QStringLiteral("按钮1"))->click();
    auto* writeButton = window.control<QPushButton>(QStringLiteral("按钮001"));
    if (!writeButton->isEnabled()) {
        std::fprintf(stderr, "the port did not open\n");
        return result;
    }

    LearningTable& rows = window.learningTable();
    for (int r = 1; r <= kRows; ++r) {
        rows.setTriggerKeyIndex(r, 1 + (r - 1) % 4);
        rows.setActionIndex(r, (r - 1) % 5);
        rows.setDataText(r, rowData(r));
    }

    std::chrono::steady_clock::time_point confirmedAt;
    double threadCpuAtConfirm = 0;
    double processCpuAtConfirm = 0;
    QTimer answerer;
    answerer.setInterval(1);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("answered").toBool()) return;
        box->setProperty("answered", true);
        if (box->text() == QStringLiteral("确认写入")) {
            confirmedAt = std::chrono::steady_clock::now();
            threadCpuAtConfirm = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID);
            processCpuAtConfirm = bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        } else if (box->text() == QStringLiteral("写入完成")) {
            result.wallMs = std::chrono::duration<double, std::milli>(
                                std::chrono::steady_clock::now() - confirmedAt)
                                .count();
            result.threadCpuMs = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID) - threadCpuAtConfirm;
            result.processCpuMs = bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processCpuAtConfirm;
            result.completed = true;
        } else {
            std::fprintf(stderr, "unexpected box: %s\n", qUtf8Printable(box->text()));
        }
        QMetaObject::invokeMethod(
            box, [box] { box->button(QMessageBox::Ok)->click(); }, Qt::QueuedConnection);
    });
    answerer.start();
    // A 1 ms ticker on the window's thread: its longest gap is how long the
    // window could not answer during the write.
    bench::TickGaps ticker;
    CommandRunner& runner = window.busConnection().runner();
    QEventLoop untilEnd;
    QObject::connect(&runner, &CommandRunner::finished, &untilEnd, &QEventLoop::quit);
    writeButton->click();
    if (runner.isBusy()) untilEnd.exec();
    answerer.stop();
    result.longestGapMs = ticker.longestMs();

    const sim::PanelState panel = bus.panels().front();
    for (int r = 1; r <= kRows; ++r) {
        const sim::LearningEntry expected{static_cast<std::uint8_t>(1 + (r - 1) % 4),
                                          static_cast<std::uint8_t>((r - 1) % 5),
                                          dataBytes(rowData(r))};
        const auto& held = panel.table[static_cast<std::size_t>(r - 1)];
        if (held && *held == expected) ++result.intactRows;
    }
    bus.stop();
    DataFolder::setProgramFolderOverride(QString());
    return result;
}

struct StallResult {
    double failedAfterMs = 0;
    bool reported = false;
    double longestGapMs = 0;
};

// A pty whose other end nobody reads: a frame larger than the kernel's buffer
// cannot leave, and the send must fail at its time-out with the window live.
StallResult stalledSend() {
    StallResult result;
    QTemporaryDir folder;
    DataFolder::setProgramFolderOverride(folder.path());
    QDir(folder.path()).mkpath(QStringLiteral("ports"));
    PtyPair pty;
    const QString link = DataFolder::portsPath() + QStringLiteral("/COM4");
    if (!pty.isOpen() || !QFile::link(QString::fromStdString(pty.slavePath()), link)) return result;

    ProgramValues values;
    MainWindow window(values);
    window.startUpSequence();
    window.control<QLineEdit>(QStringLiteral("编辑框1"))->setText(QStringLiteral("4"));
    window.control<QLineEdit>(QStringLiteral("编辑框2"))->setText(QStringLiteral("9600"));
    window.control<QPushButton>(QStringLiteral("按钮1"))->click();
    CommandRunner& runner = window.busConnection().runner();
    const QString failed = QStringLiteral("stalled");
    QEventLoop untilEnd;
    QObject::connect(&runner, &CommandRunner::finished, &untilEnd, &QEventLoop::quit);
    bench::TickGaps ticker;
    const auto start = std::chrono::steady_clock::now();
    runner.start({QStringLiteral("stall"),
                  {command::Send{std::string(4 * 1024 * 1024, 'A')}},
                  {command::Note{failed}}});
    untilEnd.exec();
    result.failedAfterMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.longestGapMs = ticker.longestMs();
    // The note reaches the box with its next flush.
    QTimer::singleShot(100, &untilEnd, &QEventLoop::quit);
    untilEnd.exec();
    result.reported = window.control<QPlainTextEdit>(QStringLiteral("编辑框4"))
                          ->toPlainText()
                          .contains(failed);
    DataFolder::setProgramFolderOverride(QString());
    return result;
}

}  // namespace

int main(int argc, char* argv[]) {
    bench::BenchApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;

    std::printf("Learning-table write, 48 rows of 58-digit data, pty + virtual panel\n");
    std::printf("nominal time from confirmation to completion: %.0f ms\n", kNominalMs);
    std::printf("%4s %10s %8s %14s %10s %15s %8s %12s\n", "run", "wall ms", "ratio", "tool CPU ms",
                "tool CPU %", "process CPU ms", "intact", "max gap ms");
    bool allIntact = true;
    for (int i = 0; i < runs; ++i) {
        const RunResult r = runOnce(i);
        if (!r.completed) {
            std::printf("%4d the write did not complete\n", i + 1);
            allIntact = false;
            continue;
        }
        std::printf("%4d %10.1f %8.4f %14.1f %10.2f %15.1f %5d/%d %12.2f\n", i + 1, r.wallMs,
                    r.wallMs / kNominalMs, r.threadCpuMs, 100.0 * r.threadCpuMs / r.wallMs,
                    r.processCpuMs, r.intactRows, kRows, r.longestGapMs);
        allIntact = allIntact && r.intactRows == kRows;
    }
    std::printf("every entry intact: %s\n", allIntact ? "yes" : "no");
    const StallResult stall = stalledSend();
    std::printf("stalled send: failed after %.1f ms (time-out 1000 ms), reported: %s, "
                "longest 1 ms ticker gap %.2f ms\n",
                stall.failedAfterMs, stall.reported ? "yes" : "no", stall.longestGapMs);
    return allIntact ? 0 : 1;
}
