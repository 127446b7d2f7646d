// What a read says, and the set-up commands that read before they send
// (设置地址, 设置模式), clicked in the real window against a virtual panel bus
// with none, one or two panels, in configuration state or not: the exact
// frames on the wire, the receive box, and the panels afterwards.

#include <QComboBox>

#include "BoxAnswers.h"
#include "BusWindow.h"
#include "TestMain.h"

namespace {

const char kRead[] = "FD 66 66 66 66 DD DD DD CF";
const char kEnterAll[] = "FD 66 66 66 66 AA AA AA CF";
const char kExitAll[] = "FD 66 66 66 66 AA AA BB CF";
// 多数据间隔 as it starts (1E): sent after the command under test, so that a
// frame the command sent late would stand before it on the wire.
const char kNextCommand[] = "FD 66 66 66 88 DD CC 1E CF";

sim::PanelState panelAt(std::uint8_t address, bool configState, std::uint8_t keyMode = 0x00) {
    sim::PanelState panel = sim::makePanel(address, keyMode);
    panel.configState = configState;
    return panel;
}

// Every panel as "address:mode", with " 配置" while it is in configuration
// state, in the bus's order.
QStringList addressesAndModes(const std::vector<sim::PanelState>& panels) {
    QStringList out;
    for (const sim::PanelState& p : panels) {
        out << QStringLiteral("%1:%2")
                       .arg(p.address, 2, 16, QLatin1Char('0'))
                       .arg(p.keyMode)
                       .toUpper() +
                   (p.configState ? QStringLiteral(" 配置") : QString());
    }
    return out;
}

using Panels = std::vector<sim::PanelState>;

}  // namespace

Q_DECLARE_METATYPE(Panels)

class ReadOutcomesTest : public QObject {
    Q_OBJECT

private slots:
    void readThenJudge_data();
    void readThenJudge();
};

void ReadOutcomesTest::readThenJudge_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<Panels>("panels");
    QTest::addColumn<QStringList>("frames");  // without the next command's frame
    QTest::addColumn<QString>("receiveBox");
    QTest::addColumn<QStringList>("after");  // every panel's address, key mode and state

    const Panels empty;
    const Panels idle{panelAt(0x01, false), panelAt(0x02, false)};
    const Panels one{panelAt(0x02, true, 0x03)};
    const Panels two{panelAt(0x01, true), panelAt(0x02, true)};
    // The case that renamed two panels at once: one panel in configuration
    // state, another on the bus that takes the set frames all the same.
    const Panels oneBesideIdle{panelAt(0x01, false), panelAt(0x02, true, 0x03)};
    const QString decoded =
        QStringLiteral("02 77 88 03 \n面板地址为：02\n面板按键模式为：固定AB码\n");
    const QString collided = QStringLiteral("01 02 77 77 88 88 00 00 \n");
    const QStringList untouched{"01:0", "02:0"};
    const QStringList bothIn{"01:0 配置", "02:0 配置"};

    QTest::newRow("读取面板信息, none")
        << QByteArray("按钮008") << idle << QStringList{kRead}
        << QStringLiteral("未收到面板应答：面板需先进入配置状态\n") << untouched;
    QTest::newRow("读取面板信息, one") << QByteArray("按钮008") << one << QStringList{kRead}
                                       << decoded << QStringList{"02:3 配置"};
    QTest::newRow("读取面板信息, two")
        << QByteArray("按钮008") << two << QStringList{kRead}
        << collided + QStringLiteral("多个面板同时应答：总线上有多个面板处于配置状态\n") << bothIn;

    // 设置地址 and 设置模式 put every panel into configuration state and read:
    // the set frame goes out only when exactly one panel answered; otherwise
    // every panel is let out again.
    const QStringList refused{kEnterAll, kRead, kExitAll};
    const QString allOut = QStringLiteral("所有面板退出配置状态（地址 00）\n");
    struct Guarded {
        const char* button;
        const char* name;
        const char* setFrame;
        const char* several;
        QStringList afterSet;
    };
    const Guarded guarded[] = {
        {"按钮006",
         "设置地址 06",
         "FD 66 66 66 88 DD FF 06 CF",
         "多个面板处于配置状态：设置地址会使它们地址相同",
         {"06:3 配置"}},
        {"按钮005",
         "设置模式 单双击模式",
         "FD 66 66 66 66 66 88 CC CF",
         "多个面板处于配置状态：设置模式会改变它们全部的按键模式",
         {"02:5 配置"}},
    };
    for (const Guarded& g : guarded) {
        const QString name = QString::fromUtf8(g.name);
        const QString intro =
            name.section(QLatin1Char(' '), 0, 0) +
            QStringLiteral(
                "前确认总线上只有一个面板：所有面板进入配置状态（地址 00），读取面板信息\n");
        const QString several = QString::fromUtf8(g.several) + QStringLiteral("\n");
        QTest::newRow(qPrintable(name + ", no panel"))
            << QByteArray(g.button) << empty << refused
            << intro + QStringLiteral("没有面板处于配置状态\n") + allOut << QStringList{};
        QTest::newRow(qPrintable(name + ", one"))
            << QByteArray(g.button) << one << QStringList{kEnterAll, kRead, g.setFrame}
            << intro + decoded << g.afterSet;
        QTest::newRow(qPrintable(name + ", two"))
            << QByteArray(g.button) << two << refused << intro + collided + several + allOut
            << untouched;
        QTest::newRow(qPrintable(name + ", two idle"))
            << QByteArray(g.button) << idle << refused << intro + collided + several + allOut
            << untouched;
        QTest::newRow(qPrintable(name + ", one beside an idle one"))
            << QByteArray(g.button) << oneBesideIdle << refused
            << intro + QStringLiteral("01 02 77 77 88 88 00 03 \n") + several + allOut
            << QStringList{"01:0", "02:3"};
    }
}

void ReadOutcomesTest::readThenJudge() {
    QFETCH(QByteArray, button);
    QFETCH(Panels, panels);
    QFETCH(QStringList, frames);
    QFETCH(QString, receiveBox);
    QFETCH(QStringList, after);

    BusWindow rig(panels);
    QVERIFY(rig.ready());
    TestWindow& window = rig.window();
    rig.widenReplyWindow();
    window.list("组合框2")->setCurrentIndex(0x06);
    window.list("组合框1")->setCurrentIndex(5);

    QVERIFY(clickAndAnswer(window, button.constData(), Answer::Ok).box);
    QTRY_COMPARE_WITH_TIMEOUT(window.receiveBoxText(), receiveBox, 5000);
    QVERIFY(clickAndAnswer(window, "按钮011", Answer::Ok).box);
    QCOMPARE(rig.frames(std::size_t(frames.size() + 1)), frames + QStringList{kNextCommand});
    QCOMPARE(addressesAndModes(rig.bus().panels()), after);
    // The mode list shows the mode chosen, not the one a read decoded on the way.
    if (button == "按钮005") QCOMPARE(window.list("组合框1")->currentIndex(), 5);
}

WIDGET_TEST_MAIN(ReadOutcomesTest)
#include "tst_read_outcomes.moc"
