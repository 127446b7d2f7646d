// The commissioning pass over a real pseudo-terminal against the virtual panel
// bus: one table per path (a new panel, a live panel, refused on a shared bus,
// a read back that differs, a stop), each with the exact frames on the wire,
// the panels' state afterwards and the record the pass leaves.

#include <QSignalSpy>
#include <QTest>

#include "CommissionCommand.h"
#include "GbkCodec.h"
#include "Record.h"
#include "ScanRig.h"
#include "TestMain.h"

using commission::Ending;

// Lets a vector of panel states serve as a QTest data column in refusedOnASharedBus_data.
Q_DECLARE_METATYPE(std::vector<sim::PanelState>)
using site::RecordField;

namespace {

// The frames, written out from the panels' frame table.
const QString kEnter05 = QStringLiteral("FD 66 66 66 66 AA AA AA CF 05");
const QString kExit05 = QStringLiteral("FD 66 66 66 66 AA AA BB CF 05");
const QString kEnter00 = QStringLiteral("FD 66 66 66 66 AA AA AA CF");
const QString kExit00 = QStringLiteral("FD 66 66 66 66 AA AA BB CF");
const QString kRead = QStringLiteral("FD 66 66 66 66 DD DD DD CF");
const QString kSetAddress05 = QStringLiteral("FD 66 66 66 88 DD FF 05 CF");
const QString kSetModeFixedAB = QStringLiteral("FD 66 66 66 66 66 88 AB CF");
const QString kThreeKeys = QStringLiteral("FD 66 66 66 88 DD BB 01 CF");
const QString kInterval0A = QStringLiteral("FD 66 66 66 88 DD CC 0A CF");
const QString kDoubleClick50 = QStringLiteral("FD 66 66 66 88 DD EE 50 CF");
const QString kBegin = QStringLiteral("FD 66 66 66 66 AA AB A1 CF");
const QString kEnd = QStringLiteral("FD 66 66 66 66 AA AB B1 CF");
const QString kRow1 = QStringLiteral("FD CF 01 12 11 22");
const QString kRow2 = QStringLiteral("FD CF 02 23 33");
const QString kRate19200 = QStringLiteral("FD 66 66 66 66 19 20 00 CF");

// The three settings frames in the order the pass sends them: key count, interval, double click.
const QStringList kSettings{kThreeKeys, kInterval0A, kDoubleClick50};
// The learning table as sent: begin, row 1, row 2, end.
const QStringList kTable{kBegin, kRow1, kRow2, kEnd};

// The key-mode value of the plan. Panels built with this mode are already in the planned mode; the
// mode-0 rows in livePanel are not.
constexpr int kFixedAB = 3;
// How long waitUntilIdle may wait for one pass to end.
constexpr std::chrono::seconds kDeadline{60};

// The plan: address 05, 固定AB码, three keys, interval 0A, double-click 50,
// row 1 key 1 单击 "1122", row 2 key 2 双击 "33".
site::PlannedPanel planned() {
    site::PlannedPanel p;
    // Record and plan texts are GBK, so the name is converted from the UTF-8 source.
    p.name = Gbk::fromUtf8("3层 302 门口");
    panel::PanelSettings& s = p.config.settings;
    s.address = 0x05;
    s.keyMode = kFixedAB;
    s.keyCount = 3;
    s.dataInterval = 0x0A;
    s.doubleClick = 0x50;
    p.config.rows[0] = {1, 2, "1122"};
    p.config.rows[1] = {2, 3, "33"};
    // These three fields are filled in beforehand so the tests can see what a pass overwrites,
    // keeps or clears. A refusal keeps all three, and a stop clears ReadBackAddress.
    p.record[RecordField::WrittenAt] = "2026-01-01 00:00:00";
    p.record[RecordField::ReadBackAt] = "2026-01-01 00:00:00";
    p.record[RecordField::ReadBackAddress] = "05";
    return p;
}

sim::PanelState fresh() { return sim::makeFreshPanel(); }

// Appends a single frame to a copy of the list, so expected sequences can be written as list +
// kRead without changing the operand.
QStringList operator+(QStringList a, const QString& b) {
    a << b;
    return a;
}

// Everything one pass leaves behind: the frames on the wire, the result, the bus's panels
// afterwards, the updated record, and each line the command said.
struct Pass {
    QStringList frames;
    commission::Result result;
    std::vector<sim::PanelState> panels;
    site::Record record;
    QStringList lines;
};

// Runs the pass for the plan on a bus of these panels; stopAt: the line
// (its beginning) at which the technician clicks 停止.
Pass runPass(std::vector<sim::PanelState> panels, const site::PlannedPanel& plan,
             const QString& stopAt = {}) {
    // The bus starts at kScanBaud.
    ScanRig rig(std::move(panels), kScanBaud);
    Pass pass;
    // If the rig or the pass fails, the Pass comes back empty, and the comparisons in the caller
    // then fail.
    if (!rig.ready()) return pass;
    commission::CommissionCommand command(rig.monitor(), rig.port());
    // Collects each line the command says. When a line begins with stopAt, the stop is requested
    // from inside the signal, at the step that line announces.
    QObject::connect(&command, &commission::CommissionCommand::said, [&](const QString& line) {
        pass.lines << line;
        if (!stopAt.isEmpty() && line.startsWith(stopAt)) command.requestStop();
    });
    rig.runner().start(command.command(plan, rig.baudRate()));
    // A pass that does not go idle before the deadline, or ends without a result, leaves the Pass
    // empty as well.
    if (!waitUntilIdle(rig.runner(), kDeadline) || !command.result()) return pass;
    pass.frames = rig.frames();
    pass.result = *command.result();
    pass.panels = rig.bus().panels();
    // Copies the plan's record, so recordPass changes only the copy and the test can still compare
    // against plan.record.
    pass.record = plan.record;
    // The fixed time string is the one newPanel and livePanel expect in WrittenAt.
    commission::recordPass(pass.record, pass.result, "2026-12-13 09:00:00");
    return pass;
}

// Turns GBK record text into a QString so it can be compared with UTF-8 literals.
QString utf8(const std::string& gbk) { return Gbk::toQString(gbk); }

}  // namespace

