// Every command of the tool as data: its questions, the frames it sends and,
// exactly, the pauses between them. On the wire a pause can only be checked
// as "at least so long"; here a pause of 150 ms where 200 ms is due fails.
// The bar's moves are left out (the bus tests record them). A step that runs
// code is run, and the steps it puts next are listed in its place: a read
// hears the bursts a row gives it when its frame "goes out", so the steps
// after a read's judgement are data too.

#include <QTest>

#include <variant>

#include "BurstMonitor.h"
#include "PanelEraser.h"
#include "PanelRead.h"
#include "PanelSettingsCommands.h"
#include "PanelWriter.h"
#include "ReplyWindow.h"
#include "SerialPortObject.h"
#include "TestMain.h"

using namespace command;

namespace {

// Walks the steps as the runner takes them, without a bus or a clock; sent is
// called at each frame.
class StepWalk final : public Flow {
public:
    StepWalk(std::vector<Step> steps, std::function<void(const std::string&)> sent)
        : steps_(std::move(steps)), sent_(std::move(sent)) {}

    // A step as one line: its kind, with the frame of a send and the length of a wait.
    QStringList lines() {
        QStringList lines;
        for (next_ = 0; next_ < steps_.size();) {
            const Step step = steps_[next_++];
            if (const auto* send = std::get_if<Send>(&step)) {
                lines << QStringLiteral("send ") + QString::fromStdString(send->hexText);
                if (sent_) sent_(send->hexText);
            } else if (const auto* wait = std::get_if<Wait>(&step)) {
                lines << QStringLiteral("wait %1").arg(wait->duration.count());
            } else if (std::holds_alternative<Ask>(step)) {
                lines << QStringLiteral("ask");
            } else if (std::holds_alternative<Inform>(step)) {
                lines << QStringLiteral("inform");
            } else if (const auto* note = std::get_if<Note>(&step)) {
                lines << QStringLiteral("note ") + note->text;
            } else if (const auto* call = std::get_if<Call>(&step)) {
                call->run(*this);
            }
        }
        return lines;
    }

    void insertNext(std::vector<Step> steps) override {
        steps_.insert(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps.begin(),
                      steps.end());
    }
    void endHere() override { steps_.resize(next_); }

private:
    std::vector<Step> steps_;
    std::function<void(const std::string&)> sent_;
    std::size_t next_ = 0;
};

QStringList stepLines(const std::vector<Step>& steps,
                      std::function<void(const std::string&)> sent = {}) {
    return StepWalk(steps, std::move(sent)).lines();
}

struct SnapshotRow {
    int row;
    int key;
    int action;
    const char* data;
};

panel::LearningRows rowsOf(const QList<SnapshotRow>& rows) {
    panel::LearningRows values;
    for (const SnapshotRow& r : rows) values[r.row - 1] = {r.key, r.action, r.data};
    return values;
}

}  // namespace

Q_DECLARE_METATYPE(PanelSetting)
Q_DECLARE_METATYPE(panel::PanelSettings)
Q_DECLARE_METATYPE(QList<SnapshotRow>)

class CommandStepsTest : public QObject {
    Q_OBJECT

private slots:
    void setUpCommands_data();
    void setUpCommands();
    void readBeforeASetFrameFails();
    void writeLearningTable_data();
    void writeLearningTable();
    void erasePanel();
};

