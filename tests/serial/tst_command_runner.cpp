// The frame sender and the command runner over a real pty: the bytes, the
// quiet time after a frame counted from its write, waits that are never short
// and end once, questions, failures and their steps, and one command at a time.

#include <QSignalSpy>
#include <QTimer>

#include "CommandRunner.h"
#include "FrameSender.h"
#include "HexText.h"
#include "PreciseDelay.h"
#include "PtyPair.h"
#include "SerialPortObject.h"
#include "TestDataFolder.h"
#include "TestMain.h"
#include "Timing.h"

using namespace command;
using std::chrono::milliseconds;

namespace {

// What the runner asked of the window, in order; questions are answered from a list.
class RecordingUi final : public CommandUi {
public:
    QStringList seen;
    QList<bool> answers;

    void ask(const QString& text, const QString&, std::function<void(bool)> answered) override {
        seen << QStringLiteral("ask %1").arg(text);
        const bool ok = answers.isEmpty() ? true : answers.takeFirst();
        QTimer::singleShot(0, [answered, ok] { answered(ok); });
    }
    void inform(const QString& text, const QString&, bool, std::function<void()> closed) override {
        seen << QStringLiteral("inform %1").arg(text);
        QTimer::singleShot(0, [closed] { closed(); });
    }
    void setProgress(int value) override { seen << QStringLiteral("progress %1").arg(value); }
    void note(const QString& text) override { seen << QStringLiteral("note %1").arg(text); }
};

}  // namespace

Q_DECLARE_METATYPE(command::Outcome)

class CommandRunnerTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sendWritesTheBytesThenKeepsQuiet_data();
    void sendWritesTheBytesThenKeepsQuiet();
    void emptyFrameIsSentAtOnce();
    void closedPortFailsWithoutWriting();
    void stalledLineFailsTheSendAfterTheTimeOut();
    void stepsRunInOrderAndWaitsAreNeverShort();
    void stoppedOrRestartedWaitEndsOnce();
    void answerDecidesWhetherTheCommandGoesOn_data();
    void answerDecidesWhetherTheCommandGoesOn();
    void failedSendRunsTheFailureSteps();
    void oneCommandAtATime();
    void callMayAddStepsOrEndTheCommand();

private:
    bool runToEnd(Command command, Outcome* outcome = nullptr);

    std::unique_ptr<TestDataFolder> folder_;
    std::unique_ptr<PtyPair> pty_;
    std::unique_ptr<SerialPortObject> port_;
    std::unique_ptr<FrameSender> sender_;
    RecordingUi ui_;
    std::unique_ptr<CommandRunner> runner_;
};

void CommandRunnerTest::init() {
    folder_ = std::make_unique<TestDataFolder>();
    pty_ = std::make_unique<PtyPair>();
    QVERIFY(folder_->publish(*pty_, 2));
    port_ = std::make_unique<SerialPortObject>();
    port_->setSettings({2});
    sender_ = std::make_unique<FrameSender>(*port_);
    ui_ = RecordingUi{};
    runner_ = std::make_unique<CommandRunner>(*sender_, &ui_);
}

void CommandRunnerTest::cleanup() {
    runner_.reset();
    sender_.reset();
    port_.reset();
    pty_.reset();
    folder_.reset();
}

bool CommandRunnerTest::runToEnd(Command command, Outcome* outcome) {
    QSignalSpy finished(runner_.get(), &CommandRunner::finished);
    if (!runner_->start(std::move(command))) return false;
    if (!finished.wait(10000)) return false;
    if (outcome) *outcome = finished.front().front().value<Outcome>();
    return !runner_->isBusy();
}

void CommandRunnerTest::sendWritesTheBytesThenKeepsQuiet_data() {
    QTest::addColumn<QByteArray>("frameText");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("quietMs");
    QTest::newRow("odd text") << QByteArray("ABC") << QByteArray("AB C0") << 3;
    QTest::newRow("read panel information")
        << QByteArray("FD66666666DDDDDDCF") << QByteArray("FD 66 66 66 66 DD DD DD CF") << 18;
    QTest::newRow("enter configuration at 1E")
        << QByteArray("FD66666666AAAAAACF1E") << QByteArray("FD 66 66 66 66 AA AA AA CF 1E") << 20;
    QTest::newRow("malformed digits") << QByteArray("G1zz") << QByteArray("01 00") << 4;
}

