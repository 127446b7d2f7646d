// The commissioning pass as data: every frame and every pause of each path in
// order, the answers to its reads fed in by hand, so the pauses are checked
// exactly and not on a clock.

#include <QTest>

#include <deque>
#include <variant>

#include "BurstMonitor.h"
#include "CommissionCommand.h"
#include "FrameCatalogue.h"
#include "SerialPortObject.h"
#include "TestMain.h"

using namespace command;

namespace {

constexpr std::chrono::milliseconds kStepsWindow{17};

class StepsFlow final : public Flow {
public:
    explicit StepsFlow(std::deque<Step>& rest) : rest_(rest) {}
    void insertNext(std::vector<Step> steps) override {
        rest_.insert(rest_.begin(), steps.begin(), steps.end());
    }
    void endHere() override { rest_.clear(); }

private:
    std::deque<Step>& rest_;
};

// 05, 固定AB码, three keys, interval 0A, double-click 50, rows 1 and 2.
site::PlannedPanel stepsPlan() {
    site::PlannedPanel p;
    panel::PanelSettings& s = p.config.settings;
    s.address = 0x05;
    s.keyMode = 3;
    s.keyCount = 3;
    s.dataInterval = 0x0A;
    s.doubleClick = 0x50;
    p.config.rows[0] = {1, 2, "1122"};
    p.config.rows[1] = {2, 3, "33"};
    return p;
}

const QStringList kSettingsAndTable{
    "wait 50",
    "send FD66666688DDBB01CF",  // three keys, after the set-up command's pause
    "send FD66666688DDCC0ACF",
    "send FD66666688DDEE50CF",
    "wait 20",
    "send FD66666666AAABA1CF",
    "wait 200",
    "send FDCF01121122",
    "wait 200",
    "send FDCF022333",
    "wait 200",
    "wait 100",
    "send FD66666666AAABB1CF",
    "wait 200"};

// The answers heard during the reads, one per read, as hex; "" for silence.
QList<QByteArray> heard(std::initializer_list<const char*> answers) {
    QList<QByteArray> out;
    for (const char* a : answers) out << QByteArray::fromHex(a);
    return out;
}

}  // namespace

class CommissionStepsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void pathsAsData_data();
    void pathsAsData();

private:
    // Runs the pass's steps in order, as the runner would, but without a
    // clock: each read's answer (none for an empty one) is heard during the
    // read's window. The frames and pauses, as text.
    QStringList walk(Command pass, std::deque<QByteArray> answers);

    std::unique_ptr<SerialPortObject> port_;
    std::unique_ptr<BurstMonitor> monitor_;
};

void CommissionStepsTest::init() {
    port_ = std::make_unique<SerialPortObject>();
    monitor_ = std::make_unique<BurstMonitor>();
    monitor_->listenTo(*port_);
}

QStringList CommissionStepsTest::walk(Command pass, std::deque<QByteArray> answers) {
    std::deque<Step> rest(pass.steps.begin(), pass.steps.end());
    QStringList out;
    bool readSent = false;
    while (!rest.empty()) {
        Step step = std::move(rest.front());
        rest.pop_front();
        if (const auto* send = std::get_if<Send>(&step)) {
            out << QStringLiteral("send ") + QString::fromStdString(send->hexText);
            readSent = send->hexText == protocol::FrameCatalogue::ReadInfoFrame;
        } else if (const auto* wait = std::get_if<Wait>(&step)) {
            out << QStringLiteral("wait %1").arg(wait->duration.count());
            if (readSent && !answers.empty()) {
                if (!answers.front().isEmpty()) {
                    // It arrived a burst period ago: the burst closes at once.
                    emit port_->received(answers.front(),
                                         ArrivalClock::now() - BurstMonitor::kBurstPeriod);
                    monitor_->closeBurst();
                }
                answers.pop_front();
            }
            readSent = false;
        } else if (auto* call = std::get_if<Call>(&step)) {
            StepsFlow flow(rest);
            call->run(flow);
        }
    }
    return out;
}

void CommissionStepsTest::pathsAsData_data() {
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("baudRate");
    const QStringList ask05{"send FD66666666AAAAAACF05", "send FD66666666DDDDDDCF", "wait 17"};
    const QStringList readBack{"send FD66666666DDDDDDCF", "wait 17"};
    const QStringList askAll{"send FD66666666AAAABBCF05", "send FD66666666AAAAAACF",
                             "send FD66666666DDDDDDCF", "wait 17"};
    QTest::newRow("live panel") << heard({"05778803", "05778803"})
                                << (ask05 + kSettingsAndTable + readBack +
                                    QStringList{"send FD66666666AAAABBCF05"})
                                << 0;
    QTest::newRow("new panel, the rate last")
        << heard({"", "00778800", "05778803"})
        << (ask05 + askAll +
            QStringList{"send FD66666688DDFF05CF", "wait 50", "send FD666666666688ABCF"} +
            kSettingsAndTable + readBack +
            QStringList{"wait 50", "send FD66666666115200CF", "send FD66666666AAAABBCF"})
        << 115200;
    QTest::newRow("refused: two answers")
        << heard({"", "0102777788880000"})
        << (ask05 + askAll + QStringList{"send FD66666666AAAABBCF"}) << 0;
    QTest::newRow("live panel of another mode, not alone")
        << heard({"05778800", "0507777788880000", "05778800"})
        << (ask05 +
            QStringList{"send FD66666666AAAAAACF", "send FD66666666DDDDDDCF", "wait 17",
                        "send FD66666666AAAABBCF", "send FD66666666AAAAAACF05"} +
            kSettingsAndTable + readBack + QStringList{"send FD66666666AAAABBCF05"})
        << 0;
}

void CommissionStepsTest::pathsAsData() {
    QFETCH(QList<QByteArray>, answers);
    QFETCH(QStringList, steps);
    QFETCH(int, baudRate);
    site::PlannedPanel plan = stepsPlan();
    if (baudRate) plan.config.settings.baudRate = baudRate;
    commission::CommissionCommand pass(*monitor_, *port_);
    pass.setReplyWindow(kStepsWindow);
    const QStringList walked =
        walk(pass.command(plan, 9600), std::deque<QByteArray>(answers.begin(), answers.end()));
    QCOMPARE(walked, steps);
    QVERIFY(pass.result().has_value());
}

WIDGET_TEST_MAIN(CommissionStepsTest)
#include "tst_commission_steps.moc"