void CommandStepsTest::setUpCommands_data() {
    QTest::addColumn<PanelSetting>("setting");
    QTest::addColumn<panel::PanelSettings>("settings");
    QTest::addColumn<QList<QByteArray>>("heard");  // the bursts a read hears
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("onSendFailure");  // after the last frame failed

    const auto row = [](const char* name, PanelSetting setting, panel::PanelSettings settings,
                        const QList<QByteArray>& heard, const QStringList& steps,
                        const QStringList& onSendFailure) {
        QTest::newRow(name) << setting << settings << heard << steps << onSendFailure;
    };
    const auto failed = [](const char* name, const char* howFar = "") {
        return QStringList{QStringLiteral("note 设置未完成：串口发送失败（%1%2）")
                               .arg(QString::fromUtf8(name), QString::fromUtf8(howFar))};
    };
    // The read frame, and the reply window at the closed port's 9600 bit/s.
    const QStringList read{"send FD66666666DDDDDDCF", "wait 20"};
    const QList<QByteArray> none;
    const QList<QByteArray> one{QByteArray::fromHex("02778803")};
    const QList<QByteArray> two{QByteArray::fromHex("0102777788880000")};
    const QList<QByteArray> twoApart{QByteArray::fromHex("01778800"),
                                     QByteArray::fromHex("02778800")};
    // Before 设置地址 and 设置模式 every panel enters configuration state, so
    // that the read shows whether the bus holds one panel; a refusal lets
    // them all out again.
    const auto everyPanelIn = [](const char* name) {
        return QStringList{QStringLiteral("note %1前确认总线上只有一个面板：所有面板进入配置状态"
                                          "（地址 00），读取面板信息")
                               .arg(QString::fromUtf8(name)),
                           "send FD66666666AAAAAACF"};
    };
    const QStringList everyPanelOut{QStringLiteral("note 所有面板退出配置状态（地址 00）"),
                                    "send FD66666666AAAABBCF"};

    panel::PanelSettings s;
    s.keyMode = 5;
    const QString severalModes =
        QStringLiteral("note 多个面板处于配置状态：设置模式会改变它们全部的按键模式");
    row("设置模式, one answer", PanelSetting::SetMode, s, one,
        QStringList{"ask", "wait 50"} + everyPanelIn("设置模式") + read +
            QStringList{"send FD666666666688CCCF"},
        failed("设置模式", "：设置帧未发出"));
    row("设置模式, no answer", PanelSetting::SetMode, s, none,
        QStringList{"ask", "wait 50"} + everyPanelIn("设置模式") + read +
            QStringList{"note 没有面板处于配置状态"} + everyPanelOut,
        failed("设置模式", "：设置帧未发出"));
    row("设置模式, a collision", PanelSetting::SetMode, s, two,
        QStringList{"ask", "wait 50"} + everyPanelIn("设置模式") + read +
            QStringList{severalModes} + everyPanelOut,
        failed("设置模式", "：设置帧未发出"));
    row("设置模式 without a mode", PanelSetting::SetMode, {}, one, {"ask", "wait 50"},
        failed("设置模式"));
    s = {};
    s.address = 0x1E;
    const QString severalAddresses =
        QStringLiteral("note 多个面板处于配置状态：设置地址会使它们地址相同");
    row("设置地址, one answer", PanelSetting::SetAddress, s, one,
        QStringList{"ask"} + everyPanelIn("设置地址") + read +
            QStringList{"send FD66666688DDFF1ECF"},
        failed("设置地址", "：设置帧未发出"));
    row("设置地址, no answer", PanelSetting::SetAddress, s, none,
        QStringList{"ask"} + everyPanelIn("设置地址") + read +
            QStringList{"note 没有面板处于配置状态"} + everyPanelOut,
        failed("设置地址", "：设置帧未发出"));
    row("设置地址, a collision", PanelSetting::SetAddress, s, two,
        QStringList{"ask"} + everyPanelIn("设置地址") + read + QStringList{severalAddresses} +
            everyPanelOut,
        failed("设置地址", "：设置帧未发出"));
    row("设置地址, two clean answers", PanelSetting::SetAddress, s, twoApart,
        QStringList{"ask"} + everyPanelIn("设置地址") + read + QStringList{severalAddresses} +
            everyPanelOut,
        failed("设置地址", "：设置帧未发出"));
    s.address = 0x00;
    row("面板进入配置状态 00", PanelSetting::EnterConfig, s, none,
        {"ask", "send FD66666666AAAAAACF"}, failed("面板进入配置状态"));
    s.address = 0x01;
    row("面板进入配置状态 01", PanelSetting::EnterConfig, s, none,
        {"ask", "send FD66666666AAAAAACF01"}, failed("面板进入配置状态"));
    s.address = 0xFE;
    row("面板退出配置状态 FE", PanelSetting::ExitConfig, s, none,
        {"ask", "send FD66666666AAAABBCFFE"}, failed("面板退出配置状态"));
    row("读取面板信息, one answer", PanelSetting::ReadInfo, {}, one,
        QStringList{"ask", "wait 50"} + read, failed("读取面板信息"));
    row("读取面板信息, no answer", PanelSetting::ReadInfo, {}, none,
        QStringList{"ask", "wait 50"} + read +
            QStringList{"note 未收到面板应答：面板需先进入配置状态"},
        failed("读取面板信息"));
    row("读取面板信息, a collision", PanelSetting::ReadInfo, {}, two,
        QStringList{"ask", "wait 50"} + read +
            QStringList{"note 多个面板同时应答：总线上有多个面板处于配置状态"},
        failed("读取面板信息"));
    s = {};
    s.baudRate = 115200;
    row("波特率设置", PanelSetting::BaudRate, s, none,
        {"ask", "wait 50", "send FD66666666115200CF"}, failed("波特率设置"));
    s = {};
    s.doubleClick = 0x64;
    row("双击常数", PanelSetting::DoubleClick, s, none, {"ask", "send FD66666688DDEE64CF"},
        failed("双击常数"));
    s = {};
    s.dataInterval = 0x0A;
    row("多数据间隔", PanelSetting::DataInterval, s, none, {"ask", "send FD66666688DDCC0ACF"},
        failed("多数据间隔"));
    s = {};
    s.keyCount = 3;
    row("按键数设置", PanelSetting::KeyCount, s, none,
        {"ask", "wait 50", "send FD66666688DDBB01CF"}, failed("按键数设置"));
}