class CommissionPassTest : public QObject {
    Q_OBJECT

private slots:
    void newPanel();
    void livePanel_data();
    void livePanel();
    void refusedOnASharedBus_data();
    void refusedOnASharedBus();
    void readBackDiffers();
    void stop_data();
    void stop();
};

void CommissionPassTest::newPanel() {
    site::PlannedPanel plan = planned();
    // The plan asks for a rate other than the scan rate, so the rate frame goes out last, just
    // before the exit.
    plan.config.settings.baudRate = 19200;
    const Pass pass = runPass({fresh()}, plan);
    // The panel is asked at 05 first; that attempt is closed with an exit. Then the pass enters at
    // 00 and reads, sets the address and the mode, writes the settings and the table, reads back,
    // sends the rate and exits at 00.
    QCOMPARE(pass.frames, (QStringList{kEnter05, kRead, kExit05, kEnter00, kRead, kSetAddress05,
                                       kSetModeFixedAB} +
                           kSettings + kTable + kRead + kRate19200 + kExit00));
    QCOMPARE(int(pass.result.ending), int(Ending::AsPlanned));
    QVERIFY(pass.result.newPanel);
    // A new panel always comes with a warning.
    QVERIFY(!pass.result.warning.isEmpty());
    QCOMPARE(pass.panels.size(), std::size_t(1));
    const sim::PanelState& p = pass.panels[0];
    QCOMPARE(p.address, std::uint8_t(0x05));
    QCOMPARE(p.keyMode, std::uint8_t(kFixedAB));
    QCOMPARE(p.keyCount, std::uint8_t(0x01));
    QCOMPARE(p.dataInterval, std::uint8_t(0x0A));
    QCOMPARE(p.doubleClick, std::uint8_t(0x50));
    QVERIFY(p.table[0].has_value() && p.table[1].has_value());
    // The new rate holds after the pass, because the rate frame was the last setting sent.
    QCOMPARE(p.baudRate, 19200);
    QCOMPARE(utf8(pass.record[RecordField::CommissionResult]), QStringLiteral("完成"));
    QCOMPARE(pass.record[RecordField::WrittenAt], std::string("2026-12-13 09:00:00"));
    QCOMPARE(pass.record[RecordField::ReadBackAddress], std::string("05"));
    QCOMPARE(utf8(pass.record[RecordField::ReadBackMode]), QStringLiteral("固定AB码"));
    QCOMPARE(pass.record[RecordField::FailedStep], std::string());
}

