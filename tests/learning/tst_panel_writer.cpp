// Writing the learning table into a virtual panel through the real window:
// the frames and their order and pacing on the bus, what the panel keeps,
// the checks that stop a write before anything is sent, the confirmation,
// the progress bar, and a port that goes away in the middle.

#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "BarRecorder.h"
#include "BoxAnswers.h"
#include "BusWindow.h"
#include "HexText.h"
#include "LearningTable.h"
#include "TestMain.h"

using std::chrono::milliseconds;

struct RowSetup {
    int row;
    int key;
    int action;
    QString data;
};
Q_DECLARE_METATYPE(QList<RowSetup>)

namespace {

const sim::Bytes kBegin = hexBytes("FD 66 66 66 66 AA AB A1 CF");
const sim::Bytes kEnd = hexBytes("FD 66 66 66 66 AA AB B1 CF");
const sim::Bytes kEraseFrame = hexBytes("FD 66 66 66 66 AA BB F1 CF");

const QString kInfo = QStringLiteral("信息：");
const QString kConfirmWrite = QStringLiteral("确认写入");
const QString kWriteDone = QStringLiteral("写入完成");
const auto kOkCancel = QMessageBox::Ok | QMessageBox::Cancel;

const QString k58 = QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789");
const QString k58Spaced = QStringLiteral(
    "01 23 45 67 89 AB CD EF 01 23 45 67 89 AB CD EF 01 23 45 67 89 AB CD EF 01 23 45 67 89");
const QString k59 = k58 + QStringLiteral("A");

// The bus may see a frame's first byte late (tens of milliseconds on a busy
// machine); pauses between two frames are checked as lower bounds with this
// much to spare, which still tells a missing 100 or 200 ms pause.
constexpr double kSlackMs = 60;

const QList<int> kFullProgress{2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 27, 29, 31,  33, 35,
                               37, 39, 41, 43, 45, 47, 49, 52, 54, 56, 58, 60, 62, 64, 66,  68, 70,
                               72, 74, 76, 79, 81, 83, 85, 87, 89, 91, 93, 95, 97, 99, 100, 0};

sim::LearningEntry entry(std::uint8_t key, std::uint8_t action, const char* data) {
    return sim::LearningEntry{key, action, hexBytes(data)};
}

}  // namespace

class PanelWriterTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writesEveryKindOfRow();
    void refusedTableSendsNothing_data();
    void refusedTableSendsNothing();
    void cancelAtConfirmationLeavesOnlyTheBeginFrame_data();
    void cancelAtConfirmationLeavesOnlyTheBeginFrame();
    void emptyTableStepsTheBarWithoutPauses();
    void theCheckedSnapshotIsWhatIsSent();
    void lostPortStopsTheWrite_data();
    void lostPortStopsTheWrite();
    void closeDuringTheWriteWaitsForItsEnd();

private:
    void apply(const QList<RowSetup>& rows);
    // After a command that should have sent nothing: an erase started now is
    // the first frame the bus sees.
    void verifyNothingWasSent();

    TestWindow& window() const { return world_->window(); }

    std::unique_ptr<BusWindow> world_;
};

void PanelWriterTest::init() {
    world_ = std::make_unique<BusWindow>(std::vector<sim::PanelState>{configuredPanel()});
    QVERIFY(world_->ready());
}

void PanelWriterTest::cleanup() { world_.reset(); }

void PanelWriterTest::apply(const QList<RowSetup>& rows) {
    for (const RowSetup& r : rows) {
        window().setRow(r.row, r.key, r.action, r.data.toUtf8().constData());
    }
}

void PanelWriterTest::verifyNothingWasSent() {
    const SteadyClock::time_point before = SteadyClock::now();
    BoxAnswers answers({Answer::Ok, Answer::Ok}, &window());
    QVERIFY(answers.click(window().button("按钮002")));
    QCOMPARE(answers.seen().size(), std::size_t{2});
    QVERIFY(world_->bus().waitForFrames(1, milliseconds(5000)));
    const sim::TimedBytes first = world_->bus().receivedFrames().front();
    QCOMPARE(spacedHex(first.bytes), spacedHex(kEraseFrame));
    QVERIFY(first.firstByte > before);
}

