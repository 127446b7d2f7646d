// The window as a technician first sees it: every control of the layout with
// its kind, place, size, texts, items and selection, and the window itself.

#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include "DeviceButtons.h"
#include "GbkCodec.h"
#include "HelpText.h"
#include "TestMain.h"
#include "TestWindow.h"
#include "WindowOptions.h"

namespace {

// The loop runs v from 0 to 254, so the list holds 255 two-digit upper-case hex texts from "00" to
// "FE". Index 30 gives "1E" and index 70 gives "46", the selections that controlAsDefined and
// startUpSequence expect.
QStringList hexItems() {
    QStringList items;
    for (int v = 0; v < 255; ++v) items << QString::asprintf("%02X", v);
    return items;
}

// The text a control shows, whatever its kind.
QString shownText(QWidget* w) {
    // Only group boxes, labels, line edits, plain-text edits and buttons give a text. Combo boxes,
    // tab widgets, progress bars, tables and the QTextEdit fall through to an empty string, which
    // is why their rows expect "".
    if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) return edit->toPlainText();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return QString();
}

// Combo boxes give their item texts and tab widgets their tab captions. Any other widget gives an
// empty list, matching the rows that leave items at their default {}.
QStringList shownItems(QWidget* w) {
    QStringList items;
    if (auto* list = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) items << tabs->tabText(i);
    }
    return items;
}

// Pixels whose colour is plainly red, in the top rows of a widget.
int redPixelsInTopRows(QWidget* w, int rows) {
    // The widget is rendered into an image, so the count covers only what the widget itself
    // paints, not what lies behind it.
    const QImage image = w->grab().toImage();
    int count = 0;
    // The row limit is capped by the image height, so asking for more rows than the widget has
    // reads no pixel outside the image.
    for (int y = 0; y < rows && y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pure (255, 0, 0) pixel counts. A pixel that antialiasing has blended towards grey,
            // such as (200, 120, 120), does not.
            if (c.red() > 200 && c.green() < 90 && c.blue() < 90) ++count;
        }
    }
    return count;
}

// The base of the window caption. Its trailing spaces separate it from the config path, which is
// appended directly, as startUpSequence checks with kBase + autosave.
const char kBase[] = "Pavorin_V3.00   ";

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void controlAsDefined_data();
    void controlAsDefined();
    void pageControlAsDefined_data();
    void pageControlAsDefined();
    void windowFrame();
    void windowAsDefined();
    void startUpSequence();
    void startUpRunsOnce();
    void helpText();
    void chineseTextHasRealGlyphs();
    void onlyTheLearningGroupCaptionIsRed();
    void deviceButtons_data();
    void deviceButtons();
    void alwaysOnTopFollowsCheckBox();
    void escapeDoesNotClose();
    void closingSavesIntoAutosaveFile();
    void captionShowsPathAsItIs();
    void centreOnScreen_data();
    void centreOnScreen();
};

