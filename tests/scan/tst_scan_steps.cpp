// The scan command as data: its steps in order, and what its verdict step puts
// after itself, with received bytes and closed bursts fed in by hand, so the
// moments that a bus makes hard to hit come out the same every time.

#include <QTest>
#include <QTimer>

#include <variant>

#include "BurstMonitor.h"
#include "BusScanCommand.h"
#include "ReplyWindow.h"
#include "SerialPortObject.h"
#include "TestMain.h"

using namespace command;
using protocol::BusScan::Verdict;

namespace {

// What a Call asked of the runner.
class RecordingFlow final : public Flow {
public:
    void insertNext(std::vector<Step> steps) override {
        inserted.insert(inserted.end(), steps.begin(), steps.end());
    }
    void endHere() override { ended = true; }

    std::vector<Step> inserted;
    bool ended = false;
};

QString describe(const Step& step) {
    if (const auto* send = std::get_if<Send>(&step)) {
        return QStringLiteral("send ") + QString::fromStdString(send->hexText);
    }
    if (const auto* wait = std::get_if<Wait>(&step)) {
        return QStringLiteral("wait %1").arg(wait->duration.count());
    }
    if (std::holds_alternative<Ask>(step)) return QStringLiteral("ask");
    if (std::holds_alternative<Call>(step)) return QStringLiteral("call");
    return QStringLiteral("other");
}

QStringList describe(const std::vector<Step>& steps) {
    QStringList out;
    for (const Step& s : steps) out << describe(s);
    return out;
}

void run(Step& step, RecordingFlow& flow) { std::get<Call>(step).run(flow); }

}  // namespace

class ScanStepsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void stepsInOrder();
    void burstStillOpenAtTheWindowsEndIsWaitedFor();
    void babblingBusIsWaitedForThreeTimesAtMost();
    void stopEndsBeforeTheNextAddress();
    void panelLeftInConfigurationStateIsLetOut();
    void busIsHeardOnlyDuringAScan_data();
    void busIsHeardOnlyDuringAScan();
    void replyWindowFollowsTheLineRate_data();
    void replyWindowFollowsTheLineRate();

private:
    // Returns the arrival it gave the read.
    ArrivalTime receive(const QByteArray& bytes);
    // A read that goes on the burst of the read that arrived at `previous`.
    void receiveAfter(const QByteArray& bytes, ArrivalTime previous);

    std::unique_ptr<SerialPortObject> port_;
    std::unique_ptr<BurstMonitor> monitor_;
    std::unique_ptr<scan::BusScanCommand> scan_;
};

void ScanStepsTest::init() {
    port_ = std::make_unique<SerialPortObject>();
    monitor_ = std::make_unique<BurstMonitor>();
    monitor_->listenTo(*port_);
    scan_ = std::make_unique<scan::BusScanCommand>(*monitor_, *port_);
}

// As the port hands a read over; it arrived a burst period ago, so the
// burst can close at once.
ArrivalTime ScanStepsTest::receive(const QByteArray& bytes) {
    const ArrivalTime at = ArrivalClock::now() - BurstMonitor::kBurstPeriod;
    emit port_->received(bytes, at);
    return at;
}

// 2 ms after the read before, however late the test itself gets here.
void ScanStepsTest::receiveAfter(const QByteArray& bytes, ArrivalTime previous) {
    emit port_->received(bytes, previous + std::chrono::milliseconds(2));
}

void ScanStepsTest::stepsInOrder() {
    const Command c = scan_->command({0x1E, 0x1F}, std::chrono::milliseconds(17));
    QCOMPARE(c.name, QStringLiteral("总线扫描"));
    QCOMPARE(describe(c.steps),
             (QStringList{"ask", "call", "send FD66666666AAAABBCF", "call",
                          "send FD66666666AAAAAACF1E", "send FD66666666DDDDDDCF", "wait 17", "call",
                          "call", "send FD66666666AAAAAACF1F", "send FD66666666DDDDDDCF", "wait 17",
                          "call", "call", "send FD66666666AAAABBCF"}));
    QCOMPARE(std::get<Ask>(c.steps[0]).text,
             QStringLiteral(
                 "即将扫描总线地址 1E 到 1F；扫描前总线上_所有_面板将退出配置状态（地址 00）；"));
    // A frame that did not go out: the note, and the exit for 00 when the port is still there.
    QCOMPARE(describe(c.onSendFailure), (QStringList{"other", "call", "send FD66666666AAAABBCF"}));
}

void ScanStepsTest::burstStillOpenAtTheWindowsEndIsWaitedFor() {
    Command c = scan_->command({0x05, 0x05}, std::chrono::milliseconds(0));
    RecordingFlow start, begin;
    run(c.steps[1], start);
    run(c.steps[3], begin);
    // Half the answer has come when the window ends: the verdict waits.
    const ArrivalTime firstHalf = receive(QByteArray::fromHex("0577"));
    RecordingFlow first;
    run(c.steps[7], first);
    QCOMPARE(describe(first.inserted), (QStringList{"wait 12", "call"}));
    QVERIFY(scan_->results().empty());
    // The rest comes, the burst closes: the panel is found and let out again.
    receiveAfter(QByteArray::fromHex("8803"), firstHalf);
    monitor_->closeBurst();
    RecordingFlow second;
    run(first.inserted[1], second);
    QCOMPARE(describe(second.inserted), QStringList{"send FD66666666AAAABBCF05"});
    QCOMPARE(scan_->results().size(), std::size_t{1});
    QCOMPARE(scan_->results()[0].verdict, Verdict::Found);
    QCOMPARE(int(scan_->results()[0].keyModeCode), 0x03);
}

