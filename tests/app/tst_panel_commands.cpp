// The nine panel set-up commands, clicked in the real window and answered in
// their boxes, against a virtual panel bus on a pseudo-terminal.

#include <QComboBox>
#include <QFileInfo>

#include "BoxAnswers.h"
#include "BusWindow.h"
#include "TestMain.h"

namespace {

// These frames are written as rig.frames reports them, in space-separated hex, and reused in the
// expected frame lists.
const char kRead[] = "FD 66 66 66 66 DD DD DD CF";
const char kEnterAll[] = "FD 66 66 66 66 AA AA AA CF";

// A panel's settings, written out in a table row.
struct Settings {
    int address;
    int keyMode;
    int baudRate;
    int keyCount;
    int dataInterval;
    int doubleClick;
    // configState decides whether the panel answers reads and takes the set frames, as the
    // expected rows show.
    bool configState;
};

// Only these seven fields are compared, so any other field of PanelState cannot affect the result.
Settings settingsOf(const sim::PanelState& s) {
    return {s.address,      s.keyMode,     s.baudRate,   s.keyCount,
            s.dataInterval, s.doubleClick, s.configState};
}

// All fields go into one line so that a failed comparison prints the whole panel. Address,
// interval and double-click constant are two-digit hex from QString::arg, so 0x0A prints as 0a.
QString describe(const Settings& s) {
    return QStringLiteral(
               "address %1 mode %2 baud %3 keys %4 interval %5 double-click %6 config %7")
        .arg(s.address, 2, 16, QLatin1Char('0'))
        .arg(s.keyMode)
        .arg(s.baudRate)
        .arg(s.keyCount)
        .arg(s.dataInterval, 2, 16, QLatin1Char('0'))
        .arg(s.doubleClick, 2, 16, QLatin1Char('0'))
        .arg(s.configState);
}

// makePanel builds the panel, and configState is then set on top of it. keyMode defaults to 0x00.
sim::PanelState panelAt(std::uint8_t address, bool configState, std::uint8_t keyMode = 0x00) {
    sim::PanelState panel = sim::makePanel(address, keyMode);
    panel.configState = configState;
    return panel;
}

// These are the exact prompt texts of the nine confirmation boxes, underscores and the \r\n line
// break included.
const QString kSetMode = QStringLiteral("即将对总线上_所有_面板进行按键模式设置；");
const QString kSetAddress = QStringLiteral("即将对总线上_所有_面板进行写地址操作；");
const QString kEnterConfig = QStringLiteral("地址为 00 时，总线上_所有_面板将进入配置状态；");
const QString kReadInfo = QStringLiteral(
    "多块面板时，请确保总线上只有一块面板处于配置状态；\r\n只有一块面板时请确保面板处于配置状态；");
const QString kBaudRate = QStringLiteral("即将对总线上_所有_进入配置状态的面板进行波特率设置；");
const QString kDoubleClick = QStringLiteral(
    "即将对总线上_所有_进入配置状态的面板进行单双击常数修改；（即在设置的时间内判断单击双击长按）");
const QString kDataInterval =
    QStringLiteral("即将对总线上_所有_进入配置状态的面板进行多数据间隔时长修改；");
const QString kKeyCount =
    QStringLiteral("即将对总线上_所有_进入配置状态的面板进行按键数设置；*******重启后生效*******");
const QString kExitConfig = QStringLiteral("地址为 00 时，总线上_所有_面板将退出配置状态；");

}  // namespace

Q_DECLARE_METATYPE(Settings)
Q_DECLARE_METATYPE(sim::PanelState)

class PanelCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void okSendsTheFrame_data();
    void okSendsTheFrame();
    void nothingIsSent_data();
    void nothingIsSent();
    void readInfoShowsTheReplyAndSetModeSendsIt();
    void controlsAreLockedWhileACommandRuns_data();
    void controlsAreLockedWhileACommandRuns();
    void failedSendIsReported();
    void closeDuringAPauseWaitsForTheCommand();
    void technicianSetsUpAPanel();
};

