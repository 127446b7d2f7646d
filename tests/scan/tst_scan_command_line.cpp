// panel-config --scan as a script runs it: the real program, copied into a
// folder of its own whose ports/COM9 is a virtual panel bus, without a display.
// Also the program's other answers without a window: its help, its version
// and a bad command line.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

#include "PanelBus.h"
#include "ProgramRun.h"
#include "ReplyWindow.h"
#include "ScanRig.h"
#include "TestMain.h"

namespace {

constexpr int kRunDeadlineMs = 30000;

using Run = ProgramRun;

}  // namespace

class ScanCommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void scansAndPrintsTheCsv();
    void aLongerReplyWindowWaitsForALatePanel();
    void portThatCannotBeOpenedExits2();
    void portPulledDuringTheScanExits1();
    void badOptionExits64WithTheUsage_data();
    void badOptionExits64WithTheUsage();
    void answersWithoutAWindow_data();
    void answersWithoutAWindow();

private:
    // Runs the program to its end; whileRunning, when given, acts meanwhile.
    // env: variables set for the program besides the test's own.
    Run run(const QStringList& args, const std::function<void()>& whileRunning = {},
            const QList<QPair<QString, QString>>& env = {});

    std::unique_ptr<QTemporaryDir> dir_;
    QString program_;
};

void ScanCommandLineTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("ports")));
    program_ = dir_->filePath(QStringLiteral("panel-config"));
    QVERIFY(QFile::copy(QStringLiteral(PANEL_CONFIG_PATH), program_));
}

Run ScanCommandLineTest::run(const QStringList& args, const std::function<void()>& whileRunning,
                             const QList<QPair<QString, QString>>& extraEnv) {
    // No display of any kind: the scan must not need one.
    return runProgram(program_, args, whileRunning, kRunDeadlineMs, extraEnv);
}

void ScanCommandLineTest::scansAndPrintsTheCsv() {
    std::vector<sim::PanelState> panels{panelAt(0x01, 0x00), panelAt(0x05, 0x03),
                                        panelAt(0x05, 0x04), panelAt(0x08, 0x02, true),
                                        panelAt(0x0C, 0x05)};
    sim::PanelBus bus(panels);
    QVERIFY(bus.start(dir_->filePath(QStringLiteral("ports/COM9")).toStdString()));
    // The program takes only the rates a panel speaks; its reply window is
    // widened to the one of kScanBaud instead.
    const Run r = run(
        {"--scan", "9", "--baud", "9600", "--from", "01", "--to", "10"}, {},
        {{"PANEL_SCAN_REPLY_WINDOW_MS", QString::number(scan::replyWindow(kScanBaud).count())}});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());
    // UTF-8 (this source file's own encoding) without a byte-order mark, CR LF line ends.
    QCOMPARE(r.out, QByteArray("地址,按键模式,结果\r\n"
                               "01,自定义A码,正常\r\n"
                               "05,,地址冲突\r\n"
                               "0C,单双击模式,正常\r\n"));
    // 16 addresses, each entered and read, the exit for 00 first, one per
    // answer, one more for 00 after the garbled answer, and the closing exit
    // for 00 that lets the silent panel 08 out.
    constexpr std::size_t kFrames = 1 + 16 * 2 + 3 + 1 + 1;
    QVERIFY(bus.waitForFrames(kFrames, std::chrono::seconds(5)));
    QCOMPARE(bus.receivedFrames().size(), kFrames);
    QVERIFY(!bus.panels()[3].configState);
}

void ScanCommandLineTest::aLongerReplyWindowWaitsForALatePanel() {
    sim::PanelState late = panelAt(0x03, 0x01);
    late.replyDelay = std::chrono::milliseconds(60);
    sim::PanelBus bus({panelAt(0x01, 0x00), late});
    QVERIFY(bus.start(dir_->filePath(QStringLiteral("ports/COM9")).toStdString()));
    const Run r = run({"--scan", "9", "--from", "01", "--to", "04", "--reply-window", "200"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("地址,按键模式,结果\r\n"
                               "01,自定义A码,正常\r\n"
                               "03,自定义AB码,正常\r\n"));
    // After each read frame the scan listens 200 ms past the frame's own 18 ms
    // (the rate's own window is 20 ms). The wire holds only a loose lower
    // bound: the virtual bus may stamp a frame late on a loaded machine, which
    // shortens the gap it sees. The last read frame is followed by the
    // closing exit for 00.
    QCOMPARE(readFramesWaitedAfter(bus.receivedFrames(), std::chrono::milliseconds(100)), 4);
}

void ScanCommandLineTest::portThatCannotBeOpenedExits2() {
    const Run r = run({"--scan", "8"});
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.startsWith("panel-config: cannot open port 8: "), r.err.constData());
}

void ScanCommandLineTest::portPulledDuringTheScanExits1() {
    sim::PanelBus bus({panelAt(0x01, 0x00)});
    QVERIFY(bus.start(dir_->filePath(QStringLiteral("ports/COM9")).toStdString()));
    bool pulled = false;
    const Run r = run({"--scan", "9"}, [&] {
        // The bus runs on a thread of its own: this one may block.
        pulled = bus.waitForFrames(4, std::chrono::seconds(10));
        bus.stop();
    });
    QVERIFY(pulled);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.err,
             QByteArray("panel-config: the scan broke off: a frame did not go out on port 9\n"));
}