void PanelWriterTest::writesEveryKindOfRow() {
    apply({{1, 1, 0, ""},          // no data: not sent
           {2, 0, 2, "1234"},      // 禁用: not sent
           {3, 2, 2, "12 34 56"},  // blanks inside
           {4, 3, 1, "ABC"},       // odd length: the last byte half filled
           {5, 4, 3, k58Spaced},   // the longest entry, typed in pairs
           {6, -1, -1, ""},        // never selected, no data: not sent
           {7, 0, -1, "12"},       // 禁用 without an action: not sent
           {10, 1, 0, "   "},      // only blanks: sent without data
           {16, 2, 4, "12　34"},   // a full-width blank inside
           {17, 3, 0, "0"},        // a lone digit
           {48, 4, 4, "FF"}});
    const std::vector<sim::Bytes> expected{
        kBegin,
        hexBytes("FD CF 03 22 12 34 56"),
        hexBytes("FD CF 04 31 AB C0"),
        hexBytes("FD CF 05 43 01 23 45 67 89 AB CD EF 01 23 45 67 89 AB CD EF 01 23 45 67 89 "
                 "AB CD EF 01 23 45 67 89"),
        hexBytes("FD CF 0A 10"),
        hexBytes("FD CF 10 24 12 34"),
        hexBytes("FD CF 11 30 00"),
        hexBytes("FD CF 30 44 FF"),
        kEnd};

    BarRecorder bar(window().bar());
    BoxAnswers answers({Answer::Ok, Answer::Ok}, &window());
    const SteadyClock::time_point clicked = SteadyClock::now();
    QVERIFY(answers.click(window().button("按钮001")));

    QCOMPARE(answers.seen().size(), std::size_t{2});
    const SeenBox& confirm = answers.seen()[0];
    const SeenBox& done = answers.seen()[1];
    QCOMPARE(confirm.text, kConfirmWrite);
    QCOMPARE(confirm.caption, kInfo);
    QCOMPARE(confirm.buttons, kOkCancel);
    QCOMPARE(confirm.barValue, 0);
    QCOMPARE(confirm.deviceButtonsEnabled, 0);
    QCOMPARE(done.text, kWriteDone);
    QCOMPARE(done.caption, kInfo);
    QCOMPARE(done.buttons, kOkCancel);
    QCOMPARE(done.barValue, 100);
    QCOMPARE(done.deviceButtonsEnabled, 0);
    QCOMPARE(window().bar()->value(), 0);
    QCOMPARE(window().enabledDeviceButtons(), 11);
    QCOMPARE(bar.values, kFullProgress);

    QVERIFY(world_->bus().waitForFrames(expected.size(), milliseconds(5000)));
    const std::vector<sim::TimedBytes> frames = world_->bus().receivedFrames();
    QCOMPARE(frames.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(spacedHex(frames[i].bytes), spacedHex(expected[i]));
    }

    // 20 ms before the begin frame; 18 + 200 ms after it before the question;
    // 2 ms per byte + 200 ms after every entry; 100 ms before the end frame and
    // 18 + 200 ms after it before the completion box.
    QVERIFY2(msBetween(clicked, frames[0].firstByte) > 20, "pause before the begin frame");
    VERIFY_AT_LEAST(msBetween(frames[0].firstByte, confirm.shownAt), 218 - kSlackMs);
    for (std::size_t i = 1; i + 1 < frames.size(); ++i) {
        const double paused = 2.0 * static_cast<double>(frames[i].bytes.size()) + 200 +
                              (i + 2 == frames.size() ? 100 : 0);
        VERIFY_AT_LEAST(msBetween(frames[i].firstByte, frames[i + 1].firstByte), paused - kSlackMs);
    }
    VERIFY_AT_LEAST(msBetween(frames.back().firstByte, done.shownAt), 218 - kSlackMs);
    // Rows 1 and 2 are not sent and move the bar at once; row 3's place comes
    // after its entry and pause.
    QVERIFY(bar.times[1] < frames[1].firstByte);
    VERIFY_AT_LEAST(msBetween(frames[1].firstByte, bar.times[2]), 214 - kSlackMs);

    sim::PanelTable table;
    table[2] = entry(2, 2, "12 34 56");
    table[3] = entry(3, 1, "AB C0");
    table[4] = entry(4, 3,
                     "01 23 45 67 89 AB CD EF 01 23 45 67 89 AB CD EF 01 23 45 67 89 AB CD EF "
                     "01 23 45 67 89");
    table[9] = entry(1, 0, "");
    table[15] = entry(2, 4, "12 34");
    table[16] = entry(3, 0, "00");
    table[47] = entry(4, 4, "FF");
    const sim::PanelState panel = world_->bus().panels().front();
    QVERIFY2(panel.table == table, sim::formatPanelState(panel).c_str());
    QVERIFY(!panel.writeOpen);

    // Writing only reads the rows.
    QCOMPARE(window().rows().dataTextShown(5), k58Spaced);
    QCOMPARE(window().rows().dataTextShown(16), QStringLiteral("12　34"));
    QCOMPARE(window().rows().triggerKeyIndex(6), -1);
}