// Each row's tag is the control's object name. An empty container means the central widget, and
// place is given in the container's coordinates. selected is -1 for every control that is not a
// combo box.
void WindowLayoutTest::controlAsDefined_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("selected");

    const QStringList none;
    const QStringList hex = hexItems();
    // items defaults to empty and selected to -1, so rows for plain controls only name their kind,
    // container, place and text.
    auto row = [](const char* name, const char* kind, const char* container, QRect place,
                  const QString& text, const QStringList& items = {}, int selected = -1) {
        QTest::newRow(name) << QString(kind) << QString::fromUtf8(container) << place << text
                            << items << selected;
    };

    // The top three group boxes share one row, 152 high: 0..184, 184..696 and 704..1064. The
    // learning group box starts 8 pixels lower at y 160.
    row("分组框2", "QGroupBox", "", {0, 0, 184, 152}, "串口");
    row("分组框1", "QGroupBox", "", {184, 0, 512, 152}, "接收\\反馈");
    row("分组框4", "QGroupBox", "", {704, 0, 360, 152}, "配置");
    // The caption is two phrases joined by 38 spaces. The whole string is compared, spaces
    // included.
    row("分组框3", "QGroupBox", "", {0, 160, 1072, 492},
        "学习区-填入按键触发后需要发送的数据" + QString(38, ' ') + "调试工具请选用CH340主控芯片");

    row("透明标签1", "QLabel", "分组框2", {14, 33, 43, 16}, "端口号：");
    row("编辑框1", "QLineEdit", "分组框2", {62, 29, 98, 22}, "1");
    row("透明标签2", "QLabel", "分组框2", {14, 64, 48, 16}, "波特率：");
    row("编辑框2", "QLineEdit", "分组框2", {62, 61, 98, 21}, "9600");
    row("按钮1", "QPushButton", "分组框2", {14, 91, 70, 30}, "启动");
    row("按钮3", "QPushButton", "分组框2", {98, 91, 70, 30}, "清空→");
    row("选择框3", "QCheckBox", "分组框2", {12, 125, 120, 20}, "在所有窗口最前端");

    // The receive monitor fills most of 分组框1: 8 + 488 = 496 of its 512 width.
    row("编辑框4", "QPlainTextEdit", "分组框1", {8, 13, 488, 129}, "");

    row("按钮003", "QPushButton", "分组框4", {4, 16, 65, 35}, "打开文件");
    row("按钮004", "QPushButton", "分组框4", {74, 16, 65, 35}, "另存文件");
    // Each of these captions breaks its text into two lines with '\n' to fit a 65 × 35 button.
    row("按钮007", "QPushButton", "分组框4", {145, 16, 65, 35}, "面板进入\n配置状态");
    row("按钮013", "QPushButton", "分组框4", {216, 16, 65, 35}, "面板退出\n配置状态");
    row("按钮008", "QPushButton", "分组框4", {288, 16, 65, 35}, "读取\n面板信息");
    // Index 30 selects "1E" in the 255-item hex list.
    row("组合框5", "QComboBox", "分组框4", {8, 64, 88, 20}, "", hex, 30);
    row("按钮011", "QPushButton", "分组框4", {100, 64, 72, 20}, "多数据间隔");
    row("组合框6", "QComboBox", "分组框4", {184, 64, 88, 20}, "",
        {"设为二键", "设为三键", "设为四键"}, 0);
    row("按钮012", "QPushButton", "分组框4", {276, 64, 72, 20}, "按键数设置");
    // Index 70 selects "46".
    row("组合框4", "QComboBox", "分组框4", {8, 96, 88, 20}, "", hex, 70);
    row("按钮010", "QPushButton", "分组框4", {100, 96, 72, 20}, "双击常数");
    row("组合框3", "QComboBox", "分组框4", {184, 96, 88, 20}, "",
        {"9600", "19200", "38400", "115200"}, 0);
    row("按钮009", "QPushButton", "分组框4", {276, 96, 72, 20}, "波特率设置");
    row("组合框1", "QComboBox", "分组框4", {8, 125, 88, 20}, "",
        {"自定义A码", "自定义AB码", "固定A码", "固定AB码", "Modbus模式", "单双击模式"}, 0);
    row("按钮005", "QPushButton", "分组框4", {100, 125, 72, 20}, "设置模式");
    row("组合框2", "QComboBox", "分组框4", {184, 125, 88, 20}, "", hex, 0);
    row("按钮006", "QPushButton", "分组框4", {276, 125, 72, 20}, "设置地址");

    // The tab order fixes the page indexes used by pageControlAsDefined: 2 is "总线扫描" and 3 is
    // "现场调试".
    row("选择夹1", "QTabWidget", "分组框3", {4, 16, 1060, 472}, "",
        {"按键学习区", "使用说明", "总线扫描", "现场调试", "总线记录"});
    row("进度条1", "QProgressBar", "分组框3", {7, 477, 1050, 10}, "");
    // Here the container is the tab widget, not its page. controlAsDefined maps the position
    // through every widget in between, so 430, 422 is measured from the tab widget's own corner.
    row("按钮002", "QPushButton", "选择夹1", {430, 422, 100, 35}, "擦除面板");
    row("按钮001", "QPushButton", "选择夹1", {555, 422, 100, 35}, "写入面板");
    row("超级编辑框1", "QTextEdit", "选择夹1", {4, 24, 736, 408}, "");
}

