// panel-config --monitor as a script runs it: the real program, copied into a
// folder of its own whose ports/COM9 is a pseudo-terminal the test writes
// to, without a display. One line per received frame as it comes, the end
// at Ctrl+C or --for, the meanings a site file gives, and the exit codes.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

#include "HexText.h"
#include "ProgramRun.h"
#include "PtyPair.h"
#include "SiteFileText.h"
#include "TestMain.h"

namespace {

// Longer than the page's deadline, since every wait here is on a separate process.
constexpr int kMonitorDeadlineMs = 30000;

// Runs the copied program as a child process and gathers its standard output and error into out_
// and err_ as the waits read them.
class Monitor {
public:
    // Started without a display, so each test also shows the program runs without one.
    explicit Monitor(const QString& program) : program_(program) {
        process_.setProcessEnvironment(environmentWithoutDisplay());
    }
    // Kills a child still running, for example after a failed check, and waits for it so no
    // process outlives the test.
    ~Monitor() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    void start(const QStringList& args) { process_.start(program_, args); }
    // Waits until the program says it listens: bytes written from now on are read.
    bool waitUntilListening() {
        // The first newline on standard error marks the listening line, for example "panel-config:
        // monitoring port 9 (...) at 9600 bit/s until Ctrl+C".
        return QTest::qWaitFor(
            [&] {
                err_ += process_.readAllStandardError();
                return err_.contains('\n');
            },
            kMonitorDeadlineMs);
    }
    // Waits until standard output holds count lines.
    bool waitForLines(int count) {
        // Counts every line read so far, so count is a total, not a number of new lines.
        return QTest::qWaitFor(
            [&] {
                out_ += process_.readAllStandardOutput();
                return out_.count('\n') >= count;
            },
            kMonitorDeadlineMs);
    }
    // POSIX kill on the child's process id; SIGINT is what Ctrl+C sends.
    void signal(int number) { ::kill(pid_t(process_.processId()), number); }
    // The exit code once the program has ended, -1 for a crash or a hang.
    int exitCode() {
        // waitForFinished is false if the program has not ended within the deadline.
        if (!process_.waitForFinished(kMonitorDeadlineMs)) return -1;
        // Read after the end so lines written just before exiting are kept.
        out_ += process_.readAllStandardOutput();
        err_ += process_.readAllStandardError();
        // A crash counts as -1 rather than as its exit code.
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    const QByteArray& out() const { return out_; }
    const QByteArray& err() const { return err_; }

private:
    QString program_;
    QProcess process_;
    QByteArray out_;
    QByteArray err_;
};

}  // namespace

// init runs before each test function, giving each its own folder, copy of the program and pty.
class MonitorCommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void printsEveryFrameAsItComesUntilCtrlC();
    void endsAfterItsTime();
    void portLostExits1();
    void portThatCannotBeOpenedExits2();
    void aSiteNamesThePanelAndRow();
    void unusableSiteExits65_data();
    void unusableSiteExits65();
    void badOptionExits64_data();
    void badOptionExits64();

private:
    // True only when the pty is open and placed as ports/COM9.
    bool publishPty();

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<PtyPair> pty_;
    QString program_;
};

// A fresh temporary folder with an empty ports/ subfolder.
void MonitorCommandLineTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("ports")));
    program_ = dir_->filePath(QStringLiteral("panel-config"));
    // PANEL_CONFIG_PATH is a compile-time path to the built program; the copy makes the program's
    // own folder this temporary one.
    QVERIFY(QFile::copy(QStringLiteral(PANEL_CONFIG_PATH), program_));
    // Made before use; tests that never call publishPty have no port in ports/.
    pty_ = std::make_unique<PtyPair>();
}

bool MonitorCommandLineTest::publishPty() {
    return pty_->isOpen() &&
           pty_->publishAs(dir_->filePath(QStringLiteral("ports/COM9")).toStdString());
}