void ScanCommandLineTest::badOptionExits64WithTheUsage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("no port") << QStringList{"--scan"} << QByteArray("--scan needs a value");
    QTest::newRow("port text") << QStringList{"--scan", "COM9"}
                               << QByteArray(
                                      "--scan takes a port number from 1 to 999, not \"COM9\"");
    QTest::newRow("port 0") << QStringList{"--scan=0"}
                            << QByteArray("--scan takes a port number from 1 to 999, not \"0\"");
    // Only the four rates a panel speaks.
    const QByteArray rates = "--baud takes 9600, 19200, 38400 or 115200, not ";
    QTest::newRow("rate text") << QStringList{"--scan", "9", "--baud", "fast"}
                               << rates + "\"fast\"";
    QTest::newRow("rate 1234") << QStringList{"--scan", "9", "--baud", "1234"}
                               << rates + "\"1234\"";
    QTest::newRow("rate 57600") << QStringList{"--scan", "9", "--baud=57600"}
                                << rates + "\"57600\"";
    QTest::newRow("a bad rate after a good one")
        << QStringList{"--scan", "9", "--baud", "9600", "--baud", "4800"} << rates + "\"4800\"";
    QTest::newRow("from 00")
        << QStringList{"--scan", "9", "--from", "00"}
        << QByteArray("--from takes an address of two hex digits, 01 to FE, not \"00\"");
    QTest::newRow("to FF") << QStringList{"--scan", "9", "--to", "FF"}
                           << QByteArray(
                                  "--to takes an address of two hex digits, 01 to FE, not \"FF\"");
    QTest::newRow("from above to") << QStringList{"--scan", "9", "--from", "20", "--to", "10"}
                                   << QByteArray("--from must not lie above --to");
    QTest::newRow("unknown") << QStringList{"--scan", "9", "--speed", "1"}
                             << QByteArray("unknown option --speed");
    // Without --scan the window would open: here, with no display, it could not.
    QTest::newRow("unknown alone")
        << QStringList{"--bogus"} << QByteArray("unknown option --bogus");
    QTest::newRow("unknown, one dash")
        << QStringList{"-bogus"} << QByteArray("unknown option -bogus");
    QTest::newRow("unknown with value")
        << QStringList{"--bogus=1"} << QByteArray("unknown option --bogus=1");
    QTest::newRow("unknown beside Qt's options")
        << QStringList{"-platform", "offscreen", "-style", "fusion", "--bogus"}
        << QByteArray("unknown option --bogus");
    QTest::newRow("stray argument")
        << QStringList{"COM9"} << QByteArray("unexpected argument COM9");
    QTest::newRow("stray after a scan")
        << QStringList{"--scan", "9", "10"} << QByteArray("unexpected argument 10");
    QTest::newRow("Qt option without value")
        << QStringList{"-platform"} << QByteArray("-platform needs a value");
    QTest::newRow("switch with value")
        << QStringList{"--version=2"} << QByteArray("--version takes no value");
    QTest::newRow("scan option alone")
        << QStringList{"--baud", "9600"}
        << QByteArray("--baud needs --scan or --check or --commission or --monitor");
    QTest::newRow("two modes") << QStringList{"--version", "--scan", "9"}
                               << QByteArray("--version and --scan do not go together");
}

void ScanCommandLineTest::badOptionExits64WithTheUsage() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, reason);
    const Run r = run(args);
    QCOMPARE(r.exitCode, 64);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.startsWith("panel-config: " + reason + "\n\nUsage: panel-config --scan N"),
             r.err.constData());
}

// What the program prints with exit 0 and nothing on standard error.
void ScanCommandLineTest::answersWithoutAWindow_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArrayList>("printed");
    const QByteArrayList help = {
        "Usage: panel-config --scan N [--baud R] [--from XX] [--to YY] [--reply-window MS]\n",
        "\n  -h, --help ",
        "\n  --version ",
        "\n  --scan <N> ",
        "\n  --baud <R> ",
        "\n  --from <XX> ",
        "\n  --to <YY> ",
        "\n  --reply-window <MS> ",
        "\n  --site <FILE> ",
        "\n  --check <N> ",
        "\n  --report <OUT> ",
        "\n  --bus <LABEL> ",
        "Exit codes: 0 done, 64 a bad command line; --scan: 1 the scan broke off,"};
    const QByteArrayList version = {"panel-config " PANEL_CONFIG_VERSION "\n"};
    QTest::newRow("--help") << QStringList{"--help"} << help;
    QTest::newRow("-h") << QStringList{"-h"} << help;
    QTest::newRow("help over a scan") << QStringList{"--scan", "9", "--help"} << help;
    QTest::newRow("help beside Qt's options")
        << QStringList{"-platform", "offscreen", "-reverse", "-h"} << help;
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("version beside Qt's options")
        << QStringList{"-style=fusion", "-display", ":0", "--version"} << version;
}

void ScanCommandLineTest::answersWithoutAWindow() {
    QFETCH(QStringList, args);
    QFETCH(QByteArrayList, printed);
    const Run r = run(args);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());
    QVERIFY2(r.out.startsWith(printed.first()), r.out.constData());
    for (const QByteArray& text : printed) QVERIFY2(r.out.contains(text), text.constData());
    // The help lists the program's options only, not Qt's for the window.
    QVERIFY(!r.out.contains("--platform"));
}

WIDGET_TEST_MAIN(ScanCommandLineTest)
#include "tst_scan_command_line.moc"
