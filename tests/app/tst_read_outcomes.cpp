// What a read says, and the set-up commands that read before they send
// (设置地址, 设置模式), clicked in the real window against a virtual panel bus
// with none, one or two panels in configuration state: the exact frames on
// the wire, the receive box, and the panels afterwards.

#include <QComboBox>

#include "BoxAnswers.h"
#include "BusWindow.h"
#include "TestMain.h"

namespace {

const char kRead[] = "FD 66 66 66 66 DD DD DD CF";
// 多数据间隔 as it starts (1E): sent after the command under test, so that a
// frame the command sent late would stand before it on the wire.
const char kNextCommand[] = "FD 66 66 66 88 DD CC 1E CF";

sim::PanelState panelAt(std::uint8_t address, bool configState, std::uint8_t keyMode = 0x00) {
    sim::PanelState panel = sim::makePanel(address, keyMode);
    panel.configState = configState;
    return panel;
}

// Every panel as "address:mode", in the bus's order.
QStringList addressesAndModes(const std::vector<sim::PanelState>& panels) {
    QStringList out;
    for (const sim::PanelState& p : panels) {
        out << QStringLiteral("%1:%2")
                   .arg(p.address, 2, 16, QLatin1Char('0'))
                   .arg(p.keyMode)
                   .toUpper();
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
    QTest::addColumn<QStringList>("after");  // every panel's address and key mode

    const Panels idle{panelAt(0x01, false), panelAt(0x02, false)};
    // The set-up frames reach every panel that takes them: the bus of the
    // rows with one panel in configuration state holds that one panel.
    const Panels one{panelAt(0x02, true, 0x03)};
    const Panels two{panelAt(0x01, true), panelAt(0x02, true)};
    const QString decoded =
        QStringLiteral("02 77 88 03 \n面板地址为：02\n面板按键模式为：固定AB码\n");
    const QString collided = QStringLiteral("01 02 77 77 88 88 00 00 \n");
    const QStringList untouched{"01:0", "02:0"};

    QTest::newRow("读取面板信息, none")
        << QByteArray("按钮008") << idle << QStringList{kRead}
        << QStringLiteral("未收到面板应答：面板需先进入配置状态\n") << untouched;
    QTest::newRow("读取面板信息, one")
        << QByteArray("按钮008") << one << QStringList{kRead} << decoded << QStringList{"02:3"};
    QTest::newRow("读取面板信息, two")
        << QByteArray("按钮008") << two << QStringList{kRead}
        << collided + QStringLiteral("多个面板同时应答：总线上有多个面板处于配置状态\n")
        << untouched;

    QTest::newRow("设置地址 06, none") << QByteArray("按钮006") << idle << QStringList{kRead}
                                       << QStringLiteral("没有面板处于配置状态\n") << untouched;
    QTest::newRow("设置地址 06, one")
        << QByteArray("按钮006") << one << QStringList{kRead, "FD 66 66 66 88 DD FF 06 CF"}
        << decoded << QStringList{"06:3"};
    QTest::newRow("设置地址 06, two")
        << QByteArray("按钮006") << two << QStringList{kRead}
        << collided + QStringLiteral("多个面板处于配置状态：设置地址会使它们地址相同\n")
        << untouched;

    QTest::newRow("设置模式 单双击模式, none")
        << QByteArray("按钮005") << idle << QStringList{kRead}
        << QStringLiteral("没有面板处于配置状态\n") << untouched;
    QTest::newRow("设置模式 单双击模式, one")
        << QByteArray("按钮005") << one << QStringList{kRead, "FD 66 66 66 66 66 88 CC CF"}
        << decoded << QStringList{"02:5"};
    QTest::newRow("设置模式 单双击模式, two")
        << QByteArray("按钮005") << two << QStringList{kRead}
        << collided + QStringLiteral("多个面板处于配置状态：设置模式会改变它们全部的按键模式\n")
        << untouched;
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