void MonitorCommandLineTest::printsEveryFrameAsItComesUntilCtrlC() {
    QVERIFY(publishPty());
    Monitor m(program_);
    m.start({"--monitor", "9"});
    // Each frame once the one before it is out: silence between them, however slow the machine.
    const QStringList frames = {"01 77 88 03", QStringLiteral("5A ").repeated(28) + "A5",
                                "0A 77 88 07"};
    // Bytes are written only after the program says it listens, so none are lost.
    QVERIFY(m.waitUntilListening());
    // Without --baud the program sets the line to 9600 bit/s.
    QCOMPARE(pty_->lineSpeed(), 9600);
    for (int i = 0; i < frames.size(); ++i) {
        QVERIFY(pty_->writeMaster(hexBytes(frames[i])));
        // Each frame is written only after the line for the one before it is out.
        QVERIFY2(m.waitForLines(i + 1), m.out().constData());
    }
    // Ctrl+C ends the monitor with exit code 0.
    m.signal(SIGINT);
    QCOMPARE(m.exitCode(), 0);
    QCOMPARE(m.err(), "panel-config: monitoring port 9 (" + dir_->filePath("ports/COM9").toUtf8() +
                          ") at 9600 bit/s until Ctrl+C\n");
    // Each line: time, tab, gap, tab, 收, tab, bytes, tab, meaning. The first line's gap is empty,
    // hence two tabs in a row; later gaps look like 12.3.
    const QString time = QStringLiteral("\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\t");
    const QString gap = QStringLiteral("\\d+\\.\\d\\t");
    // The 29-byte second frame has no meaning, so its line ends in a bare tab.
    const QRegularExpression lines("^" + time + "\\t收\\t01 77 88 03\\t面板 01 固定AB码\\n" + time +
                                   gap + "收\\t" + frames[1] + "\\t\\n" + time + gap +
                                   "收\\t0A 77 88 07\\t面板 0A 未知模式 07\\n$");
    QVERIFY2(lines.match(QString::fromUtf8(m.out())).hasMatch(), m.out().constData());
}

void MonitorCommandLineTest::endsAfterItsTime() {
    QVERIFY(publishPty());
    Monitor m(program_);
    // --for 0.5 ends the run alone, with no signal.
    m.start({"--monitor", "9", "--for", "0.5"});
    QCOMPARE(m.exitCode(), 0);
    // Nothing was written to the pty, so there are no lines.
    QCOMPARE(m.out(), QByteArray());
    QVERIFY2(m.err().endsWith(") at 9600 bit/s for 0.5 s\n"), m.err().constData());
}

void MonitorCommandLineTest::portLostExits1() {
    QVERIFY(publishPty());
    Monitor m(program_);
    // --baud 115200 must reach the pty's line speed.
    m.start({"--monitor", "9", "--baud", "115200"});
    QVERIFY(m.waitUntilListening());
    QCOMPARE(pty_->lineSpeed(), 115200);
    QVERIFY(pty_->writeMaster(hexBytes("01 77 88 00")));
    QVERIFY(m.waitForLines(1));
    // Closing the master side takes the port away: exit code 1, after the one line already
    // printed.
    pty_->closeMaster();
    QCOMPARE(m.exitCode(), 1);
    QVERIFY2(m.err().endsWith("until Ctrl+C\npanel-config: port 9 was lost\n"),
             m.err().constData());
    QCOMPARE(m.out().count('\n'), 1);
}

void MonitorCommandLineTest::portThatCannotBeOpenedExits2() {
    // publishPty is not called and port 8 is asked for, so there is no port to open: exit code 2.
    Monitor m(program_);
    m.start({"--monitor", "8"});
    QCOMPARE(m.exitCode(), 2);
    QCOMPARE(m.out(), QByteArray());
    QVERIFY2(m.err().startsWith("panel-config: cannot open port 8: "), m.err().constData());
}

