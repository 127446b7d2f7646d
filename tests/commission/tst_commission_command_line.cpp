// panel-config --commission as a script runs it, against panel-sim on a
// pseudo-terminal: the exit code of every ending, the steps on standard error
// and the record saved into the site file.

#include <QTest>

#include "GbkCodec.h"
#include "SiteFile.h"
#include "SiteRun.h"
#include "SiteTestText.h"
#include "TestMain.h"

namespace {

// Panel 302 at 05, 固定AB码, rows 1 and 2 with data; a second panel at 09.
QString plannedSite() {
    // The text uses \r\n line ends. The learning lines sit between panel 1's settings and the
    // [面板2] header, so both rows belong to panel 302.
    return QStringLiteral(
               "[现场]\r\n名称=样板楼\r\n[面板1]\r\n名称=302\r\n总线=1号总线\r\n"
               "地址=05\r\n按键模式=固定AB码\r\n多数据间隔=0A\r\n") +
           QString::fromStdString(learningLines({{1, "1122"}, {2, "33"}})) +
           QStringLiteral("[面板2]\r\n名称=303\r\n总线=1号总线\r\n地址=09\r\n");
}

// Panel 302 at 05 with all 48 rows: the write takes seconds.
QString fullSite() {
    std::map<int, std::string> rows;
    // Every one of the 48 rows gets the same data, so the table is as long as a panel takes.
    for (int r = 1; r <= 48; ++r) rows[r] = "A1B2C3D4";
    return QStringLiteral(
               "[现场]\r\n名称=样板楼\r\n[面板1]\r\n名称=302\r\n总线=1号总线\r\n"
               "地址=05\r\n按键模式=固定AB码\r\n") +
           QString::fromStdString(learningLines(rows));
}

// What the saved site file's record of panel 302 says.
QString recorded(const QString& path, const char* key) {
    // Reads the site file back from disk, so the test checks what the run saved rather than what
    // it held in memory.
    const site::SiteRead read = site::readSiteFile(path);
    // Reports a bad or empty file as a marker text, which no expected value equals.
    if (read.problem || read.site.panels.empty()) return QStringLiteral("(unreadable)");
    // The key is written in UTF-8 in the tests and converted to GBK so it can be compared with the
    // names from recordKeys.
    const std::string wanted = Gbk::fromUtf8(key);
    for (const site::RecordKey& k : site::recordKeys()) {
        // Only the first panel is looked at; in both site texts that is panel 302.
        if (k.key == wanted) return Gbk::toQString(read.site.panels[0].record[k.field]);
    }
    // Kept apart from an empty value, so a mistyped key cannot pass as an empty field.
    return QStringLiteral("(no such key)");
}

// Port 9 is used for every run that talks to panel-sim; portThatCannotBeOpenedExits2 uses port 8
// and expects it not to open.
const QStringList kCommission{"--commission", "9", "--panel", "302", "--reply-window", "100"};

}  // namespace

class CommissionCommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void endingsAndTheirExitCodes_data();
    void endingsAndTheirExitCodes();
    void unusableSiteOrNameExits65_data();
    void unusableSiteOrNameExits65();
    void withoutPanelExits64();
    void portThatCannotBeOpenedExits2();
    void portLostExits1();

private:
    // A new folder for each test function: init creates it and cleanup destroys it, so no site
    // file or simulator outlives its test.
    std::unique_ptr<SiteRunFolder> folder_;
};

void CommissionCommandLineTest::init() {
    folder_ = std::make_unique<SiteRunFolder>();
    // A failure here fails the test function that is about to run.
    QVERIFY(folder_->ready());
}

void CommissionCommandLineTest::cleanup() { folder_.reset(); }

void CommissionCommandLineTest::endingsAndTheirExitCodes_data() {
    // Arguments for panel-sim, which set up the panels on the bus for that row.
    QTest::addColumn<QStringList>("bus");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("readBackAddress");
    // Text that standard error must contain for that ending.
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("a fresh panel alone") << QStringList{"--fresh", "1"} << 0 << "完成"
                                         << "05" << QByteArray("设置地址 05");
    QTest::newRow("the panel at its address beside another")
        << QStringList{"--address", "05,09", "--mode", "03"} << 0 << "完成"
        << "05" << QByteArray("按已在总线上的面板调试");
    // The panel answers naming 06, so the read back differs. That gives exit 3, with 06 recorded
    // as the read-back address.
    QTest::newRow("a panel whose answer names another address")
        << QStringList{"--address", "07", "--answers-as", "07=06"} << 3 << "回读不符"
        << "06" << QByteArray("回读地址 06");
    // Both refusals end with exit 4 and leave the read-back address empty.
    QTest::newRow("two panels, none at 05") << QStringList{"--address", "01,02"} << 4 << "拒绝"
                                            << "" << QByteArray("总线上不止一个面板应答");
    QTest::newRow("nobody answers")
        << QStringList{"--address", "01", "--silent", "01"} << 4 << "拒绝"
        << "" << QByteArray("没有面板应答");
}