// Controls of the scan's and the site's pages, placed relative to their page.
void WindowLayoutTest::pageControlAsDefined_data() {
    // page indexes the tab widget's pages. The place is the control's geometry in its page,
    // because the page must be its direct parent.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("page");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    auto row = [](const char* name, const char* kind, int page, QRect place, const QString& text) {
        QTest::newRow(name) << QString(kind) << page << place << text;
    };
    row("透明标签7", "QLabel", 2, {750, 16, 110, 16}, "应答窗口(毫秒)：");
    row("编辑框149", "QLineEdit", 2, {862, 14, 56, 20}, "");
    row("按钮017", "QPushButton", 3, {16, 8, 76, 30}, "新建现场");
    row("按钮018", "QPushButton", 3, {98, 8, 76, 30}, "打开现场");
    row("按钮019", "QPushButton", 3, {180, 8, 76, 30}, "保存现场");
    row("按钮020", "QPushButton", 3, {262, 8, 76, 30}, "导入配置");
    row("按钮021", "QPushButton", 3, {344, 8, 76, 30}, "导出报告");
    row("按钮022", "QPushButton", 3, {440, 8, 76, 30}, "添加面板");
    row("按钮023", "QPushButton", 3, {522, 8, 76, 30}, "编辑面板");
    row("按钮024", "QPushButton", 3, {604, 8, 76, 30}, "删除面板");
    row("按钮025", "QPushButton", 3, {686, 8, 76, 30}, "导出面板");
    row("透明标签8", "QLabel", 3, {16, 48, 64, 16}, "现场名称：");
    row("编辑框150", "QLineEdit", 3, {80, 45, 220, 22}, "");
    row("透明标签9", "QLabel", 3, {316, 48, 720, 16}, "");
    row("透明标签10", "QLabel", 3, {16, 78, 40, 16}, "总线：");
    row("组合框151", "QComboBox", 3, {56, 76, 160, 20}, "");
    row("按钮026", "QPushButton", 3, {230, 72, 80, 28}, "核对总线");
    row("按钮027", "QPushButton", 3, {318, 72, 80, 28}, "停止");
    row("进度条3", "QProgressBar", 3, {412, 81, 624, 10}, "");
    row("透明标签11", "QLabel", 3, {16, 108, 1020, 16}, "");
    // A table view has no shown text in shownText, so its text is "".
    row("表格2", "QTableView", 3, {16, 128, 1020, 232}, "");
    row("透明标签12", "QLabel", 3, {16, 366, 1020, 16}, "");
    row("透明标签13", "QLabel", 3, {16, 386, 1020, 44}, "");
    row("按钮031", "QPushButton", 3, {776, 8, 84, 30}, "调试面板");
    row("按钮032", "QPushButton", 3, {866, 8, 80, 30}, "下一个");
    row("按钮033", "QPushButton", 3, {952, 8, 84, 30}, "按键测试");
}

// Unlike controlAsDefined, this test compares geometry() directly. That works only because the
// test also checks that the parent widget is the page itself.
void WindowLayoutTest::pageControlAsDefined() {
    QFETCH(QString, kind);
    QFETCH(int, page);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    // As windowAsDefined shows, a Skip window has not yet set its base title or config path. So
    // this test sees the layout before any start-up step runs.
    WindowUnderTest ut(WindowUnderTest::Start::Skip);
    ut.show();
    auto* tabs = ut.window().control<QTabWidget>(QStringLiteral("选择夹1"));
    // The control is looked up by the row's tag, which is its object name.
    QWidget* w = ut.window().control<QWidget>(QString::fromUtf8(QTest::currentDataTag()));
    // On a mismatch, the message names the actual class so the failure shows what the control
    // really is.
    QVERIFY2(w->inherits(kind.toLatin1()), w->metaObject()->className());
    QCOMPARE(w->parentWidget(), tabs->widget(page));
    QCOMPARE(w->geometry(), place);
    QCOMPARE(shownText(w), text);
}