void CommissionPassTest::livePanel_data() {
    QTest::addColumn<int>("modeOnTheBus");
    QTest::addColumn<bool>("alone");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("ending");
    // A live panel in the planned mode gets no address or mode frames: only the settings, the
    // table and a read back, all at 05.
    const QStringList live = QStringList{kEnter05, kRead} + kSettings + kTable + kRead + kExit05;
    QTest::newRow("planned mode, another panel on the bus")
        << kFixedAB << false << live << int(Ending::AsPlanned);
    QTest::newRow("another mode, alone on the bus: the mode is set")
        << 0 << true
        << (QStringList{kEnter05, kRead, kEnter00, kRead, kSetModeFixedAB} + kSettings + kTable +
            kRead + kExit00)
        << int(Ending::AsPlanned);
    // With another panel on the bus, the pass leaves through 00 without setting the mode and
    // re-enters at 05. It writes the rest, and the ending is ReadBackDiffers.
    QTest::newRow("another mode, another panel on the bus: reported, not changed")
        << 0 << false
        << (QStringList{kEnter05, kRead, kEnter00, kRead, kExit00, kEnter05} + kSettings + kTable +
            kRead + kExit05)
        << int(Ending::ReadBackDiffers);
}

void CommissionPassTest::livePanel() {
    QFETCH(int, modeOnTheBus);
    QFETCH(bool, alone);
    QFETCH(QStringList, frames);
    QFETCH(int, ending);
    std::vector<sim::PanelState> panels{panelAt(0x05, static_cast<std::uint8_t>(modeOnTheBus))};
    if (!alone) panels.push_back(panelAt(0x07));
    const Pass pass = runPass(panels, planned());
    QCOMPARE(pass.frames, frames);
    QCOMPARE(int(pass.result.ending), ending);
    QVERIFY(!pass.result.newPanel);
    for (const sim::PanelState& p : pass.panels) {
        // No panel is left in configuration state, whatever the row.
        QVERIFY(!p.configState);
        // The other panel keeps its table empty and its settings.
        if (p.address == 0x07) QVERIFY(!p.table[0].has_value());
    }
    QCOMPARE(pass.panels[0].table[0]->data, (sim::Bytes{0x11, 0x22}));
    QCOMPARE(pass.record[RecordField::WrittenAt], std::string("2026-12-13 09:00:00"));
    QCOMPARE(pass.record[RecordField::ReadBackAddress], std::string("05"));
    if (ending == int(Ending::ReadBackDiffers)) {
        // The mode left on the panel, 0, is recorded as 自定义A码, and the failed step says it was not
        // changed.
        QCOMPARE(utf8(pass.record[RecordField::ReadBackMode]), QStringLiteral("自定义A码"));
        QVERIFY(utf8(pass.record[RecordField::FailedStep]).contains(QStringLiteral("未更改")));
    }
}

void CommissionPassTest::refusedOnASharedBus_data() {
    QTest::addColumn<std::vector<sim::PanelState>>("panels");
    QTest::addColumn<QString>("reason");
    // One reason text shared by the three rows that find more than one panel.
    const QString several =
        QStringLiteral("总线上不止一个面板应答：设置地址时总线上只能有这一个面板");
    QTest::newRow("nobody on the bus")
        << std::vector<sim::PanelState>{panelAt(0x01, 0, true)} << QStringLiteral("没有面板应答");
    QTest::newRow("a new panel beside a live one")
        << std::vector<sim::PanelState>{fresh(), panelAt(0x01)} << several;
    QTest::newRow("the planned panel at another address, others on the bus")
        << std::vector<sim::PanelState>{panelAt(0x07), panelAt(0x01)} << several;
    QTest::newRow("two panels at the planned address")
        << std::vector<sim::PanelState>{panelAt(0x05), panelAt(0x05)} << several;
}