void CommissionCommandLineTest::endingsAndTheirExitCodes() {
    QFETCH(QStringList, bus);
    QFETCH(int, exitCode);
    QFETCH(QString, result);
    QFETCH(QString, readBackAddress);
    QFETCH(QByteArray, said);
    // Each row writes its own site file, so the record read back comes from that row's run alone.
    const QString path = folder_->writeSite("site.mbsite", plannedSite());
    QVERIFY(folder_->startSim(bus));
    const ProgramRun r = folder_->run(QStringList{"--site", path} + kCommission);
    QVERIFY2(r.exitCode == exitCode, r.err.constData());
    // Nothing goes to standard output; the steps go to standard error only, each prefixed with
    // "panel-config: ".
    QCOMPARE(r.out, QByteArray());
    // Every ending begins by asking the planned address 05.
    QVERIFY2(r.err.contains("panel-config: 询问计划地址 05\n"), r.err.constData());
    QVERIFY2(r.err.contains(said), r.err.constData());
    QCOMPARE(recorded(path, "调试结果"), result);
    QCOMPARE(recorded(path, "回读地址"), readBackAddress);
    // Each ending in the table leaves a 调试时间 in the record, refusals included.
    QVERIFY(!recorded(path, "调试时间").isEmpty());
}

void CommissionCommandLineTest::unusableSiteOrNameExits65_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QByteArray>("reason");
    // Exit 65 covers a panel name that matches no panel or several, a plan that cannot be built,
    // and a panel without an address.
    QTest::newRow("no panel of that name")
        << plannedSite() << "304" << QByteArray("no panel of the site");
    QTest::newRow("two panels of that name")
        << plannedSite() + QStringLiteral("[面板3]\r\n名称=302\r\n总线=1号总线\r\n地址=0A\r\n")
        << "302" << QByteArray("more than one panel");
    // The third panel is put at 05 on 1号总线, the same bus and address as 302.
    QTest::newRow("a plan that cannot be built")
        << plannedSite() + QStringLiteral("[面板3]\r\n名称=304\r\n总线=1号总线\r\n地址=05\r\n")
        << "302" << QByteArray("the plan cannot be built");
    QTest::newRow("no planned address")
        << QStringLiteral("[现场]\r\n名称=x\r\n[面板1]\r\n名称=302\r\n") << "302"
        << QByteArray("no planned address");
}

void CommissionCommandLineTest::unusableSiteOrNameExits65() {
    QFETCH(QString, text);
    QFETCH(QString, panel);
    QFETCH(QByteArray, reason);
    const QString path = folder_->writeSite("site.mbsite", text);
    const QByteArray before = folder_->bytesOf("site.mbsite");
    // No simulator is started and there is no --reply-window: these runs end before they talk to a
    // bus.
    const ProgramRun r = folder_->run({"--site", path, "--commission", "9", "--panel", panel});
    QCOMPARE(r.exitCode, 65);
    QVERIFY2(r.err.contains(reason), r.err.constData());
    QCOMPARE(folder_->bytesOf("site.mbsite"), before);
}

void CommissionCommandLineTest::withoutPanelExits64() {
    const QString path = folder_->writeSite("site.mbsite", plannedSite());
    const ProgramRun r = folder_->run({"--site", path, "--commission", "9"});
    // A missing --panel is a usage error, exit 64, and standard error begins with the reason.
    QCOMPARE(r.exitCode, 64);
    QVERIFY2(r.err.startsWith("panel-config: --commission needs --panel"), r.err.constData());
}

void CommissionCommandLineTest::portThatCannotBeOpenedExits2() {
    const QString path = folder_->writeSite("site.mbsite", plannedSite());
    const QByteArray before = folder_->bytesOf("site.mbsite");
    // Port 8 is used instead of the port in kCommission, and it must fail to open.
    const ProgramRun r = folder_->run({"--site", path, "--commission", "8", "--panel", "302"});
    // Exit 2 with the site file left as it was.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith("panel-config: cannot open port 8: "), r.err.constData());
    QCOMPARE(folder_->bytesOf("site.mbsite"), before);
}

// The adapter is pulled during the table: the record says the pass failed
// there, and no write time.
void CommissionCommandLineTest::portLostExits1() {
    // The full table of 48 rows keeps the write going long enough for the port to be lost in the
    // middle of it.
    const QString path = folder_->writeSite("site.mbsite", fullSite());
    QVERIFY(folder_->startSim({"--address", "05", "--mode", "03"}));
    bool pulled = false;
    // The function passed to run is called while the program is running; it waits for the
    // simulator's fourth frame and then stops the simulator.
    const ProgramRun r = folder_->run(QStringList{"--site", path} + kCommission, [&] {
        // Enter, read, begin, the first entry: the write is under way.
        pulled = folder_->waitForSimFrames(4);
        folder_->stopSim();
    });
    // Shows that the stop came after four frames. If it had come before, the failure would not be
    // the one under test.
    QVERIFY(pulled);
    QVERIFY2(r.exitCode == 1, r.err.constData());
    QCOMPARE(recorded(path, "调试结果"), QStringLiteral("串口发送失败"));
    // The write never finished, so no write time is recorded.
    QCOMPARE(recorded(path, "写入时间"), QString());
    QVERIFY(recorded(path, "失败步骤").startsWith(QStringLiteral("写入学习表")));
}

WIDGET_TEST_MAIN(CommissionCommandLineTest)
#include "tst_commission_command_line.moc"