void CommandStepsTest::setUpCommands() {
    QFETCH(PanelSetting, setting);
    QFETCH(panel::PanelSettings, settings);
    QFETCH(QList<QByteArray>, heard);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, onSendFailure);
    SerialPortObject port;
    BurstMonitor bursts;
    scan::PanelRead read(bursts, port);
    const Command c = panelSettingCommand(setting, settings, read);
    // The bus answers the read frame, as the burst monitor reports what it heard.
    QCOMPARE(stepLines(c.steps,
                       [&](const std::string& frame) {
                           if (frame != "FD66666666DDDDDDCF") return;
                           for (const QByteArray& burst : heard) emit bursts.burstClosed(burst);
                       }),
             steps);
    QCOMPARE(stepLines(c.onSendFailure), onSendFailure);
}

void CommandStepsTest::readBeforeASetFrameFails() {
    // The read frame itself does not go out: the set frame is not sent either.
    SerialPortObject port;
    BurstMonitor bursts;
    scan::PanelRead read(bursts, port);
    panel::PanelSettings s;
    s.address = 0x06;
    const Command c = panelSettingCommand(PanelSetting::SetAddress, s, read);
    QCOMPARE(stepLines(c.onSendFailure),
             QStringList{QStringLiteral(
                 "note 设置未完成：串口发送失败（设置地址：读取帧未发出，设置帧未发送）")});
}

void CommandStepsTest::writeLearningTable_data() {
    QTest::addColumn<QList<SnapshotRow>>("rows");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("onSendFailure");

    // 20 ms before the begin frame and 200 ms after it, 200 ms after every
    // entry, 100 ms before the end frame and 200 ms after it.
    QTest::newRow("three entries") << QList<SnapshotRow>{{1, 1, 0, ""},
                                                         {3, 2, 2, "12 34 56"},
                                                         {10, 1, 0, "   "},
                                                         {48, 4, 4, "FF"}}
                                   << QStringList{"wait 20",
                                                  "send FD66666666AAABA1CF",
                                                  "wait 200",
                                                  "ask",
                                                  "send FDCF0322123456",
                                                  "wait 200",
                                                  "send FDCF0A10",
                                                  "wait 200",
                                                  "send FDCF3044FF",
                                                  "wait 200",
                                                  "wait 100",
                                                  "send FD66666666AAABB1CF",
                                                  "wait 200",
                                                  "inform"}
                                   << QStringList{"inform"};
    QTest::newRow("no entry") << QList<SnapshotRow>{}
                              << QStringList{"wait 20",  "send FD66666666AAABA1CF",
                                             "wait 200", "ask",
                                             "wait 100", "send FD66666666AAABB1CF",
                                             "wait 200", "inform"}
                              << QStringList{"inform"};
    QTest::newRow("a row that may not be written")
        << QList<SnapshotRow>{{2, 1, 0, "12"}, {5, 1, 0, "0G"}} << QStringList{"inform"}
        << QStringList{};
}

void CommandStepsTest::writeLearningTable() {
    QFETCH(QList<SnapshotRow>, rows);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, onSendFailure);
    const Command c = PanelWriter::writeLearningTable(rowsOf(rows));
    QCOMPARE(stepLines(c.steps), steps);
    QCOMPARE(stepLines(c.onSendFailure), onSendFailure);
}

void CommandStepsTest::erasePanel() {
    const Command c = PanelEraser::erasePanel();
    QCOMPARE(stepLines(c.steps),
             (QStringList{"ask", "wait 20", "send FD66666666AABBF1CF", "inform"}));
    QCOMPARE(stepLines(c.onSendFailure), QStringList{"inform"});
}

WIDGET_TEST_MAIN(CommandStepsTest)
#include "tst_command_steps.moc"