void CommissionPassTest::refusedOnASharedBus() {
    QFETCH(std::vector<sim::PanelState>, panels);
    QFETCH(QString, reason);
    // A copy taken before the pass, so the panels can be compared one by one afterwards: a refusal
    // must change nothing on any panel.
    std::vector<sim::PanelState> before = panels;
    for (sim::PanelState& p : before) p.baudRate = kScanBaud;  // the rig runs the line so
    const site::PlannedPanel plan = planned();
    const Pass pass = runPass(panels, plan);
    // Both probes, at 05 and at 00, are closed with an exit, and no setting frame follows.
    QCOMPARE(pass.frames, (QStringList{kEnter05, kRead, kExit05, kEnter00, kRead, kExit00}));
    QCOMPARE(int(pass.result.ending), int(Ending::Refused));
    QCOMPARE(pass.result.reason, reason);
    for (std::size_t i = 0; i < before.size(); ++i) QCOMPARE(pass.panels[i], before[i]);
    // Nothing was set up: the record keeps what it said, and says why.
    QCOMPARE(utf8(pass.record[RecordField::CommissionResult]), QStringLiteral("拒绝"));
    QVERIFY(utf8(pass.record[RecordField::FailedStep]).contains(reason));
    // The earlier write time and read-back address are left as the plan had them.
    QCOMPARE(pass.record[RecordField::WrittenAt], plan.record[RecordField::WrittenAt]);
    QCOMPARE(pass.record[RecordField::ReadBackAddress], std::string("05"));
}

// The panel answers naming another address than its own: the new-panel path
// sets its address, and the read back still names the other one.
void CommissionPassTest::readBackDiffers() {
    sim::PanelState odd = panelAt(0x09, kFixedAB);
    // The panel sits at 09 but answers naming 06.
    odd.replyAddress = 0x06;
    const Pass pass = runPass({odd}, planned());
    // The same frames as the new-panel path without a rate frame, because the plan keeps the scan
    // rate.
    QCOMPARE(pass.frames, (QStringList{kEnter05, kRead, kExit05, kEnter00, kRead, kSetAddress05,
                                       kSetModeFixedAB} +
                           kSettings + kTable + kRead + kExit00));
    QCOMPARE(int(pass.result.ending), int(Ending::ReadBackDiffers));
    // The address was set to 05, but the read back still names 06, and 06 is what is recorded.
    QCOMPARE(pass.panels[0].address, std::uint8_t(0x05));
    QCOMPARE(pass.record[RecordField::ReadBackAddress], std::string("06"));
    QCOMPARE(utf8(pass.record[RecordField::CommissionResult]), QStringLiteral("回读不符"));
    QVERIFY(utf8(pass.record[RecordField::FailedStep]).contains(QStringLiteral("回读地址 06")));
}

void CommissionPassTest::stop_data() {
    QTest::addColumn<QString>("stopAt");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<bool>("tableBegun");
    // Stopping at the interval line still sends the interval frame, then goes straight to the
    // exit; the double-click frame never goes out.
    QTest::newRow("during the settings of a live panel")
        << QStringLiteral("多数据间隔")
        << QStringList{kEnter05, kRead, kThreeKeys, kInterval0A, kExit05} << false;
    // Stopping at the table line sends kBegin and then the exit, without any row.
    QTest::newRow("as the table begins")
        << QStringLiteral("写入学习表")
        << (QStringList{kEnter05, kRead} + kSettings + kBegin + kExit05) << true;
}

void CommissionPassTest::stop() {
    QFETCH(QString, stopAt);
    QFETCH(QStringList, frames);
    QFETCH(bool, tableBegun);
    // A single live panel in the planned mode, so the pass goes down the live path.
    const Pass pass = runPass({panelAt(0x05, kFixedAB)}, planned(), stopAt);
    QCOMPARE(pass.frames, frames);
    QCOMPARE(int(pass.result.ending), int(Ending::Stopped));
    QVERIFY(!pass.panels[0].configState);
    // The open write went with the configuration state: the table stays empty.
    QVERIFY(!pass.panels[0].table[0].has_value());
    QCOMPARE(utf8(pass.record[RecordField::CommissionResult]), QStringLiteral("已停止"));
    QVERIFY(utf8(pass.record[RecordField::FailedStep]).startsWith(stopAt));
    // Settings went out and nothing read them back: the old read back no longer holds.
    QCOMPARE(pass.record[RecordField::ReadBackAddress], std::string());
    // The plan's WrittenAt survives a stop that comes before the table begins, and is cleared once
    // kBegin has gone out.
    QCOMPARE(pass.record[RecordField::WrittenAt].empty(), tableBegun);
}

WIDGET_TEST_MAIN(CommissionPassTest)
#include "tst_commission_pass.moc"
