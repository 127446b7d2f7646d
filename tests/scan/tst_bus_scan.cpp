// The scan over a real pty against the virtual panel bus, headless as the
// command line runs it.

#include <QSignalSpy>
#include <QTest>

#include "FrameCatalogue.h"
#include "ScanRig.h"
#include "TestMain.h"

using protocol::BusScan::AddressResult;
using protocol::BusScan::Verdict;

Q_DECLARE_METATYPE(Verdict)

namespace {

// Ten times what the longest scan here takes on an idle machine (127
// addresses, about 18 s): only a scan that hangs runs into it.
constexpr std::chrono::seconds kScanDeadline{200};
// What these tests check does not hang on the reply window, while a virtual
// bus on a machine shared by several builds has been seen to answer 90 ms
// late: a window that covers that keeps the verdicts exact. bench/scan
// measures the tool's own window.
constexpr std::chrono::milliseconds kRoomyWindow{100};

const char kExitAll[] = "FD 66 66 66 66 AA AA BB CF";
const char kRead[] = "FD 66 66 66 66 DD DD DD CF";

std::vector<AddressResult> answered(const std::vector<AddressResult>& results) {
    std::vector<AddressResult> out;
    for (const auto& r : results) {
        if (r.verdict != Verdict::Silent) out.push_back(r);
    }
    return out;
}

// Queues a call onto the test's thread from the bus thread, once the bus has
// received the frame.
void onFrame(sim::PanelBus& bus, const std::string& spacedHex, QObject* context,
             std::function<void()> action) {
    bus.setLogSink([=, done = std::make_shared<bool>(false)](const std::string& line) {
        if (*done || line.rfind("received " + spacedHex + ":", 0) != 0) return;
        *done = true;
        QMetaObject::invokeMethod(context, action, Qt::QueuedConnection);
    });
}

}  // namespace

class BusScanTest : public QObject {
    Q_OBJECT

private slots:
    void exampleBusClassifiesExactly();
    void framesOfOneFoundAndOneSilentAddress();
    void stopFinishesTheCurrentAddressOnly();
    void pulledPortEndsTheScan();
};

void BusScanTest::exampleBusClassifiesExactly() {
    ScanRig rig({panelAt(0x01, 0x03), panelAt(0x05, 0x01), panelAt(0x05, 0x02), panelAt(0x7F, 0x05),
                 panelAt(0x20, 0x00, true)});
    QVERIFY(rig.ready());
    QSignalSpy done(&rig.scan(), &scan::BusScanCommand::addressDone);
    rig.start({0x01, 0x7F}, kRoomyWindow);
    QCOMPARE(rig.waitForEnd(kScanDeadline), std::optional(command::Outcome::Completed));

    const auto results = rig.scan().results();
    QCOMPARE(results.size(), std::size_t{0x7F});
    QCOMPARE(done.size(), 0x7F);
    QCOMPARE(done.last().at(1).toInt(), 0x7F);
    QCOMPARE(done.last().at(2).toInt(), 0x7F);
    const auto heard = answered(results);
    QCOMPARE(heard.size(), std::size_t{3});
    QCOMPARE(int(heard[0].address), 0x01);
    QCOMPARE(heard[0].verdict, Verdict::Found);
    QCOMPARE(int(heard[0].keyModeCode), 0x03);
    QCOMPARE(int(heard[1].address), 0x05);
    QCOMPARE(heard[1].verdict, Verdict::Conflict);
    QCOMPARE(int(heard[2].address), 0x7F);
    QCOMPARE(heard[2].verdict, Verdict::Found);
    QCOMPARE(int(heard[2].keyModeCode), 0x05);
    QCOMPARE(results[0x20 - 1].verdict, Verdict::Silent);
    // Every panel was let out of configuration state again, the silent one by
    // the scan's closing exit for 00.
    const auto noneInConfigurationState = [&rig] {
        for (const auto& panel : rig.bus().panels()) {
            if (panel.configState) return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(noneInConfigurationState(), 5000);
    QCOMPARE(rig.frames().last(), kExitAll);
}

void BusScanTest::framesOfOneFoundAndOneSilentAddress() {
    ScanRig rig({panelAt(0x01)});
    QVERIFY(rig.ready());
    rig.start({0x01, 0x02}, kRoomyWindow);
    QCOMPARE(rig.waitForEnd(kScanDeadline), std::optional(command::Outcome::Completed));
    QVERIFY(rig.bus().waitForFrames(7, std::chrono::seconds(5)));
    QCOMPARE(rig.frames(), (QStringList{kExitAll, "FD 66 66 66 66 AA AA AA CF 01", kRead,
                                        "FD 66 66 66 66 AA AA BB CF 01",
                                        "FD 66 66 66 66 AA AA AA CF 02", kRead, kExitAll}));
}

void BusScanTest::stopFinishesTheCurrentAddressOnly() {
    ScanRig rig({panelAt(0x01), panelAt(0x02), panelAt(0x03)});
    QVERIFY(rig.ready());
    // The stop comes while address 02 is under way.
    onFrame(rig.bus(), "FD 66 66 66 66 AA AA AA CF 02", &rig.scan(),
            [&rig] { rig.scan().requestStop(); });
    rig.start({0x01, 0x10}, kRoomyWindow);
    QCOMPARE(rig.waitForEnd(kScanDeadline), std::optional(command::Outcome::Completed));
    QVERIFY(rig.scan().stopRequested());
    QCOMPARE(rig.scan().results().size(), std::size_t{2});
    QVERIFY(!rig.runner().isBusy());
    // The bus records a frame once it has seen 3 ms of silence after it.
    QVERIFY(rig.bus().waitForFrames(8, std::chrono::seconds(2)));
    QVERIFY(!rig.bus().waitForFrames(9, std::chrono::milliseconds(200)));
    QCOMPARE(rig.frames(),
             (QStringList{kExitAll, "FD 66 66 66 66 AA AA AA CF 01", kRead,
                          "FD 66 66 66 66 AA AA BB CF 01", "FD 66 66 66 66 AA AA AA CF 02", kRead,
                          "FD 66 66 66 66 AA AA BB CF 02", kExitAll}));
}

void BusScanTest::pulledPortEndsTheScan() {
    ScanRig rig({panelAt(0x01), panelAt(0x02)});
    QVERIFY(rig.ready());
    onFrame(rig.bus(), "FD 66 66 66 66 AA AA AA CF 03", &rig.scan(), [&rig] { rig.bus().stop(); });
    rig.start({0x01, 0xFE});
    QCOMPARE(rig.waitForEnd(std::chrono::seconds(20)), std::optional(command::Outcome::SendFailed));
    QVERIFY(!rig.runner().isBusy());
    const auto results = rig.scan().results();
    QVERIFY2(results.size() >= 2 && results.size() <= 3, QByteArray::number(int(results.size())));
    QCOMPARE(results[0].verdict, Verdict::Found);
    QCOMPARE(results[1].verdict, Verdict::Found);
}

WIDGET_TEST_MAIN(BusScanTest)
#include "tst_bus_scan.moc"