void MonitorCommandLineTest::aSiteNamesThePanelAndRow() {
    // Two panels whose rows both hold A1 B2 C3, the second named with a tab.
    QVERIFY(publishPty());
    // A tab in a name must not make a sixth column.
    const QString site = writeSiteFile(
        dir_->path(), siteFile({QStringLiteral("3层 302 门口"), QStringLiteral("走廊\t东")},
                               QStringLiteral("A1 B2 C3")));
    // writeSiteFile gives an empty path when it cannot write the file.
    QVERIFY(!site.isEmpty());
    Monitor m(program_);
    m.start({"--monitor", "9", "--site", site});
    QVERIFY(m.waitUntilListening());
    const QStringList frames = {"A1 B2 C3", "05 77 88 03", "A1 B2"};
    for (int i = 0; i < frames.size(); ++i) {
        QVERIFY(pty_->writeMaster(hexBytes(frames[i])));
        QVERIFY2(m.waitForLines(i + 1), m.out().constData());
    }
    m.signal(SIGINT);
    QCOMPARE(m.exitCode(), 0);
    QStringList columns;
    for (const QString& line : QString::fromUtf8(m.out()).split('\n', Qt::SkipEmptyParts))
        columns << line.section('\t', 3);
    // Both panels matching one frame are listed, joined by "；", with the tab in "走廊\t东" written as
    // a space; "A1 B2" alone matches no row.
    QCOMPARE(columns, (QStringList{"A1 B2 C3\t[面板1]「3层 302 门口」 地址05 行07 按键2 单击；"
                                   "[面板2]「走廊 东」 地址06 行07 按键2 单击",
                                   "05 77 88 03\t面板 05 固定AB码", "A1 B2\t"}));
}

// Each row names a site file and text its refusal must contain; an empty reason matches any text.
void MonitorCommandLineTest::unusableSiteExits65_data() {
    QTest::addColumn<QByteArray>("site");  // empty: no such file
    QTest::addColumn<QByteArray>("reason");
    // An empty site means none is written, so the path points to a file that does not exist.
    QTest::newRow("no such file") << QByteArray() << QByteArray();
    QTest::newRow("address not hex")
        << siteFile({QStringLiteral("甲")}, QString(), QStringLiteral("5G"))
        << QByteArray("[面板1] 地址=5G");
    // Two panels both given address 05.
    QTest::newRow("plan cannot be built")
        << siteFile({QStringLiteral("甲"), QStringLiteral("乙")}, QString(), QStringLiteral("05"))
        << QByteArray("the plan cannot be built");
    QTest::newRow("row the write refuses")
        << siteFile({QStringLiteral("甲")}, QStringLiteral("XYZ")) << QByteArray("数据07");
}

void MonitorCommandLineTest::unusableSiteExits65() {
    QFETCH(QByteArray, site);
    QFETCH(QByteArray, reason);
    // Only the empty case skips writing a file.
    const QString path = site.isEmpty() ? dir_->filePath(QStringLiteral("none.mbsite"))
                                        : writeSiteFile(dir_->path(), site);
    QVERIFY(!path.isEmpty());
    // The site is refused before the port is asked for: no port 9 here.
    Monitor m(program_);
    m.start({"--monitor", "9", "--site", path});
    // Exit code 65, and the message starts with the program's prefix and the site's path.
    QCOMPARE(m.exitCode(), 65);
    QCOMPARE(m.out(), QByteArray());
    QVERIFY2(m.err().startsWith("panel-config: " + path.toUtf8() + ": "), m.err().constData());
    QVERIFY2(m.err().contains(reason), m.err().constData());
}

// Each row gives the arguments and the message text expected before the usage.
void MonitorCommandLineTest::badOptionExits64_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("no port") << QStringList{"--monitor"} << QByteArray("--monitor needs a value");
    QTest::newRow("rate not offered")
        << QStringList{"--monitor", "9", "--baud", "4800"}
        << QByteArray("--baud takes 9600, 19200, 38400 or 115200, not \"4800\"");
    QTest::newRow("no time") << QStringList{"--monitor", "9", "--for", "0"}
                             << QByteArray("--for takes a number of seconds above 0, not \"0\"");
    QTest::newRow("with the scan") << QStringList{"--monitor", "9", "--scan", "9"}
                                   << QByteArray("--scan and --monitor do not go together");
}

void MonitorCommandLineTest::badOptionExits64() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, reason);
    Monitor m(program_);
    m.start(args);
    QCOMPARE(m.exitCode(), 64);
    QCOMPARE(m.out(), QByteArray());
    // Exit code 64; the reason is followed by a blank line and then the usage text.
    QVERIFY2(m.err().startsWith("panel-config: " + reason + "\n\nUsage: "), m.err().constData());
}

// Test entry point for the class above.
WIDGET_TEST_MAIN(MonitorCommandLineTest)
#include "tst_monitor_command_line.moc"