void PanelCommandsTest::okSendsTheFrame_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QByteArray>("list");  // the list set before the click, "" for none
    QTest::addColumn<int>("item");         // in the lists of hex digits, item k reads k
    QTest::addColumn<sim::PanelState>("panelBefore");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("paused");  // 50 ms between OK and the first frame
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<Settings>("after");

    // Both panels use address 01. inConfig can take set frames, while idle tests whether 按钮007
    // brings it into configuration state.
    const auto inConfig = panelAt(0x01, true);
    const auto idle = panelAt(0x01, false);
    // 设置模式 and 设置地址 put every panel into configuration state and read
    // first: the one panel on the bus answers.
    QTest::newRow("按钮005 单双击模式")
        << QByteArray("按钮005") << QByteArray("组合框1") << 5 << inConfig << kSetMode << true
        << QStringList{kEnterAll, kRead, "FD 66 66 66 66 66 88 CC CF"}
        << Settings{0x01, 5, 9600, 2, 0x1E, 0x46, true};
    QTest::newRow("按钮005 自定义AB码")
        << QByteArray("按钮005") << QByteArray("组合框1") << 1 << panelAt(0x01, true, 3) << kSetMode
        << true << QStringList{kEnterAll, kRead, "FD 66 66 66 66 66 66 AB CF"}
        << Settings{0x01, 1, 9600, 2, 0x1E, 0x46, true};
    QTest::newRow("按钮006 00") << QByteArray("按钮006") << QByteArray("组合框2") << 0x00
                                << inConfig << kSetAddress << false
                                << QStringList{kEnterAll, kRead, "FD 66 66 66 88 DD FF 00 CF"}
                                << Settings{0x00, 0, 9600, 2, 0x1E, 0x46, true};
    QTest::newRow("按钮006 1E") << QByteArray("按钮006") << QByteArray("组合框2") << 0x1E
                                << inConfig << kSetAddress << false
                                << QStringList{kEnterAll, kRead, "FD 66 66 66 88 DD FF 1E CF"}
                                << Settings{0x1E, 0, 9600, 2, 0x1E, 0x46, true};
    QTest::newRow("按钮007 00 reaches every panel")
        << QByteArray("按钮007") << QByteArray("组合框2") << 0x00 << idle << kEnterConfig << false
        << QStringList{"FD 66 66 66 66 AA AA AA CF"}
        << Settings{0x01, 0, 9600, 2, 0x1E, 0x46, true};
    QTest::newRow("按钮007 01 reaches panel 01")
        << QByteArray("按钮007") << QByteArray("组合框2") << 0x01 << idle << kEnterConfig << false
        << QStringList{"FD 66 66 66 66 AA AA AA CF 01"}
        << Settings{0x01, 0, 9600, 2, 0x1E, 0x46, true};
    // The entry frame carries 1E, which does not match panel 01, so the panel stays out of
    // configuration state.
    QTest::newRow("按钮007 1E passes panel 01 by")
        << QByteArray("按钮007") << QByteArray("组合框2") << 0x1E << idle << kEnterConfig << false
        << QStringList{"FD 66 66 66 66 AA AA AA CF 1E"}
        << Settings{0x01, 0, 9600, 2, 0x1E, 0x46, false};
    // 按钮008 sends only the read frame, after the 50 ms pause, and changes nothing on the panel.
    QTest::newRow("按钮008") << QByteArray("按钮008") << QByteArray("") << 0 << inConfig
                             << kReadInfo << true << QStringList{"FD 66 66 66 66 DD DD DD CF"}
                             << Settings{0x01, 0, 9600, 2, 0x1E, 0x46, true};
    QTest::newRow("按钮009 115200")
        << QByteArray("按钮009") << QByteArray("组合框3") << 3 << inConfig << kBaudRate << true
        << QStringList{"FD 66 66 66 66 11 52 00 CF"}
        << Settings{0x01, 0, 115200, 2, 0x1E, 0x46, true};
    QTest::newRow("按钮009 19200")
        << QByteArray("按钮009") << QByteArray("组合框3") << 1 << inConfig << kBaudRate << true
        << QStringList{"FD 66 66 66 66 19 20 00 CF"}
        << Settings{0x01, 0, 19200, 2, 0x1E, 0x46, true};
    // With no list set, the frame carries 46, the panel's own constant at the start, so nothing
    // changes.
    QTest::newRow("按钮010 as started")
        << QByteArray("按钮010") << QByteArray("") << 0 << inConfig << kDoubleClick << false
        << QStringList{"FD 66 66 66 88 DD EE 46 CF"}
        << Settings{0x01, 0, 9600, 2, 0x1E, 0x46, true};
    QTest::newRow("按钮010 64") << QByteArray("按钮010") << QByteArray("组合框4") << 0x64
                                << inConfig << kDoubleClick << false
                                << QStringList{"FD 66 66 66 88 DD EE 64 CF"}
                                << Settings{0x01, 0, 9600, 2, 0x1E, 0x64, true};
    QTest::newRow("按钮011 as started")
        << QByteArray("按钮011") << QByteArray("") << 0 << inConfig << kDataInterval << false
        << QStringList{"FD 66 66 66 88 DD CC 1E CF"}
        << Settings{0x01, 0, 9600, 2, 0x1E, 0x46, true};
    QTest::newRow("按钮011 0A") << QByteArray("按钮011") << QByteArray("组合框5") << 0x0A
                                << inConfig << kDataInterval << false
                                << QStringList{"FD 66 66 66 88 DD CC 0A CF"}
                                << Settings{0x01, 0, 9600, 2, 0x0A, 0x46, true};
    // Item 0 puts BB 00 in the frame and a key count of 0 in the panel, while item 1 puts BB 01 in
    // the frame and a count of 1.
    QTest::newRow("按钮012 设为二键")
        << QByteArray("按钮012") << QByteArray("组合框6") << 0 << inConfig << kKeyCount << true
        << QStringList{"FD 66 66 66 88 DD BB 00 CF"}
        << Settings{0x01, 0, 9600, 0, 0x1E, 0x46, true};
    QTest::newRow("按钮012 设为三键")
        << QByteArray("按钮012") << QByteArray("组合框6") << 1 << inConfig << kKeyCount << true
        << QStringList{"FD 66 66 66 88 DD BB 01 CF"}
        << Settings{0x01, 0, 9600, 1, 0x1E, 0x46, true};
    QTest::newRow("按钮013 00") << QByteArray("按钮013") << QByteArray("组合框2") << 0x00
                                << inConfig << kExitConfig << false
                                << QStringList{"FD 66 66 66 66 AA AA BB CF"}
                                << Settings{0x01, 0, 9600, 2, 0x1E, 0x46, false};
    QTest::newRow("按钮013 FE reaches panel FE")
        << QByteArray("按钮013") << QByteArray("组合框2") << 0xFE << panelAt(0xFE, true)
        << kExitConfig << false << QStringList{"FD 66 66 66 66 AA AA BB CF FE"}
        << Settings{0xFE, 0, 9600, 2, 0x1E, 0x46, false};
}