void PanelWriterTest::refusedTableSendsNothing_data() {
    QTest::addColumn<QList<RowSetup>>("rows");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("offending");  // the row whose box gets the keyboard
    const QString notHex = QStringLiteral("请检查输入的数据是否为十六进制\r\n");
    const QString tooLong = QStringLiteral("请检查数据长度\r\n");

    QTest::newRow("bad digit, blank kept")
        << QList<RowSetup>{{3, 1, 0, "0G 11"}} << Answer::Ok << notHex + "0G 11" << 3;
    QTest::newRow("59 digits") << QList<RowSetup>{{1, 1, 0, k59}} << Answer::Cancel << tooLong + k59
                               << 1;
    QTest::newRow("only the first of two")
        << QList<RowSetup>{{2, 1, 0, "XY"}, {7, 1, 0, k59}} << Answer::Escape << notHex + "XY" << 2;
    QTest::newRow("禁用 row is checked too")
        << QList<RowSetup>{{9, 0, 0, "12 3G"}} << Answer::CloseBox << notHex + "12 3G" << 9;
    QTest::newRow("tab is no blank")
        << QList<RowSetup>{{4, 2, 1, "12\t34"}} << Answer::Ok << notHex + "12\t34" << 4;
    QTest::newRow("lower case from a file")
        << QList<RowSetup>{{5, 1, 1, "ab"}} << Answer::Ok << notHex + "ab" << 5;
    QTest::newRow("Chinese text") << QList<RowSetup>{{6, 1, 1, "开灯"}} << Answer::Ok
                                  << notHex + "开灯" << 6;
    QTest::newRow("valid rows before the bad one")
        << QList<RowSetup>{{1, 1, 0, "11"}, {2, 2, 2, "22"}, {40, 1, 0, "0G"}} << Answer::Ok
        << notHex + "0G" << 40;
    QTest::newRow("no trigger key")
        << QList<RowSetup>{{1, 1, 0, "11"}, {5, -1, 2, "12 34"}} << Answer::Ok
        << QStringLiteral("第5行未选择按键或动作，请检查\r\n12 34") << 5;
    QTest::newRow("no action, blanks only")
        << QList<RowSetup>{{30, 3, -1, " "}} << Answer::Cancel
        << QStringLiteral("第30行未选择按键或动作，请检查\r\n ") << 30;
}

void PanelWriterTest::refusedTableSendsNothing() {
    QFETCH(QList<RowSetup>, rows);
    QFETCH(Answer, answer);
    QFETCH(QString, message);
    QFETCH(int, offending);
    apply(rows);
    auto* tabs = window()->control<QTabWidget>(QStringLiteral("选择夹1"));
    tabs->setCurrentIndex(1);

    BarRecorder bar(window().bar());
    BoxAnswers answers({answer}, &window());
    QVERIFY(answers.click(window().button("按钮001")));

    QCOMPARE(answers.seen().size(), std::size_t{1});
    QCOMPARE(answers.seen()[0].text, message);
    QCOMPARE(answers.seen()[0].caption, kInfo);
    QCOMPARE(answers.seen()[0].buttons, kOkCancel);
    QCOMPARE(answers.seen()[0].deviceButtonsEnabled, 0);
    QCOMPARE(window().enabledDeviceButtons(), 11);
    QVERIFY(bar.values.isEmpty());
    QCOMPARE(window().bar()->value(), 0);
    // The keyboard goes to the row the message is about, on its page.
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(window()->focusWidget(), window().rows().row(offending).data);
    verifyNothingWasSent();
}

void PanelWriterTest::cancelAtConfirmationLeavesOnlyTheBeginFrame_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Cancel") << Answer::Cancel;
    QTest::newRow("Esc") << Answer::Escape;
    QTest::newRow("closed") << Answer::CloseBox;
}

