// panel-config --site as a script runs it, against panel-sim --site on a
// pseudo-terminal: every result of a check on the wire, the CSV's bytes, the
// records saved into the site file, the exit codes, and the reports.

#include <QTest>

#include "GbkCodec.h"
#include "SiteFile.h"
#include "SiteRun.h"
#include "TestMain.h"

namespace {

// A panel's section in UTF-8; the learning keys are left out (not planned).
QString panelSection(int n, const QString& name, const QString& bus, const QString& address,
                     const QString& mode = QStringLiteral("固定AB码")) {
    // Builds one panel section in UTF-8 with no learning keys; the key mode is 固定AB码 unless
    // another is given, and n numbers the section as [面板n].
    return QStringLiteral("[面板%1]\r\n名称=%2\r\n总线=%3\r\n地址=%4\r\n按键模式=%5\r\n")
        .arg(QString::number(n), name, bus, address, mode);
}

const QString kBus1 = QStringLiteral("1号总线");

// Six panels of bus 1 and one of bus 2, at 07 like one of bus 1's.
QString everyResultSite() {
    // Panels 1 to 6 are on kBus1 at 01 to 06; panel 7 shares address 07's range only on another
    // bus, so a --bus kBus1 check must leave it out.
    return QStringLiteral("[现场]\r\n名称=样板楼\r\n") + panelSection(1, "门口", kBus1, "01") +
           panelSection(2, "走廊", kBus1, "02") + panelSection(3, "大堂", kBus1, "03") +
           panelSection(4, "会议室", kBus1, "04") + panelSection(5, "302", kBus1, "05") +
           panelSection(6, "303", kBus1, "06") +
           panelSection(7, "车库", QStringLiteral("2号总线"), "07");
}

}  // namespace

class SiteCommandLineTest : public QObject {
    Q_OBJECT

private slots:
    // Each test gets a fresh folder, so no port link, log or site file carries over from the test
    // before.
    void init();
    void cleanup();
    void checkShowsEveryResultAndKeepsTheRecords();
    void aSiteAsPlannedExits0();
    void unusableSiteFilesExit65_data();
    void unusableSiteFilesExit65();
    void aBusTheSiteDoesNotHaveExits64();
    void portThatCannotBeOpenedExits2();
    void portLostDuringTheCheckExits1();
    void reportsAsHtmlAndCsv();
    void reportThatCannotBeWrittenExits73();

private:
    std::unique_ptr<SiteRunFolder> folder_;
};

void SiteCommandLineTest::init() {
    folder_ = std::make_unique<SiteRunFolder>();
    QVERIFY(folder_->ready());
}

// Dropping the folder runs its destructor, which stops any simulator the test started.
void SiteCommandLineTest::cleanup() { folder_.reset(); }

void SiteCommandLineTest::checkShowsEveryResultAndKeepsTheRecords() {
    const QString site = folder_->writeSite("site.mbsite", everyResultSite());
    // 02 never answers, 03 answers 40 ms late, 04 runs another mode, 05 names
    // 15 in its answer, a second panel shares 06, and nobody planned 0A.
    QVERIFY(folder_->startSim({"--site", site, "--bus", kBus1, "--silent", "02", "--late", "03",
                               "--late-by", "40", "--other-mode", "04=02", "--answers-as", "05=15",
                               "--extra", "06,0A=01"}));
    const ProgramRun r = folder_->run(
        {"--site", site, "--check", "9", "--bus", kBus1, "--from", "01", "--to", "10"});
    // The test expects 3 when the check ran to its end but found panels not as planned.
    QCOMPARE(r.exitCode, 3);
    QCOMPARE(r.err, QByteArray());
    // Rows follow the file's panel order, with the unplanned 0A last and its name and planned mode
    // empty. 车库 is absent because --bus limits the check to kBus1. The results without an answer
    // leave the bus mode empty.
    QCOMPARE(r.out, QByteArray("名称,总线,地址,计划模式,结果,总线模式\r\n"
                               "门口,1号总线,01,固定AB码,正常,固定AB码\r\n"
                               "走廊,1号总线,02,固定AB码,未应答,\r\n"
                               "大堂,1号总线,03,固定AB码,正常,固定AB码\r\n"
                               "会议室,1号总线,04,固定AB码,模式不符,固定A码\r\n"
                               "302,1号总线,05,固定AB码,地址不符,固定AB码\r\n"
                               "303,1号总线,06,固定AB码,地址冲突,\r\n"
                               ",1号总线,0A,,计划外,自定义AB码\r\n"));

    const site::SiteRead saved = site::readSiteFile(site);
    QVERIFY(!saved.problem);
    QCOMPARE(saved.site.panels.size(), std::size_t{7});
    // Reads one record field of a saved panel back from GBK, so it can be compared with QString
    // literals.
    const auto record = [&](std::size_t panel, site::RecordField field) {
        return Gbk::toQString(saved.site.panels[panel].record[field]);
    };
    // results[i] belongs to panels 0 to 5, that is, addresses 01 to 06 in order.
    const QStringList results{"正常", "未应答", "正常", "模式不符", "地址不符", "地址冲突"};
    for (std::size_t i = 0; i < 6; ++i) {
        QCOMPARE(record(i, site::RecordField::CheckResult), results[static_cast<int>(i)]);
        QVERIFY(!record(i, site::RecordField::CheckedAt).isEmpty());
    }
    // Index 3 is 会议室 at 04, whose record keeps the mode the bus reported.
    QCOMPARE(record(3, site::RecordField::CheckMode), QStringLiteral("固定A码"));
    // Index 4 is 302 at 05; its record keeps 15, the address the simulator answered with.
    QCOMPARE(record(4, site::RecordField::CheckAddress), QStringLiteral("15"));
    // The other bus's panel was not checked.
    QCOMPARE(record(6, site::RecordField::CheckResult), QString());
    QCOMPARE(Gbk::toQString(saved.site.name), QStringLiteral("样板楼"));
}