void PanelCommandsTest::okSendsTheFrame() {
    QFETCH(QByteArray, button);
    QFETCH(QByteArray, list);
    QFETCH(int, item);
    QFETCH(sim::PanelState, panelBefore);
    QFETCH(QString, prompt);
    QFETCH(bool, paused);
    QFETCH(QStringList, frames);
    QFETCH(Settings, after);

    BusWindow rig({panelBefore});
    QVERIFY(rig.ready());
    rig.widenReplyWindow();
    // An empty list name leaves every list as the window started.
    if (!list.isEmpty()) rig.window().list(list.constData())->setCurrentIndex(item);

    const ClickOutcome click = clickAndAnswer(rig.window(), button.constData(), Answer::Ok);
    QVERIFY(click.box);
    QCOMPARE(click.box->text, prompt);
    QCOMPARE(click.box->caption, QStringLiteral("信息："));
    QCOMPARE(click.box->icon, QMessageBox::NoIcon);
    QCOMPARE(click.box->buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(click.box->modality, Qt::ApplicationModal);

    // Only as many frames as the row lists are taken, in the order they arrived on the bus.
    QCOMPARE(rig.frames(std::size_t(frames.size())), frames);
    // On the wire a pause can only be checked as a lower bound: at least 50 ms from the answer to
    // the first byte of the first frame.
    if (paused) {
        VERIFY_AT_LEAST(
            msBetween(click.box->answeredAt, rig.bus().receivedFrames().front().firstByte), 50);
    }
    // Comparing the describe strings prints every field of both panels when they differ.
    const Settings now = settingsOf(rig.panel());
    QCOMPARE(describe(now), describe(after));
}

void PanelCommandsTest::nothingIsSent_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QByteArray>("emptiedList");  // a list left without a selection, or ""

    const char* buttons[] = {"按钮005", "按钮006", "按钮007", "按钮008", "按钮009",
                             "按钮010", "按钮011", "按钮012", "按钮013"};
    // Cancel is tried on each of the nine buttons. Escape and closing the box are tried on a few.
    for (const char* name : buttons) {
        QTest::addRow("%s Cancel", name) << QByteArray(name) << Answer::Cancel << QByteArray();
    }
    QTest::newRow("按钮005 Esc") << QByteArray("按钮005") << Answer::Escape << QByteArray();
    QTest::newRow("按钮008 Esc") << QByteArray("按钮008") << Answer::Escape << QByteArray();
    QTest::newRow("按钮012 box closed")
        << QByteArray("按钮012") << Answer::CloseBox << QByteArray();
    QTest::newRow("按钮007 box closed")
        << QByteArray("按钮007") << Answer::CloseBox << QByteArray();
    // No selection can only come from the program itself; nothing goes out then.
    QTest::newRow("按钮005 no mode")
        << QByteArray("按钮005") << Answer::Ok << QByteArray("组合框1");
    QTest::newRow("按钮006 no address")
        << QByteArray("按钮006") << Answer::Ok << QByteArray("组合框2");
    QTest::newRow("按钮007 no address")
        << QByteArray("按钮007") << Answer::Ok << QByteArray("组合框2");
    QTest::newRow("按钮009 no rate")
        << QByteArray("按钮009") << Answer::Ok << QByteArray("组合框3");
    QTest::newRow("按钮010 no constant")
        << QByteArray("按钮010") << Answer::Ok << QByteArray("组合框4");
    QTest::newRow("按钮011 no interval")
        << QByteArray("按钮011") << Answer::Ok << QByteArray("组合框5");
    QTest::newRow("按钮012 no count")
        << QByteArray("按钮012") << Answer::Ok << QByteArray("组合框6");
    QTest::newRow("按钮013 no address")
        << QByteArray("按钮013") << Answer::Ok << QByteArray("组合框2");
}

