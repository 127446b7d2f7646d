// Erasing a virtual panel through the real window: the confirmation, the one
// frame, the progress bar around it, and a port that is gone when it is sent.

#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include "BarRecorder.h"
#include "BoxAnswers.h"
#include "BusWindow.h"
#include "HexText.h"
#include "LearningTable.h"
#include "TestMain.h"

using std::chrono::milliseconds;

namespace {

// The one frame an erase puts on the bus; frames are compared as spaced hex so that a failing
// comparison prints both sides readably.
const sim::Bytes kErase = hexBytes("FD 66 66 66 66 AA BB F1 CF");
const QString kConfirm = QStringLiteral("确认擦除");
const QString kDone = QStringLiteral("完成擦除");
// Caption of the box shown when the erase frame cannot be sent; kIncompleteWhy below is that box's
// text.
const QString kIncomplete = QStringLiteral("擦除未完成：串口发送失败");
const QString kIncompleteWhy =
    QStringLiteral("擦除未完成：串口发送失败（擦除帧未发出，面板未被擦除）");

// A configured panel with two learnt entries, so that a successful erase visibly empties its table
// and a failed one can be compared against this same table.
sim::PanelState panelWithTable() {
    sim::PanelState panel = configuredPanel();
    panel.table[0] = sim::LearningEntry{1, 2, hexBytes("01 02")};
    panel.table[47] = sim::LearningEntry{4, 4, hexBytes("FF")};
    return panel;
}

}  // namespace

class PanelEraserTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cancelSendsNothing_data();
    void cancelSendsNothing();
    void eraseSendsOneFrame();
    void lostPortIsReported();

private:
    TestWindow& window() const { return world_->window(); }

    std::unique_ptr<BusWindow> world_;
};

// Each test starts from a new window and bus built around this panel; if ready() fails, the test
// stops here.
void PanelEraserTest::init() {
    world_ = std::make_unique<BusWindow>(std::vector<sim::PanelState>{panelWithTable()});
    QVERIFY(world_->ready());
}

void PanelEraserTest::cleanup() { world_.reset(); }

// The three ways of refusing the confirmation, each run through cancelSendsNothing.
void PanelEraserTest::cancelSendsNothing_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Cancel") << Answer::Cancel;
    QTest::newRow("Esc") << Answer::Escape;
    QTest::newRow("closed") << Answer::CloseBox;
}

void PanelEraserTest::cancelSendsNothing() {
    QFETCH(Answer, answer);
    BarRecorder bar(window().bar());
    {
        BoxAnswers answers({answer}, &window());
        QVERIFY(answers.click(window().button("按钮002")));
        QCOMPARE(answers.seen().size(), std::size_t{1});
        QCOMPARE(answers.seen()[0].text, kConfirm);
        QCOMPARE(answers.seen()[0].caption, kConfirm);
        QCOMPARE(answers.seen()[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }
    // A refused erase never moves the bar, not even to 50.
    QVERIFY(bar.values.isEmpty());

    // The first frame on the bus is the one of an erase confirmed afterwards.
    const SteadyClock::time_point before = SteadyClock::now();
    BoxAnswers answers({Answer::Ok, Answer::Ok}, &window());
    QVERIFY(answers.click(window().button("按钮002")));
    QVERIFY(world_->bus().waitForFrames(1, milliseconds(5000)));
    // A frame sent by the refused erase would have reached the bus before `before` and would be
    // the front one, so this fails if the cancel sent anything.
    QVERIFY(world_->bus().receivedFrames().front().firstByte > before);
}

void PanelEraserTest::eraseSendsOneFrame() {
    // Rows with data, including an invalid "0G" and no action, which the erase must neither check
    // nor change, as verified at the end.
    window().setRow(1, 2, 2, "12 34");
    window().setRow(48, 0, -1, "0G");
    BarRecorder bar(window().bar());
    // Two answers: Ok to the confirmation, then Ok to the completion box.
    BoxAnswers answers({Answer::Ok, Answer::Ok}, &window());
    QVERIFY(answers.click(window().button("按钮002")));

    QCOMPARE(answers.seen().size(), std::size_t{2});
    const SeenBox& confirm = answers.seen()[0];
    const SeenBox& done = answers.seen()[1];
    QCOMPARE(confirm.barValue, 0);
    QCOMPARE(done.text, kDone);
    QCOMPARE(done.caption, kDone);
    QCOMPARE(done.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(done.barValue, 100);
    // Every command holds the device buttons until it has ended.
    QCOMPARE(done.deviceButtonsEnabled, 0);
    // The bar steps to 50 before the frame, to 100 after it, then back to 0 when the command ends.
    QCOMPARE(bar.values, (QList<int>{50, 100, 0}));
    // With the command over, all 11 device buttons are enabled again.
    QCOMPARE(window().enabledDeviceButtons(), 11);

    QVERIFY(world_->bus().waitForFrames(1, milliseconds(5000)));
    const std::vector<sim::TimedBytes> frames = world_->bus().receivedFrames();
    QCOMPARE(frames.size(), std::size_t{1});
    QCOMPARE(spacedHex(frames[0].bytes), spacedHex(kErase));
    // 20 ms after the answer; the bar stands at 50 while the frame goes out
    // and reaches 100 after the sender's 18 ms.
    VERIFY_AT_LEAST(msBetween(confirm.answeredAt, frames[0].firstByte), 20);
    // bar.times[0] is the move to 50, which comes before the frame's first byte.
    QVERIFY(bar.times[0] < frames[0].firstByte);
    VERIFY_AT_LEAST(msBetween(bar.times[0], bar.times[1]), 18);
    // An empty table after the erase shows that the virtual panel obeyed the frame.
    QVERIFY(world_->bus().panels().front().table == sim::PanelTable{});

    // The rows in the window are not touched.
    QCOMPARE(window().rows().dataTextShown(1), QStringLiteral("12 34"));
    QCOMPARE(window().rows().triggerKeyIndex(1), 2);
    QCOMPARE(window().rows().dataTextShown(48), QStringLiteral("0G"));
    QCOMPARE(window().rows().actionIndex(48), -1);
}

void PanelEraserTest::lostPortIsReported() {
    BarRecorder bar(window().bar());
    BoxAnswers answers({Answer::Ok, Answer::Ok}, &window());
    // The adapter is pulled while the question is open.
    answers.beforeAnswer(0, [this] { world_->bus().stop(); });
    // The bus is stopped just before the confirmation is answered, so the erase frame is sent to a
    // port that is gone.
    QVERIFY(answers.click(window().button("按钮002")));

    QCOMPARE(answers.seen().size(), std::size_t{2});
    const SeenBox& failed = answers.seen()[1];
    QCOMPARE(failed.text, kIncompleteWhy);
    QCOMPARE(failed.caption, kIncomplete);
    QCOMPARE(failed.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The failure box appears with the bar still at 50; the recorded values then show it returning
    // to 0 without ever reaching 100.
    QCOMPARE(failed.barValue, 50);
    QCOMPARE(bar.values, (QList<int>{50, 0}));
    QCOMPARE(window().enabledDeviceButtons(), 0);
    // The stopped bus logged no frame, and the panel keeps the two entries it started with.
    QVERIFY(world_->bus().receivedFrames().empty());
    QVERIFY(world_->bus().panels().front().table == panelWithTable().table);
}

WIDGET_TEST_MAIN(PanelEraserTest)
#include "tst_panel_eraser.moc"