void SiteCommandLineTest::aSiteAsPlannedExits0() {
    // 丙 has neither bus nor address; the other two have an empty bus, which matches a simulator
    // started without --bus.
    const QString site = folder_->writeSite(
        "site.mbsite", QStringLiteral("[现场]\r\n名称=小楼\r\n") + panelSection(1, "甲", "", "01") +
                           panelSection(2, "乙", "", "02", QStringLiteral("单双击模式")) +
                           QStringLiteral("[面板3]\r\n名称=丙\r\n"));
    QVERIFY(folder_->startSim({"--site", site}));
    // Without --from, only --to 04 bounds the scan.
    const ProgramRun r = folder_->run({"--site", site, "--check", "9", "--to", "04"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());
    // A panel without a planned address is listed, and nothing is checked of it.
    QCOMPARE(r.out, QByteArray("名称,总线,地址,计划模式,结果,总线模式\r\n"
                               "甲,,01,固定AB码,正常,固定AB码\r\n"
                               "乙,,02,单双击模式,正常,单双击模式\r\n"
                               "丙,,,,,\r\n"));
}

void SiteCommandLineTest::unusableSiteFilesExit65_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("reason");
    // Each row pairs a site text with the exact reason panel-config must print after the file's
    // path.
    QTest::newRow("address") << QStringLiteral("[现场]\r\n[面板1]\r\n地址=5G\r\n")
                             << QByteArray(": [面板1] 地址=5G：应为两位十六进制数，01 到 FE\n");
    QTest::newRow("not a site") << QStringLiteral("[串口配置]\r\n端口号=1\r\n")
                                << QByteArray(
                                       ": [现场]：文件中没有这一段，也没有 [面板1] 等面板段："
                                       "不是现场文件\n");
    QTest::newRow("plan")
        << QStringLiteral("[现场]\r\n") + panelSection(1, "甲", "A", "05") +
               panelSection(2, "乙", "A", "05") +
               QStringLiteral("[面板3]\r\n地址=00\r\n数据02=XY\r\n按键框02=1\r\n")
        << QByteArray(
               ": the plan cannot be built:\n"
               "  [面板2]「乙」 地址：与 [面板1]「甲」 同在总线「A」上，地址都是 05\n"
               "  [面板3]「」 地址：地址 00 不在 01 到 FE 之间\n"
               "  [面板3]「」 数据02：请检查输入的数据是否为十六进制 XY\n");
}

void SiteCommandLineTest::unusableSiteFilesExit65() {
    QFETCH(QString, text);
    QFETCH(QByteArray, reason);
    const QString site = folder_->writeSite("bad.mbsite", text);
    const QByteArray before = folder_->bytesOf("bad.mbsite");
    // Both --check and --report must refuse with 65 before anything else. No simulator runs, so
    // --check 9 shows that the file is judged before the port is opened.
    for (const QStringList& args :
         {QStringList{"--site", site, "--check", "9"},
          QStringList{"--site", site, "--report", folder_->path("r.html")}}) {
        const ProgramRun r = folder_->run(args);
        QCOMPARE(r.exitCode, 65);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err, "panel-config: " + site.toUtf8() + reason);
    }
    // A refused file is left byte for byte as it was, and no report file is created.
    QCOMPARE(folder_->bytesOf("bad.mbsite"), before);
    QVERIFY(!QFile::exists(folder_->path("r.html")));
    // A path that does not exist is refused with 65 as well, with its own reason.
    const ProgramRun missing = folder_->run({"--site", folder_->path("none"), "--check", "9"});
    QCOMPARE(missing.exitCode, 65);
    QCOMPARE(missing.err, "panel-config: " + folder_->path("none").toUtf8() + ": 文件不存在\n");
}