void WindowLayoutTest::controlAsDefined() {
    QFETCH(QString, kind);
    QFETCH(QString, container);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QFETCH(int, selected);
    const QString name = QString::fromUtf8(QTest::currentDataTag());

    WindowUnderTest ut(WindowUnderTest::Start::Skip);
    ut.show();
    MainWindow& window = ut.window();

    // The search is recursive. Requiring exactly one match guarantees that the name picks a single
    // control anywhere in the window.
    const QList<QWidget*> found = window.findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    QWidget* w = found.first();
    QVERIFY2(w->inherits(kind.toLatin1()), w->metaObject()->className());

    // An empty container makes the central widget the reference, so top-level group boxes are
    // placed in client-area coordinates.
    QWidget* reference =
        container.isEmpty() ? window.centralWidget() : window.findChild<QWidget*>(container);
    QVERIFY(reference);
    // An ancestor is enough, not the direct parent. The position is then mapped through any pages
    // in between.
    QVERIFY(reference->isAncestorOf(w));
    // Only the top-left is mapped. The size is the widget's own, so a control scaled by a parent
    // layout would fail here.
    QCOMPARE(QRect(w->mapTo(reference, QPoint(0, 0)), w->size()), place);

    QCOMPARE(shownText(w), text);
    QCOMPARE(shownItems(w), items);
    // Every combo box must be read-only: a list to pick from, with no free text.
    if (auto* list = qobject_cast<QComboBox*>(w)) {
        QCOMPARE(list->currentIndex(), selected);
        QVERIFY(!list->isEditable());
    }
    // No push button may carry the auto-default or default flag.
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    }
}

// The default start is used here, not Skip, so the frame is checked on a window that has gone
// through its normal start.
void WindowLayoutTest::windowFrame() {
    WindowUnderTest ut;
    ut.show();
    MainWindow& window = ut.window();

    // Equal minimum and maximum sizes fix the window at 1074 × 672, so it cannot be resized.
    QCOMPARE(window.size(), QSize(1074, 672));
    QCOMPARE(window.minimumSize(), QSize(1074, 672));
    QCOMPARE(window.maximumSize(), QSize(1074, 672));
    const Qt::WindowFlags flags = window.windowFlags();
    // No maximize button, as fits a window whose size cannot change.
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowStaysOnTopHint));

    // The controls fill the client area down to 652; the status bar lies below.
    QCOMPARE(window.centralWidget()->geometry(), QRect(0, 0, 1074, 652));
    // The status bar is found by its object name.
    auto* statusBar = window.findChild<QStatusBar*>(QStringLiteral("状态条1"));
    QVERIFY(statusBar);
    // The status bar's row completes the window's height: 652 + 20 = 672.
    QCOMPARE(statusBar->geometry(), QRect(0, 652, 1074, 20));
    // A size grip would suggest resizing, which the fixed size forbids.
    QVERIFY(!statusBar->isSizeGripEnabled());

    // The icon must offer a 256 × 256 image among its sizes.
    QVERIFY(window.windowIcon().availableSizes().contains(QSize(256, 256)));

    // Every visible control lies inside the client area above the status bar.
    for (QWidget* child : window.centralWidget()->findChildren<QWidget*>()) {
        // Controls on tab pages that are not current are hidden, so only what the window actually
        // shows is checked.
        if (!child->isVisibleTo(&window)) continue;
        // The rectangle is mapped into client coordinates so nested controls are compared with the
        // central widget's own rect.
        const QRect inClient(child->mapTo(window.centralWidget(), QPoint(0, 0)), child->size());
        QVERIFY2(window.centralWidget()->rect().contains(inClient),
                 qPrintable(child->objectName()));
    }
}