void PanelCommandsTest::nothingIsSent() {
    QFETCH(QByteArray, button);
    QFETCH(Answer, answer);
    QFETCH(QByteArray, emptiedList);

    BusWindow rig({panelAt(0x01, true)});
    QVERIFY(rig.ready());
    // The panel state is taken after the rig is ready and before the click, so any frame the
    // refused command sent would show as a change.
    const sim::PanelState before = rig.panel();
    if (!emptiedList.isEmpty()) rig.window().list(emptiedList.constData())->setCurrentIndex(-1);

    const ClickOutcome click = clickAndAnswer(rig.window(), button.constData(), answer);
    QVERIFY(click.box);
    // A refused or emptied command leaves nothing running.
    QVERIFY(!rig.window().commands().isBusy());
    QCOMPARE(QString::fromStdString(sim::formatPanelState(rig.panel())),
             QString::fromStdString(sim::formatPanelState(before)));

    // A frame that does go out afterwards is the first and only one on the bus.
    rig.window().list("组合框4")->setCurrentIndex(0x50);
    QVERIFY(clickAndAnswer(rig.window(), "按钮010", Answer::Ok).box);
    // A single frame on the bus, this one, proves the refused command sent nothing before it.
    QCOMPARE(rig.frames(1), QStringList{"FD 66 66 66 88 DD EE 50 CF"});
}

void PanelCommandsTest::readInfoShowsTheReplyAndSetModeSendsIt() {
    // Panel 01 (固定AB码) answers; it is the only panel on the bus.
    BusWindow rig({panelAt(0x01, true, 0x03)});
    QVERIFY(rig.ready());
    rig.widenReplyWindow();

    const ClickOutcome read = clickAndAnswer(rig.window(), "按钮008", Answer::Ok);
    QVERIFY(read.box);
    // The reply has to travel through the virtual bus, so the check retries for up to 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(
        rig.window().receiveBoxText(),
        QStringLiteral("01 77 88 03 \n面板地址为：01\n面板按键模式为：固定AB码\n"), 10000);
    // The read selects the panel's mode in 组合框1, here index 3, 固定AB码.
    QCOMPARE(rig.window().list("组合框1")->currentIndex(), 3);
    QCOMPARE(rig.window().list("组合框1")->currentText(), QStringLiteral("固定AB码"));

    // 设置模式 with the mode the read showed changed to 自定义AB码: every panel
    // enters, panel 01 answers alone, and the mode goes out.
    rig.window().list("组合框1")->setCurrentIndex(1);
    QVERIFY(clickAndAnswer(rig.window(), "按钮005", Answer::Ok).box);
    // The first frame is 按钮008's read. It is followed by 设置模式's enter-all, read and set frames.
    QCOMPARE(rig.frames(4), (QStringList{kRead, kEnterAll, kRead, "FD 66 66 66 66 66 66 AB CF"}));
    QCOMPARE(rig.panel(0).keyMode, 0x01);
}