void ScanStepsTest::babblingBusIsWaitedForThreeTimesAtMost() {
    Command c = scan_->command({0x05, 0x05}, std::chrono::milliseconds(0));
    RecordingFlow start, begin;
    run(c.steps[1], start);
    run(c.steps[3], begin);
    Step verdict = c.steps[7];
    for (int wait = 0; wait < 3; ++wait) {
        receive(QByteArray::fromHex("55"));
        RecordingFlow flow;
        run(verdict, flow);
        QCOMPARE(describe(flow.inserted), (QStringList{"wait 12", "call"}));
        verdict = flow.inserted[1];
    }
    RecordingFlow last;
    run(verdict, last);
    // Garbled: the exit for 00 as well, for a panel that answered out of turn.
    QCOMPARE(describe(last.inserted),
             (QStringList{"send FD66666666AAAABBCF05", "send FD66666666AAAABBCF"}));
    QCOMPARE(scan_->results()[0].verdict, Verdict::Conflict);
}

void ScanStepsTest::stopEndsBeforeTheNextAddress() {
    Command c = scan_->command({0x01, 0x02}, std::chrono::milliseconds(0));
    RecordingFlow start, begin, verdict;
    run(c.steps[1], start);
    run(c.steps[3], begin);
    QVERIFY(!begin.ended);
    receive(QByteArray::fromHex("01778800"));
    monitor_->closeBurst();
    scan_->requestStop();
    // The address under way is finished, exit frame and all ...
    run(c.steps[7], verdict);
    QCOMPARE(describe(verdict.inserted), QStringList{"send FD66666666AAAABBCF01"});
    // ... and the next one does not begin: the exit for 00 is all that follows.
    RecordingFlow next;
    run(c.steps[8], next);
    QVERIFY(next.ended);
    QCOMPARE(describe(next.inserted), QStringList{"send FD66666666AAAABBCF"});
    QCOMPARE(scan_->results().size(), std::size_t{1});
}

// Panel 05 answered too late for its own address and stays in configuration
// state; at address 06 its answer is another address's.
void ScanStepsTest::panelLeftInConfigurationStateIsLetOut() {
    Command c = scan_->command({0x05, 0x06}, std::chrono::milliseconds(0));
    RecordingFlow start, begin05, verdict05, begin06, verdict06;
    run(c.steps[1], start);
    run(c.steps[3], begin05);
    run(c.steps[7], verdict05);
    QVERIFY(verdict05.inserted.empty());
    run(c.steps[8], begin06);
    receive(QByteArray::fromHex("05778800"));
    monitor_->closeBurst();
    run(c.steps[12], verdict06);
    QCOMPARE(describe(verdict06.inserted),
             (QStringList{"send FD66666666AAAABBCF06", "send FD66666666AAAABBCF"}));
    QCOMPARE(scan_->results()[1].verdict, Verdict::OtherAddress);
    QCOMPARE(int(scan_->results()[1].repliedAddress), 0x05);
}

// The scan's pause per address, from the line rate: the answer's burst
// closes 19 ms plus ten bytes on the wire after the read frame is written,
// less its 18 ms of quiet time, and 8 ms of margin on top.
void ScanStepsTest::replyWindowFollowsTheLineRate_data() {
    QTest::addColumn<int>("baudRate");
    QTest::addColumn<int>("windowMs");
    QTest::newRow("1200") << 1200 << 93;
    QTest::newRow("9600") << 9600 << 20;
    QTest::newRow("19200") << 19200 << 15;
    QTest::newRow("115200") << 115200 << 10;
}

void ScanStepsTest::replyWindowFollowsTheLineRate() {
    QFETCH(int, baudRate);
    QFETCH(int, windowMs);
    QCOMPARE(scan::replyWindow(baudRate).count(), windowMs);
}

WIDGET_TEST_MAIN(ScanStepsTest)

void ScanStepsTest::busIsHeardOnlyDuringAScan_data() {
    QTest::addColumn<QString>("ending");
    QTest::newRow("done") << "done";
    QTest::newRow("stopped") << "stopped";
    QTest::newRow("send failed") << "send failed";
}

// The window keeps the scan's object for as long as it runs; a bus that
// chatters for hours between scans must not pile up in it.
void ScanStepsTest::busIsHeardOnlyDuringAScan() {
    QFETCH(QString, ending);
    const auto chatter = [this] {
        for (int i = 0; i < 50; ++i) {
            receive(QByteArray::fromHex("0177880255"));
            monitor_->closeBurst();
        }
    };
    chatter();
    QCOMPARE(scan_->heldBytes(), std::size_t{0});

    Command c = scan_->command({0x01, 0x02}, std::chrono::milliseconds(0));
    RecordingFlow start, begin;
    run(c.steps[1], start);
    run(c.steps[3], begin);
    receive(QByteArray::fromHex("01778800"));
    QCOMPARE(scan_->heldBytes(), std::size_t{4});
    monitor_->closeBurst();
    RecordingFlow verdict;
    run(c.steps[7], verdict);
    if (ending == QLatin1String("done")) {
        RecordingFlow second, secondVerdict, last;
        run(c.steps[8], second);
        run(c.steps[12], secondVerdict);
        run(c.steps[c.steps.size() - 2], last);
    } else if (ending == QLatin1String("stopped")) {
        scan_->requestStop();
        RecordingFlow next;
        run(c.steps[8], next);
        QVERIFY(next.ended);
    } else {
        RecordingFlow failed;
        run(c.onSendFailure[1], failed);
    }
    chatter();
    receive(QByteArray::fromHex("0177"));
    QCOMPARE(scan_->heldBytes(), std::size_t{0});
    QCOMPARE(scan_->results().front().verdict, Verdict::Found);
}

#include "tst_scan_steps.moc"