// A Skip window, checked before any start-up step: title, status and control states as first
// built.
void WindowLayoutTest::windowAsDefined() {
    WindowUnderTest ut(WindowUnderTest::Start::Skip);
    MainWindow& window = ut.window();

    // Before start-up the caption is only the base, with no path after it.
    QCOMPARE(window.windowTitle(), QString(kBase));
    QCOMPARE(window.statusText(), QStringLiteral("状态："));
    QCOMPARE(window.control<QTabWidget>("选择夹1")->currentIndex(), 0);
    // These buttons are still enabled in a Skip window. deviceButtons finds them disabled in a
    // window that ran its normal start.
    for (const char* name : {"按钮001", "按钮005", "按钮013"}) {
        QVERIFY(window.control<QPushButton>(name)->isEnabled());
    }
    QVERIFY(!window.control<QCheckBox>("选择框3")->isChecked());
    // The progress bar runs from 0 to 100, starts at 0 and shows no percentage text.
    QCOMPARE(window.control<QProgressBar>("进度条1")->minimum(), 0);
    QCOMPARE(window.control<QProgressBar>("进度条1")->maximum(), 100);
    QCOMPARE(window.control<QProgressBar>("进度条1")->value(), 0);
    QVERIFY(!window.control<QProgressBar>("进度条1")->isTextVisible());
    QVERIFY(window.control<QTextEdit>("超级编辑框1")->isReadOnly());
    QVERIFY(!window.control<QLabel>("透明标签1")->autoFillBackground());
    // Both connection fields center their text.
    QCOMPARE(window.control<QLineEdit>("编辑框1")->alignment(), Qt::AlignCenter);
    QCOMPARE(window.control<QLineEdit>("编辑框2")->alignment(), Qt::AlignCenter);

    auto* receiveBox = window.control<QPlainTextEdit>("编辑框4");
    QVERIFY(!receiveBox->isReadOnly());
    // The receive monitor always shows its vertical scroll bar and wraps at its width.
    QCOMPARE(receiveBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(receiveBox->lineWrapMode(), QPlainTextEdit::WidgetWidth);

    // The timer is looked up by object name. It must exist but must not be running before
    // start-up.
    auto* burstTimer = window.findChild<QTimer*>(QStringLiteral("时钟1"));
    QVERIFY(burstTimer);
    QVERIFY(!burstTimer->isActive());

    // Both values stay empty until the start-up sequence fills them.
    QVERIFY(ut.values().baseTitle.isEmpty());
    QVERIFY(ut.values().currentConfigPath.isEmpty());

    // The reply buffer of old lives in the receive monitor; no hidden control mirrors it.
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("编辑框3")));
}

// The receive box is seeded with "01 02 " so that the test can see start-up clear it.
void WindowLayoutTest::startUpSequence() {
    WindowUnderTest ut(WindowUnderTest::Start::Skip);
    MainWindow& window = ut.window();
    window.control<QPlainTextEdit>("编辑框4")->setPlainText(QStringLiteral("01 02 "));
    window.startUpSequence();

    // The start-up sequence makes the autosave file the current config and shows its path after
    // the base in the caption.
    const QString autosave = ut.autosavePath();
    QCOMPARE(ut.values().baseTitle, QString(kBase));
    QCOMPARE(ut.values().currentConfigPath, autosave);
    QCOMPARE(window.windowTitle(), kBase + autosave);
    QCOMPARE(window.statusText(), QStringLiteral("状态：串口未打开..."));
    QCOMPARE(window.control<QPlainTextEdit>("编辑框4")->toPlainText(), QString());
    auto* tabs = window.control<QTabWidget>("选择夹1");
    // Start-up switches from the first tab to the help page.
    QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("使用说明"));

    // The panel-setting lists keep their selections at every start.
    QCOMPARE(window.control<QComboBox>("组合框5")->currentText(), QStringLiteral("1E"));
    QCOMPARE(window.control<QComboBox>("组合框4")->currentText(), QStringLiteral("46"));
    QCOMPARE(window.control<QComboBox>("组合框2")->currentText(), QStringLiteral("00"));
    QCOMPARE(window.control<QComboBox>("组合框1")->currentIndex(), 0);
    QCOMPARE(window.control<QComboBox>("组合框3")->currentIndex(), 0);
    QCOMPARE(window.control<QComboBox>("组合框6")->currentIndex(), 0);
}