void PanelWriterTest::cancelAtConfirmationLeavesOnlyTheBeginFrame() {
    QFETCH(Answer, answer);
    apply({{1, 1, 0, "11"}, {2, 2, 1, "22 22"}});

    BarRecorder bar(window().bar());
    BoxAnswers answers({answer}, &window());
    QVERIFY(answers.click(window().button("按钮001")));

    QCOMPARE(answers.seen().size(), std::size_t{1});
    QCOMPARE(answers.seen()[0].text, kConfirmWrite);
    QCOMPARE(window().enabledDeviceButtons(), 11);
    QVERIFY(bar.values.isEmpty());

    // Then an erase: the bus holds the begin frame and the erase frame, nothing between.
    BoxAnswers eraseAnswers({Answer::Ok, Answer::Ok}, &window());
    QVERIFY(eraseAnswers.click(window().button("按钮002")));
    QVERIFY(world_->bus().waitForFrames(2, milliseconds(5000)));
    const std::vector<sim::TimedBytes> frames = world_->bus().receivedFrames();
    QCOMPARE(spacedHex(frames[0].bytes), spacedHex(kBegin));
    QCOMPARE(spacedHex(frames[1].bytes), spacedHex(kEraseFrame));
}

void PanelWriterTest::emptyTableStepsTheBarWithoutPauses() {
    BarRecorder bar(window().bar());
    BoxAnswers answers({Answer::Ok, Answer::Cancel}, &window());
    QVERIFY(answers.click(window().button("按钮001")));

    QCOMPARE(answers.seen().size(), std::size_t{2});
    QCOMPARE(answers.seen()[1].text, kWriteDone);
    QCOMPARE(answers.seen()[1].barValue, 100);
    QCOMPARE(bar.values, kFullProgress);
    QCOMPARE(window().enabledDeviceButtons(), 11);

    QVERIFY(world_->bus().waitForFrames(2, milliseconds(5000)));
    const std::vector<sim::TimedBytes> frames = world_->bus().receivedFrames();
    QCOMPARE(frames.size(), std::size_t{2});
    QCOMPARE(spacedHex(frames[1].bytes), spacedHex(kEnd));
    // No row pauses: all 48 rows take far less than the 48 × 200 ms that
    // pausing rows would take; then 100 ms before the end frame.
    const SteadyClock::time_point confirmed = answers.seen()[0].answeredAt;
    QVERIFY(msBetween(confirmed, bar.times[47]) < 2000);
    VERIFY_AT_LEAST(msBetween(bar.times[47], frames[1].firstByte), 100);
}

// While the write runs nothing can change under it: the rows, the lists and
// every button that starts a command are locked, and what was checked at the
// click is what the panel receives.
void PanelWriterTest::theCheckedSnapshotIsWhatIsSent() {
    apply({{1, 1, 0, "01"}, {30, 2, 1, "3030"}, {40, 3, 2, "4040"}});
    QStringList usable;
    bool triedDuringWrite = false;
    connect(window().bar(), &QProgressBar::valueChanged, this, [&](int value) {
        if (value != 2 || triedDuringWrite) return;
        triedDuringWrite = true;
        for (QWidget* w : std::initializer_list<QWidget*>{
                 window().rows().row(30).data, window().rows().row(30).triggerKey,
                 window().rows().row(40).action, window().list("组合框2"), window().button("按钮1"),
                 window().button("按钮003"), window().button("按钮004"), window().button("按钮005"),
                 window().button("按钮013"), window().button("按钮002")}) {
            if (w->isEnabled()) usable << w->objectName();
        }
        // Typed as the user would: a disabled box takes no keys.
        QTest::keyClicks(window().rows().row(30).data, QStringLiteral("G"));
        window().button("按钮005")->click();
    });
    BoxAnswers answers({Answer::Ok, Answer::Ok}, &window());
    QVERIFY(answers.click(window().button("按钮001")));
    QVERIFY(triedDuringWrite);
    QCOMPARE(usable, QStringList{});
    QCOMPARE(answers.seen().size(), std::size_t{2});
    QCOMPARE(answers.seen()[1].text, kWriteDone);

    QVERIFY(world_->bus().waitForFrames(5, milliseconds(5000)));
    QTest::qWait(100);
    const std::vector<sim::TimedBytes> frames = world_->bus().receivedFrames();
    QStringList sent;
    for (const sim::TimedBytes& frame : frames) sent << spacedHex(frame.bytes);
    QCOMPARE(sent, (QStringList{spacedHex(kBegin), "FD CF 01 10 01", "FD CF 1E 21 30 30",
                                "FD CF 28 32 40 40", spacedHex(kEnd)}));
    QCOMPARE(window().rows().dataTextShown(30), QStringLiteral("3030"));
    QVERIFY(window().rows().row(30).data->isEnabled());
}