void PanelCommandsTest::controlsAreLockedWhileACommandRuns_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("before");
    QTest::addColumn<QStringList>("frames");

    QTest::newRow("按钮005") << QByteArray("按钮005") << QByteArray("组合框1") << 4
                             << QStringList{kEnterAll, kRead, "FD 66 66 66 66 66 88 BB CF"};
    QTest::newRow("按钮009") << QByteArray("按钮009") << QByteArray("组合框3") << 2
                             << QStringList{"FD 66 66 66 66 38 40 00 CF"};
    QTest::newRow("按钮012") << QByteArray("按钮012") << QByteArray("组合框6") << 1
                             << QStringList{"FD 66 66 66 88 DD BB 01 CF"};
}

// During the pause nothing that a command reads or starts can be used: the
// list is the one chosen at the click, and a second command cannot start.
void PanelCommandsTest::controlsAreLockedWhileACommandRuns() {
    QFETCH(QByteArray, button);
    QFETCH(QByteArray, list);
    QFETCH(int, before);
    QFETCH(QStringList, frames);

    BusWindow rig({panelAt(0x01, true)});
    QVERIFY(rig.ready());
    TestWindow& window = rig.window();
    rig.widenReplyWindow();
    QComboBox* box = window.list(list.constData());
    box->setCurrentIndex(before);
    QStringList usable;
    // This lambda runs during the command's pause. It records every listed control that is still
    // enabled, and usable must stay empty. It then clicks 按钮010 to try to start a second command
    // while the first one runs.
    const ClickOutcome click = clickAndAnswer(window, button.constData(), Answer::Ok, [&] {
        for (const char* name : {"按钮1", "按钮003", "按钮004", "按钮010", "按钮001", "按钮002"}) {
            if (window.button(name)->isEnabled()) usable << QString::fromUtf8(name);
        }
        for (const char* name : {"组合框1", "组合框2", "组合框3", "组合框4", "组合框5", "组合框6",
                                 "组合框001", "组合框148"}) {
            if (window.list(name)->isEnabled()) usable << QString::fromUtf8(name);
        }
        if (window.edit("编辑框101")->isEnabled()) usable << QStringLiteral("编辑框101");
        // What stays live: clearing the receive box and the window option.
        if (!window.button("按钮3")->isEnabled()) usable << QStringLiteral("按钮3 locked");
        window.button("按钮010")->click();
    });
    QVERIFY(click.box);
    QVERIFY(click.pauseActionRan);
    QCOMPARE(usable, QStringList{});
    QCOMPARE(rig.frames(std::size_t(frames.size())), frames);
    // Once it has ended everything is usable again, the device buttons as the port is.
    QVERIFY(window.showsOpen());
    QVERIFY(window.list(list.constData())->isEnabled());
    QVERIFY(window.edit("编辑框148")->isEnabled());
    // After 100 ms the frame count is still the command's own, so the 按钮010 click made during the
    // pause started nothing later either.
    QTest::qWait(100);
    QCOMPARE(rig.bus().receivedFrames().size(), std::size_t(frames.size()));
}

void PanelCommandsTest::failedSendIsReported() {
    BusWindow rig({panelAt(0x01, true)});
    QVERIFY(rig.ready());
    TestWindow& window = rig.window();
    BoxAnswers answers({Answer::Ok}, &window);
    // The adapter is pulled while the question is open.
    answers.beforeAnswer(0, [&rig] { rig.bus().stop(); });
    QVERIFY(answers.click(window.button("按钮008")));

    // The failure note ends the receive box text. The window then shows the port closed, with 按钮1
    // usable again.
    QTRY_VERIFY_WITH_TIMEOUT(window.receiveBoxText().endsWith(
                                 QStringLiteral("设置未完成：串口发送失败（读取面板信息）\n")),
                             5000);
    QVERIFY(window.showsClosed());
    QVERIFY(window.button("按钮1")->isEnabled());
    QVERIFY(rig.bus().receivedFrames().empty());
}