void CommandRunnerTest::sendWritesTheBytesThenKeepsQuiet() {
    QFETCH(QByteArray, frameText);
    QFETCH(QByteArray, bytes);
    QFETCH(int, quietMs);
    QVERIFY(port_->start());
    SteadyClock::time_point written;
    connect(port_.get(), &SerialPortObject::sendFinished, this,
            [&written] { written = SteadyClock::now(); });
    QSignalSpy done(sender_.get(), &FrameSender::frameDone);

    sender_->sendHexFrame(frameText.toStdString());
    QVERIFY(done.isEmpty());  // never reported from inside the call
    QVERIFY(done.wait(5000));
    const SteadyClock::time_point end = SteadyClock::now();
    QCOMPARE(done.front().front().toBool(), true);
    VERIFY_AT_LEAST(msBetween(written, end), quietMs);
    QCOMPARE(pty_->readMaster(50), hexBytes(bytes.constData()));
}

void CommandRunnerTest::emptyFrameIsSentAtOnce() {
    QVERIFY(port_->start());
    QSignalSpy done(sender_.get(), &FrameSender::frameDone);
    sender_->sendHexFrame("");
    QVERIFY(done.wait(5000));
    QCOMPARE(done.front().front().toBool(), true);
    QVERIFY(pty_->readMaster(50).empty());
}

void CommandRunnerTest::closedPortFailsWithoutWriting() {
    QSignalSpy done(sender_.get(), &FrameSender::frameDone);
    sender_->sendHexFrame("FD66666666DDDDDDCF");
    QVERIFY(done.isEmpty());
    QVERIFY(done.wait(5000));
    QCOMPARE(done.front().front().toBool(), false);
    QVERIFY(pty_->readMaster(50).empty());
}

// The other end stops reading: the kernel's buffer fills, the rest of the
// frame never leaves, and the send fails at its time-out instead of holding
// the window.
void CommandRunnerTest::stalledLineFailsTheSendAfterTheTimeOut() {
    // The time-out is the port's, as data: a second.
    QCOMPARE(SerialPortObject::kDefaultTimeout, milliseconds(1000));
    QVERIFY(port_->start());
    const std::string huge(2 * 1024 * 1024, 'A');
    QSignalSpy done(sender_.get(), &FrameSender::frameDone);
    // The window's thread turns meanwhile: a timer of the shortest kind keeps
    // firing while the send waits.
    int turns = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&turns] { ++turns; });
    ticker.start(10);
    const SteadyClock::time_point start = SteadyClock::now();
    sender_->sendHexFrame(huge);
    QVERIFY(done.wait(20000));
    const double took = msBetween(start, SteadyClock::now());
    ticker.stop();
    QCOMPARE(done.front().front().toBool(), false);
    QVERIFY2(turns >= 3, qPrintable(QStringLiteral("%1 turns").arg(turns)));
    // Never before the time-out; and it does end (ten times the time-out
    // holds on a machine however busy).
    VERIFY_AT_LEAST(took, 1000);
    QVERIFY2(took < 10000, qPrintable(QString::number(took)));
    // The port is still open and the next frame goes out whole once the line moves again.
    pty_->drainMaster();
    QVERIFY(port_->isOpen());
    QSignalSpy next(sender_.get(), &FrameSender::frameDone);
    sender_->sendHexFrame("FD66666666DDDDDDCF");
    QVERIFY(next.wait(5000));
    QCOMPARE(next.front().front().toBool(), true);
}

void CommandRunnerTest::stepsRunInOrderAndWaitsAreNeverShort() {
    QVERIFY(port_->start());
    std::vector<SteadyClock::time_point> marks;
    const auto mark = [&marks] { return Call{[&marks](Flow&) { marks.push_back(SteadyClock::now()); }}; };
    QSignalSpy busy(runner_.get(), &CommandRunner::busyChanged);
    Outcome outcome{};
    QVERIFY(runToEnd({QStringLiteral("test"),
                      {mark(), Wait{milliseconds(50)}, mark(), Progress{50}, Send{"FD66666666DDDDDDCF"},
                       mark(), Note{QStringLiteral("between")}, Wait{milliseconds(2)}, mark(),
                       Inform{QStringLiteral("done")}, Progress{0}},
                      {}},
                     &outcome));
    QCOMPARE(outcome, Outcome::Completed);
    QCOMPARE(ui_.seen, (QStringList{"progress 50", "note between", "inform done", "progress 0"}));
    QCOMPARE(marks.size(), std::size_t{4});
    VERIFY_AT_LEAST(msBetween(marks[0], marks[1]), 50);
    VERIFY_AT_LEAST(msBetween(marks[1], marks[2]), 18);
    VERIFY_AT_LEAST(msBetween(marks[2], marks[3]), 2);
    QCOMPARE(busy.size(), 2);
    QCOMPARE(busy[0].front().toBool(), true);
    QCOMPARE(busy[1].front().toBool(), false);
    QCOMPARE(pty_->readMaster(50), hexBytes("FD 66 66 66 66 DD DD DD CF"));
}