void PanelWriterTest::lostPortStopsTheWrite_data() {
    // The bus goes away (the adapter is pulled) at a step of the write: while
    // the confirmation is open (bar 0), or when the bar has moved to a value.
    // Either comes 200 ms after the last frame went out, so the bus has seen
    // it, and before the next one.
    QTest::addColumn<int>("pulledAtBar");
    QTest::addColumn<int>("framesBeforeLoss");
    QTest::addColumn<int>("barAtMessage");
    QTest::addColumn<QList<int>>("barValues");
    QTest::addColumn<QString>("message");  // how far the write got: entries sent of those due
    QTest::newRow("after the begin frame")
        << 0 << 1 << 0 << QList<int>{}
        << QStringLiteral(
               "写入未完成：串口发送失败（已发送 0/6 条，面板中的学习表可能不完整，请重新写入）");
    QTest::newRow("after two entries")
        << 4 << 3 << 4 << QList<int>{2, 4, 0}
        << QStringLiteral(
               "写入未完成：串口发送失败（已发送 2/6 条，面板中的学习表可能不完整，请重新写入）");
}

void PanelWriterTest::lostPortStopsTheWrite() {
    QFETCH(int, pulledAtBar);
    QFETCH(int, framesBeforeLoss);
    QFETCH(int, barAtMessage);
    QFETCH(QList<int>, barValues);
    QFETCH(QString, message);
    for (int r = 1; r <= 6; ++r) window().setRow(r, 1, 0, "0102");

    const auto pull = [this] { world_->bus().stop(); };
    if (pulledAtBar > 0) {
        connect(window().bar(), &QProgressBar::valueChanged, this, [pull, pulledAtBar](int value) {
            if (value == pulledAtBar) pull();
        });
    }
    BarRecorder bar(window().bar());
    BoxAnswers answers({Answer::Ok, Answer::Ok}, &window());
    if (pulledAtBar == 0) answers.beforeAnswer(0, pull);
    QVERIFY(answers.click(window().button("按钮001")));

    QCOMPARE(answers.seen().size(), std::size_t{2});
    QCOMPARE(answers.seen()[0].text, kConfirmWrite);
    const SeenBox& failed = answers.seen()[1];
    QCOMPARE(failed.text, message);
    QCOMPARE(failed.caption, kInfo);
    QCOMPARE(failed.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(failed.barValue, barAtMessage);
    QCOMPARE(bar.values, barValues);
    QCOMPARE(window().bar()->value(), 0);
    QCOMPARE(window().enabledDeviceButtons(), 0);
    // Nothing went out after the loss; the bus log stays after it stopped.
    QCOMPARE(world_->bus().receivedFrames().size(), static_cast<std::size_t>(framesBeforeLoss));
    QVERIFY(world_->bus().panels().front().table == sim::PanelTable{});
}

void PanelWriterTest::closeDuringTheWriteWaitsForItsEnd() {
    apply({{1, 1, 0, "01"}, {2, 2, 1, "02"}});
    const QString autosave = world_->folder().autosavePath();
    bool savedAtClose = true;
    QString statusAtClose;
    connect(window().bar(), &QProgressBar::valueChanged, this, [&](int value) {
        if (value != 2) return;
        window()->close();
        savedAtClose = QFile::exists(autosave);
        statusAtClose = window()->statusText();
    });
    BoxAnswers answers({Answer::Ok, Answer::Ok}, &window());
    QVERIFY(answers.click(window().button("按钮001")));

    QVERIFY2(!savedAtClose, "the window shut down in the middle of the write");
    QCOMPARE(statusAtClose, QStringLiteral("状态：命令执行中，命令结束后将关闭本工具..."));
    QCOMPARE(answers.seen().size(), std::size_t{2});
    QCOMPARE(answers.seen()[1].text, kWriteDone);
    QVERIFY(world_->bus().waitForFrames(4, milliseconds(5000)));
    QCOMPARE(spacedHex(world_->bus().receivedFrames()[3].bytes), spacedHex(kEnd));
    // The close is made once the write has ended.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(autosave), 5000);
}

WIDGET_TEST_MAIN(PanelWriterTest)
#include "tst_panel_writer.moc"