void PanelCommandsTest::closeDuringAPauseWaitsForTheCommand() {
    BusWindow rig({panelAt(0x01, true)});
    QVERIFY(rig.ready());
    TestWindow& window = rig.window();
    // With WA_DeleteOnClose the window is deleted once it really closes, which isGone detects
    // below.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The autosave file appears only when the window truly closes, so its absence shows a close
    // has not happened yet.
    QVERIFY(!QFileInfo::exists(rig.folder().autosavePath()));

    // When the close takes effect, the command's frame must already be on its way.
    bool frameSentBeforeClose = false;
    bool commandEndedBeforeClose = false;
    // The filter calls onHide only at the first Hide event, because std::exchange clears it before
    // the call. Returning false lets the event through.
    struct HideWatch : QObject {
        std::function<void()> onHide;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Hide && onHide) std::exchange(onHide, nullptr)();
            return false;
        }
    } watch;
    watch.onHide = [&] {
        commandEndedBeforeClose = !window.commands().isBusy();
        // The wait blocks inside the hide handler for up to 10 s, so it reports whether the read
        // frame reached the bus before the window went away.
        frameSentBeforeClose = rig.bus().waitForFrames(1, std::chrono::seconds(10));
    };
    window->installEventFilter(&watch);

    bool closeIgnoredInPause = false;
    QString statusInPause;
    const ClickOutcome click = clickAndAnswer(window, "按钮008", Answer::Ok, [&] {
        // A close asked for during the pause must leave the window visible, write no autosave and
        // show the deferred-close status.
        window->close();
        closeIgnoredInPause =
            window->isVisible() && !QFileInfo::exists(rig.folder().autosavePath());
        statusInPause = window->statusText();
    });
    QVERIFY(click.box);
    QVERIFY(click.pauseActionRan);
    QVERIFY(closeIgnoredInPause);
    QCOMPARE(statusInPause, QStringLiteral("状态：命令执行中，命令结束后将关闭本工具..."));

    // Once the command ends, the deferred close goes ahead. The window is deleted and the autosave
    // file is written.
    QTRY_VERIFY_WITH_TIMEOUT(window.isGone(), 10000);
    QVERIFY(commandEndedBeforeClose);
    QVERIFY(frameSentBeforeClose);
    QVERIFY(QFileInfo::exists(rig.folder().autosavePath()));
    QCOMPARE(rig.frames(1), QStringList{"FD 66 66 66 66 DD DD DD CF"});
}

void PanelCommandsTest::technicianSetsUpAPanel() {
    BusWindow rig({panelAt(0x01, false, 0x02)});
    QVERIFY(rig.ready());
    TestWindow& w = rig.window();
    rig.widenReplyWindow();
    const auto ok = [&](const char* button) {
        return clickAndAnswer(w, button, Answer::Ok).box.has_value();
    };

    // Frames sent: 按钮007, 按钮008, 按钮012, 按钮011, 按钮010 and 按钮013 send one each, and 按钮005 and 按钮006
    // send three each (enter all, read, set), which makes twelve.
    QVERIFY(ok("按钮007"));  // every panel into configuration state
    QVERIFY(ok("按钮008"));
    // The read selects mode 2, the mode the panel was built with.
    QTRY_COMPARE_WITH_TIMEOUT(w.list("组合框1")->currentIndex(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(w.receiveBoxText().contains(QStringLiteral("面板地址为：01")), 10000);
    w.list("组合框1")->setCurrentIndex(5);
    QVERIFY(ok("按钮005"));
    w.list("组合框6")->setCurrentIndex(1);
    QVERIFY(ok("按钮012"));
    w.list("组合框5")->setCurrentIndex(0x28);
    QVERIFY(ok("按钮011"));
    w.list("组合框4")->setCurrentIndex(0x5A);
    QVERIFY(ok("按钮010"));
    w.list("组合框2")->setCurrentIndex(0x07);
    QVERIFY(ok("按钮006"));
    QVERIFY(ok("按钮013"));  // "07" now: the addressed exit reaches the renamed panel
    // 设置模式 and 设置地址 each put every panel into configuration state and
    // read before they send.
    QCOMPARE(rig.frames(12).size(), 12);

    // The final state gathers every step: address 07, mode 05, three keys, interval 28 and
    // double-click constant 5A. Configuration state is off again after the addressed exit.
    QCOMPARE(
        QString::fromStdString(sim::formatPanelState(rig.panel())),
        QStringLiteral("panel 07: key mode 05 (single/double-click mode), baud rate 9600, key "
                       "count 01 (three keys), multi-data interval 28, double-click constant 5A\n"
                       "  configuration state: no, table write: closed, learning table: 0 of 48 "
                       "rows used\n"));
}

WIDGET_TEST_MAIN(PanelCommandsTest)
#include "tst_panel_commands.moc"