// The window has already run its start-up. The state is then changed by hand, and a second call
// must undo none of it: the button stays enabled, the status stays "x", and 组合框001 keeps 5 items.
void WindowLayoutTest::startUpRunsOnce() {
    WindowUnderTest ut;
    MainWindow& window = ut.window();
    window.deviceButtons().enableDeviceButtons();
    window.setStatusText(QStringLiteral("x"));
    window.startUpSequence();
    QVERIFY(window.control<QPushButton>("按钮001")->isEnabled());
    QCOMPARE(window.statusText(), QStringLiteral("x"));
    QCOMPARE(window.control<QComboBox>("组合框001")->count(), 5);
}

// GBK stores each ASCII character in one byte and each Chinese character in two. So 954 bytes
// decoding to 562 characters means 392 two-byte and 170 one-byte characters (2·392 + 170 = 954,
// 392 + 170 = 562).
void WindowLayoutTest::helpText() {
    const std::string& gbk = HelpText::gbk();
    QCOMPARE(gbk.size(), std::size_t(954));
    const QString text = Gbk::toQString(gbk);
    QCOMPARE(text.size(), 562);
    // Lines are split on CRLF, giving 18 lines. The first line is 109 spaces.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 18);
    QCOMPARE(lines[0], QString(109, ' '));
    QCOMPARE(lines[1], QStringLiteral("1、端口号：右键点击“我的电脑”-“管理”-“设备管理器”-“端口”，"
                                      "根据实际端口号进行填写，波特率默认9600；"));
    for (int empty : {2, 4, 6, 8, 10, 12, 16}) QCOMPARE(lines[empty], QString());
    QCOMPARE(lines[14], QStringLiteral("“震动时长”理解为按下按键后的震动反馈的强弱。默认70ms。"));
    QCOMPARE(lines[15], QStringLiteral("“波特率设置”有特别需求时修改。"));
    QVERIFY(lines[17].startsWith(QStringLiteral("注意：面板写入数据、读取信息")));
    QVERIFY(lines[17].endsWith(QStringLiteral("单击任意按键退出配置模式。）")));
    // GBK bytes of the first characters of line 2: "1、端" = 31 A1 A2 B6 CB.
    QCOMPARE(QByteArray::fromStdString(gbk.substr(109 + 2, 5)).toHex(' '),
             QByteArray("31 a1 a2 b6 cb"));

    // The default window is used, since the help text is loaded during start-up.
    WindowUnderTest ut;
    auto* box = ut.window().control<QTextEdit>("超级编辑框1");
    // Splitting the box's plain text on '\n' must give the same 18 lines, so each CRLF of the
    // source becomes exactly one line break.
    QCOMPARE(box->toPlainText().split(QLatin1Char('\n')), lines);
    QVERIFY(box->isReadOnly());
    QCOMPARE(box->frameShape(), QFrame::NoFrame);
    // The box uses a light grey base of 236, 236, 236 and 9-point SimSun.
    QCOMPARE(box->palette().color(QPalette::Base), QColor(236, 236, 236));
    QCOMPARE(box->font().families().value(0), QStringLiteral("SimSun"));
    QCOMPARE(box->font().pointSize(), 9);
    QCOMPARE(box->lineWrapMode(), QTextEdit::WidgetWidth);
}