void SiteCommandLineTest::aBusTheSiteDoesNotHaveExits64() {
    const QString site = folder_->writeSite("site.mbsite", everyResultSite());
    const ProgramRun r = folder_->run({"--site", site, "--check", "9", "--bus", "3号总线"});
    QCOMPARE(r.exitCode, 64);
    // The message lists the buses the site does have, as the expected text gives them.
    QCOMPARE(r.err, QByteArray("panel-config: --bus 3号总线 names no bus of the site; its buses: "
                               "1号总线, 2号总线\n"));
}

void SiteCommandLineTest::portThatCannotBeOpenedExits2() {
    const QString site = folder_->writeSite("site.mbsite", everyResultSite());
    const QByteArray before = folder_->bytesOf("site.mbsite");
    // Only ports/COM9 is served, so port 8 cannot be opened; the run must fail with 2 and leave
    // the site file unchanged.
    const ProgramRun r = folder_->run({"--site", site, "--check", "8"});
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.startsWith("panel-config: cannot open port 8: "), r.err.constData());
    QCOMPARE(folder_->bytesOf("site.mbsite"), before);
}

void SiteCommandLineTest::portLostDuringTheCheckExits1() {
    const QString site = folder_->writeSite("site.mbsite", everyResultSite());
    QVERIFY(folder_->startSim({"--site", site}));
    const QByteArray before = folder_->bytesOf("site.mbsite");
    bool pulled = false;
    // whileRunning runs while panel-config is still checking. Once the simulator has logged six
    // frames, it is stopped, which cuts the port under the check.
    const ProgramRun r = folder_->run({"--site", site, "--check", "9"}, [&] {
        pulled = folder_->waitForSimFrames(6);
        folder_->stopSim();
    });
    QVERIFY(pulled);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray());
    // The check broke off after only part of the bus, so nothing goes to stdout and no record is
    // written.
    QCOMPARE(r.err, QByteArray("panel-config: the check broke off: a frame did not go out on "
                               "port 9\n"));
    // Nothing was checked: the records stay as they were.
    QCOMPARE(folder_->bytesOf("site.mbsite"), before);
}

void SiteCommandLineTest::reportsAsHtmlAndCsv() {
    // The site and panel names hold HTML markup, and the bus begins with '=', to test the escaping
    // of both reports.
    const QString site = folder_->writeSite(
        "site.mbsite", QStringLiteral("[现场]\r\n名称=<楼>\r\n") +
                           panelSection(1, "<script>alert(1)</script>", "=1+1", "01") +
                           QStringLiteral("数据01=FD01\r\n按键框01=1\r\n按键状态框01=2\r\n"));
    const ProgramRun html = folder_->run({"--site", site, "--report", folder_->path("r.html")});
    QCOMPARE(html.exitCode, 0);
    QCOMPARE(html.err, QByteArray());
    const QByteArray page = folder_->bytesOf("r.html");
    QVERIFY(page.startsWith("<!DOCTYPE html>"));
    // The HTML report must show the markup as text: escaped entities appear, and no raw <script
    // tag does.
    QVERIFY(page.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    QVERIFY(!page.contains("<script"));
    QVERIFY(page.contains("<h1>现场：&lt;楼&gt;</h1>"));
    QVERIFY(page.contains("<td class=\"data\">FD01</td>"));

    const ProgramRun csv = folder_->run({"--site", site, "--report", folder_->path("r.csv")});
    QCOMPARE(csv.exitCode, 0);
    const QByteArray lines = folder_->bytesOf("r.csv");
    // The CSV report begins with the UTF-8 byte order mark, then its header row.
    QVERIFY(lines.startsWith("\xEF\xBB\xBF名称,总线,地址,按键模式,"));
    // The name stays as it is in the CSV, but a cell starting with '=' gets a leading quote, so a
    // spreadsheet does not read it as a formula.
    QVERIFY(lines.contains("\r\n<script>alert(1)</script>,'=1+1,01,固定AB码,,,,,1,"));
}

void SiteCommandLineTest::reportThatCannotBeWrittenExits73() {
    const QString site = folder_->writeSite("site.mbsite", everyResultSite());
    // The report's folder does not exist, so writing it must fail with 73 and an error naming the
    // path.
    const QString report = folder_->path("no folder/r.csv");
    const ProgramRun r = folder_->run({"--site", site, "--report", report});
    QCOMPARE(r.exitCode, 73);
    QVERIFY2(r.err.startsWith("panel-config: cannot write the report " + report.toUtf8()),
             r.err.constData());
}

WIDGET_TEST_MAIN(SiteCommandLineTest)
#include "tst_site_command_line.moc"