// A wait stopped after its deadline passed, before the event loop saw it
// end, stays silent; a wait restarted after its deadline passed unseen ends
// once, at its new deadline; a wait of nothing ends on the next turn of the
// event loop, not inside start(). The deadlines pass while this thread spins,
// so that no event loop can see them first, however late it runs.
void CommandRunnerTest::stoppedOrRestartedWaitEndsOnce() {
    PreciseDelay delay;
    QSignalSpy elapsed(&delay, &PreciseDelay::elapsed);
    const auto spinFor = [](milliseconds span) {
        const auto until = SteadyClock::now() + span;
        while (SteadyClock::now() < until) {
        }
    };

    delay.start(milliseconds(2));
    spinFor(milliseconds(10));
    delay.stop();
    QVERIFY(!delay.isActive());
    QTest::qWait(30);
    QCOMPARE(elapsed.size(), 0);

    delay.start(milliseconds(2));
    spinFor(milliseconds(10));
    const auto restarted = SteadyClock::now();
    delay.start(milliseconds(40));
    QVERIFY(elapsed.wait(5000));
    VERIFY_AT_LEAST(msBetween(restarted, SteadyClock::now()), 40);
    QTest::qWait(40);
    QCOMPARE(elapsed.size(), 1);
    QVERIFY(!delay.isActive());

    delay.start(milliseconds(0));
    QCOMPARE(elapsed.size(), 1);
    QVERIFY(delay.isActive());
    QTRY_COMPARE_WITH_TIMEOUT(elapsed.size(), 2, 1000);
}

void CommandRunnerTest::answerDecidesWhetherTheCommandGoesOn_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("OK") << true << Outcome::Completed << QByteArray("01 02");
    QTest::newRow("Cancel") << false << Outcome::Cancelled << QByteArray("01");
}

void CommandRunnerTest::answerDecidesWhetherTheCommandGoesOn() {
    QFETCH(bool, ok);
    QFETCH(Outcome, outcome);
    QFETCH(QByteArray, bytes);
    QVERIFY(port_->start());
    ui_.answers = {ok};
    Outcome got{};
    QVERIFY(runToEnd({QStringLiteral("test"), {Send{"01"}, Ask{QStringLiteral("go?")}, Send{"02"}}, {}},
                     &got));
    QCOMPARE(got, outcome);
    QCOMPARE(pty_->readMaster(50), hexBytes(bytes.constData()));
}

void CommandRunnerTest::failedSendRunsTheFailureSteps() {
    // The port is closed: the first frame fails, nothing after it goes out,
    // and only the failure steps run (their own frame fails as well and is
    // passed by).
    Outcome outcome{};
    QVERIFY(runToEnd({QStringLiteral("test"),
                      {Progress{50}, Send{"01"}, Progress{100}, Send{"02"}},
                      {Note{QStringLiteral("failed")}, Send{"03"}, Progress{0}}},
                     &outcome));
    QCOMPARE(outcome, Outcome::SendFailed);
    QCOMPARE(ui_.seen, (QStringList{"progress 50", "note failed", "progress 0"}));
    QVERIFY(pty_->readMaster(50).empty());
}

void CommandRunnerTest::oneCommandAtATime() {
    QVERIFY(port_->start());
    QSignalSpy finished(runner_.get(), &CommandRunner::finished);
    QVERIFY(runner_->start({QStringLiteral("first"), {Wait{milliseconds(30)}, Send{"01"}}, {}}));
    QVERIFY(runner_->isBusy());
    QCOMPARE(runner_->currentName(), QStringLiteral("first"));
    QVERIFY(!runner_->start({QStringLiteral("second"), {Send{"02"}}, {}}));
    QVERIFY(finished.wait(5000));
    QVERIFY(!runner_->isBusy());
    QVERIFY(runner_->currentName().isEmpty());
    QCOMPARE(pty_->readMaster(50), hexBytes("01"));
}

void CommandRunnerTest::callMayAddStepsOrEndTheCommand() {
    QVERIFY(port_->start());
    int calls = 0;
    QVERIFY(runToEnd({QStringLiteral("test"),
                      {Call{[&calls](Flow& flow) {
                           ++calls;
                           flow.insertNext({Send{"0A"}, Send{"0B"}});
                       }},
                       Send{"0C"},
                       Call{[](Flow& flow) { flow.endHere(); }}, Send{"0D"}},
                      {}}));
    QCOMPARE(calls, 1);
    QCOMPARE(pty_->readMaster(50), hexBytes("0A 0B 0C"));
}

WIDGET_TEST_MAIN(CommandRunnerTest)
#include "tst_command_runner.moc"
