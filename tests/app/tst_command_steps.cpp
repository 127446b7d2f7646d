// Every command of the tool as data: its questions, the frames it sends and,
// exactly, the pauses between them. On the wire a pause can only be checked
// as "at least so long"; here a pause of 150 ms where 200 ms is due fails.
// The bar's moves are left out (the bus tests record them).

#include <QTest>

#include <variant>

#include "PanelEraser.h"
#include "PanelSettingsCommands.h"
#include "PanelWriter.h"
#include "TestMain.h"

using namespace command;

namespace {

// A step as one line: its kind, with the frame of a send and the length of a wait.
QStringList stepLines(const std::vector<Step>& steps) {
    QStringList lines;
    for (const Step& step : steps) {
        if (const auto* send = std::get_if<Send>(&step)) {
            lines << QStringLiteral("send ") + QString::fromStdString(send->hexText);
        } else if (const auto* wait = std::get_if<Wait>(&step)) {
            lines << QStringLiteral("wait %1").arg(wait->duration.count());
        } else if (std::holds_alternative<Ask>(step)) {
            lines << QStringLiteral("ask");
        } else if (std::holds_alternative<Inform>(step)) {
            lines << QStringLiteral("inform");
        } else if (std::holds_alternative<Note>(step)) {
            lines << QStringLiteral("note");
        } else if (std::holds_alternative<Call>(step)) {
            lines << QStringLiteral("call");
        }
    }
    return lines;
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
    void writeLearningTable_data();
    void writeLearningTable();
    void erasePanel();
};

void CommandStepsTest::setUpCommands_data() {
    QTest::addColumn<PanelSetting>("setting");
    QTest::addColumn<panel::PanelSettings>("settings");
    QTest::addColumn<QStringList>("steps");

    const auto row = [](const char* name, PanelSetting setting, panel::PanelSettings settings,
                        const QStringList& steps) {
        QTest::newRow(name) << setting << settings << steps;
    };
    panel::PanelSettings s;
    s.keyMode = 5;
    row("设置模式", PanelSetting::SetMode, s, {"ask", "wait 50", "send FD666666666688CCCF"});
    row("设置模式 without a mode", PanelSetting::SetMode, {}, {"ask", "wait 50"});
    s = {};
    s.address = 0x1E;
    row("设置地址", PanelSetting::SetAddress, s, {"ask", "send FD66666688DDFF1ECF"});
    s.address = 0x00;
    row("面板进入配置状态 00", PanelSetting::EnterConfig, s, {"ask", "send FD66666666AAAAAACF"});
    s.address = 0x01;
    row("面板进入配置状态 01", PanelSetting::EnterConfig, s, {"ask", "send FD66666666AAAAAACF01"});
    s.address = 0xFE;
    row("面板退出配置状态 FE", PanelSetting::ExitConfig, s, {"ask", "send FD66666666AAAABBCFFE"});
    row("读取面板信息", PanelSetting::ReadInfo, {}, {"ask", "wait 50", "send FD66666666DDDDDDCF"});
    s = {};
    s.baudRate = 115200;
    row("波特率设置", PanelSetting::BaudRate, s, {"ask", "wait 50", "send FD66666666115200CF"});
    s = {};
    s.doubleClick = 0x64;
    row("双击常数", PanelSetting::DoubleClick, s, {"ask", "send FD66666688DDEE64CF"});
    s = {};
    s.dataInterval = 0x0A;
    row("多数据间隔", PanelSetting::DataInterval, s, {"ask", "send FD66666688DDCC0ACF"});
    s = {};
    s.keyCount = 3;
    row("按键数设置", PanelSetting::KeyCount, s, {"ask", "wait 50", "send FD66666688DDBB01CF"});
}

void CommandStepsTest::setUpCommands() {
    QFETCH(PanelSetting, setting);
    QFETCH(panel::PanelSettings, settings);
    QFETCH(QStringList, steps);
    const Command c = panelSettingCommand(setting, settings);
    QCOMPARE(stepLines(c.steps), steps);
    QCOMPARE(stepLines(c.onSendFailure), QStringList{"note"});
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
                              << QStringList{"wait 20", "send FD66666666AAABA1CF", "wait 200", "ask",
                                             "wait 100", "send FD66666666AAABB1CF", "wait 200",
                                             "inform"}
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
    QCOMPARE(stepLines(c.steps), (QStringList{"ask", "wait 20", "send FD66666666AABBF1CF", "inform"}));
    QCOMPARE(stepLines(c.onSendFailure), QStringList{"inform"});
}

WIDGET_TEST_MAIN(CommandStepsTest)
#include "tst_command_steps.moc"