void WindowLayoutTest::chineseTextHasRealGlyphs() {
    WindowUnderTest ut;
    ut.show();
    // Glyph 0 is a font's "missing" box: every character must have a real glyph.
    for (const char* name : {"超级编辑框1", "按钮1"}) {
        QWidget* w = ut.window().findChild<QWidget*>(QString::fromUtf8(name));
        // The seven characters are laid out in the control's own font, so any font fallback Qt
        // applies is part of the result.
        QTextLayout layout(QStringLiteral("使用说明端口号"), w->font());
        // Glyph runs exist only for laid-out lines, so one line must be created before reading
        // them.
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int glyphs = 0;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            for (quint32 index : run.glyphIndexes()) {
                QVERIFY2(index != 0, name);
                ++glyphs;
            }
        }
        // Seven glyphs for seven characters: none was dropped or split into several glyphs.
        QCOMPARE(glyphs, 7);
    }
}

void WindowLayoutTest::onlyTheLearningGroupCaptionIsRed() {
    WindowUnderTest ut;
    ut.show();
    MainWindow& window = ut.window();
    // More than 100 red pixels in the top 16 rows mark 分组框3's caption as drawn in red.
    QVERIFY(redPixelsInTopRows(window.control<QGroupBox>("分组框3"), 16) > 100);
    QCOMPARE(redPixelsInTopRows(window.control<QGroupBox>("分组框2"), 16), 0);
    // The tab bar is checked over 21 rows, its tab height, so no tab caption is red either.
    QCOMPARE(redPixelsInTopRows(window.control<QTabWidget>("选择夹1")->tabBar(), 21), 0);
    // The tab widget sits inside 分组框3. It must not inherit a red WindowText from that box's
    // palette.
    QVERIFY(window.control<QTabWidget>("选择夹1")->palette().color(QPalette::WindowText) !=
            QColor(255, 0, 0));
}

// The tag names the control. The eleven device buttons are listed first, then five controls that
// stay usable at all times.
void WindowLayoutTest::deviceButtons_data() {
    QTest::addColumn<bool>("isDeviceButton");
    for (const char* name : {"按钮001", "按钮002", "按钮005", "按钮006", "按钮007", "按钮008",
                             "按钮009", "按钮010", "按钮011", "按钮012", "按钮013"}) {
        QTest::newRow(name) << true;
    }
    for (const char* name : {"按钮1", "按钮3", "按钮003", "按钮004", "选择框3"}) {
        QTest::newRow(name) << false;
    }
}

// In a normally started window, device buttons start disabled and the others enabled. Disabling
// twice must give the same state as disabling once.
void WindowLayoutTest::deviceButtons() {
    QFETCH(bool, isDeviceButton);
    WindowUnderTest ut;
    MainWindow& window = ut.window();
    auto* w = window.control<QWidget>(QString::fromUtf8(QTest::currentDataTag()));

    // Disabling acts only on device buttons; the other controls stay enabled.
    QCOMPARE(w->isEnabled(), !isDeviceButton);
    window.deviceButtons().enableDeviceButtons();
    QVERIFY(w->isEnabled());
    window.deviceButtons().disableDeviceButtons();
    QCOMPARE(w->isEnabled(), !isDeviceButton);
    window.deviceButtons().disableDeviceButtons();
    QCOMPARE(w->isEnabled(), !isDeviceButton);
}

// The window is moved before it is shown so that its position can be compared after each toggle.
void WindowLayoutTest::alwaysOnTopFollowsCheckBox() {
    WindowUnderTest ut;
    MainWindow& window = ut.window();
    window.move(40, 30);
    ut.show();
    const QPoint place = window.pos();
    auto* box = window.control<QCheckBox>("选择框3");

    for (bool expectOnTop : {true, false, true}) {
        // Each click toggles the check box: on, off, on.
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QCOMPARE(box->isChecked(), expectOnTop);
        // Changing window flags hides a Qt window. So the loop also requires the window to be
        // visible again, at the same place and still without a maximize button.
        QCOMPARE(bool(window.windowFlags() & Qt::WindowStaysOnTopHint), expectOnTop);
        QVERIFY(window.isVisible());
        QCOMPARE(window.pos(), place);
        QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    }
}

// currentConfigPath is set to a marker because closing switches it to the autosave path, as
// closingSavesIntoAutosaveFile shows. An unchanged marker therefore proves Escape never closed the
// window.
void WindowLayoutTest::escapeDoesNotClose() {
    WindowUnderTest ut;
    ut.show();
    MainWindow& window = ut.window();
    ut.values().currentConfigPath = QStringLiteral("marker");
    for (const char* name : {"编辑框1", "按钮1", "组合框5"}) {
        QWidget* w = window.findChild<QWidget*>(QString::fromUtf8(name));
        w->setFocus();
        // Escape is sent both to the focused control and to the window itself, so neither route
        // may close it.
        QTest::keyClick(w, Qt::Key_Escape);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY2(window.isVisible(), name);
    }
    QCOMPARE(ut.values().currentConfigPath, QStringLiteral("marker"));
}

void WindowLayoutTest::closingSavesIntoAutosaveFile() {
    WindowUnderTest ut;
    ut.show();
    MainWindow& window = ut.window();
    const QString caption = window.windowTitle();
    ut.values().currentConfigPath = QStringLiteral("/elsewhere/b.mbvek");

    // No autosave file exists before closing, so the file checked afterwards must have been
    // written by the close.
    QVERIFY(!QFileInfo::exists(ut.autosavePath()));
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    // Closing points the config path back to the autosave file and writes it there, without
    // changing the caption.
    QCOMPARE(ut.values().currentConfigPath, ut.autosavePath());
    QCOMPARE(window.windowTitle(), caption);
    QVERIFY(QFileInfo(ut.autosavePath()).size() > 0);
}

void WindowLayoutTest::captionShowsPathAsItIs() {
    // The path contains "[*]", which Qt's window title treats as a placeholder for the modified
    // mark. Reading the platform window's title shows whether the text reaches it literally.
    WindowUnderTest ut(WindowUnderTest::Start::Run, QStringLiteral("a[*]b"));
    ut.show();
    const QString expected = kBase + ut.autosavePath();
    QVERIFY(expected.contains(QStringLiteral("a[*]b")));
    QCOMPARE(ut.window().windowHandle()->title(), expected);
}

void WindowLayoutTest::centreOnScreen_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("largerThanScreen");
    QTest::newRow("small window") << QSize(300, 200) << false;
    QTest::newRow("larger than the screen") << QSize(4000, 3000) << true;
}

void WindowLayoutTest::centreOnScreen() {
    QFETCH(QSize, size);
    QFETCH(bool, largerThanScreen);
    // Not shown yet: the frame is unknown to Qt, so its outer size is given.
    QWidget window;
    // The frame is taken as 6 pixels wide and 28 high, so the outer size passed in is what gets
    // centred.
    window.resize(size - QSize(6, 28));
    WindowOptions::centreOnScreen(window, size);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // This precondition ensures that the second row really is larger than the screen.
    QVERIFY(screen.width() < 4000 && screen.height() < 3000);
    if (largerThanScreen) {
        // A window larger than the available area is pinned to its top-left corner rather than
        // pushed off-screen.
        QCOMPARE(window.pos(), screen.topLeft());
    } else {
        // A smaller window's outer rectangle shares the screen's centre. With QRect's integer
        // centre, an odd difference rounds the same way on both sides.
        QCOMPARE(QRect(window.pos(), size).center(), screen.center());
    }
}

WIDGET_TEST_MAIN(WindowLayoutTest)
#include "tst_window_layout.moc"
