// Commissioning and the walk test on the page 现场调试 of the real window,
// headless, on a virtual panel bus: 调试面板 for a live panel, 下一个 for the
// next panel not done (a new one, connected alone), the records saved into the
// site file as each pass ends, and the walk test's ticks in the table and the
// records.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "BusWindow.h"
#include "GbkCodec.h"
#include "SiteFile.h"
#include "SitePage.h"
#include "SiteRun.h"
#include "SiteTableModel.h"
#include "TestMain.h"

namespace {

constexpr int kSlowLine = 1200;  // the reads' window is then 93 ms
constexpr int kDeadlineMs = 60000;

// 门口 at 01 (固定AB码, row 1 key 1 单击 "FD0101"), 走廊 at 1E (单双击模式,
// row 5 key 4 长按 "AB CD").
QString twoPanels() {
    return QStringLiteral(
        "[现场]\r\n名称=样板楼\r\n"
        "[面板1]\r\n名称=门口\r\n总线=1号\r\n地址=01\r\n按键模式=固定AB码\r\n"
        "数据01=FD0101\r\n按键框01=1\r\n按键状态框01=2\r\n"
        "[面板2]\r\n名称=走廊\r\n总线=1号\r\n地址=1E\r\n按键模式=单双击模式\r\n"
        "数据05=AB CD\r\n按键框05=4\r\n按键状态框05=4\r\n");
}

QString recorded(const QString& path, std::size_t panel, site::RecordField field) {
    const site::SiteRead read = site::readSiteFile(path);
    if (read.problem || read.site.panels.size() <= panel) return QStringLiteral("(unreadable)");
    return Gbk::toQString(read.site.panels[panel].record[field]);
}

}  // namespace

class CommissionPageTest : public QObject {
    Q_OBJECT

private slots:
    void panelByPanelThenAWalk();
};

void CommissionPageTest::panelByPanelThenAWalk() {
    SiteRunFolder folder;
    QVERIFY(folder.ready());
    const QString path = folder.writeSite(QStringLiteral("site.mbsite"), twoPanels());
    BusWindow w({sim::makePanel(0x01, 0x03)}, kSlowLine);
    QVERIFY(w.ready());
    TestWindow& window = w.window();
    window->findChild<QTabWidget*>(QStringLiteral("选择夹1"))
        ->setCurrentIndex(SitePage::kPageIndex);
    SitePage& page = window->sitePage();
    QVERIFY(page.openPath(path));
    auto* table = window->findChild<QTableView*>(QStringLiteral("表格2"));
    QAbstractItemModel* model = table->model();
    auto cell = [model](int row, int column) {
        return model->index(row, column).data().toString();
    };
    auto* line = window->findChild<QLabel*>(QStringLiteral("透明标签12"));
    QPushButton* commission = window.button("按钮031");
    QPushButton* next = window.button("按钮032");
    QPushButton* walk = window.button("按钮033");

    // Nothing selected: only 下一个 and 按键测试 can start.
    QVERIFY(!commission->isEnabled());
    QVERIFY(next->isEnabled());
    table->setCurrentIndex(model->index(0, 0));
    QVERIFY(commission->isEnabled());
    QTest::mouseClick(commission, Qt::LeftButton);
    QVERIFY(window.button("按钮027")->isEnabled());  // 停止
    QVERIFY(!next->isEnabled());
    QVERIFY(window.waitForCommandEnd());
    QCOMPARE(cell(0, SiteTableModel::CommissionColumn), QStringLiteral("完成"));
    QVERIFY2(line->text().startsWith(QStringLiteral("调试完成；结果已存入现场文件")),
             qPrintable(line->text()));
    QCOMPARE(recorded(path, 0, site::RecordField::CommissionResult), QStringLiteral("完成"));
    QCOMPARE(recorded(path, 0, site::RecordField::ReadBackAddress), QStringLiteral("01"));
    const QString box =
        window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框4"))->toPlainText();
    QVERIFY2(box.contains(QStringLiteral("询问计划地址 01")), qPrintable(box));
    QVERIFY(box.contains(QStringLiteral("写入学习表：1 条")));

    // The technician connects the next panel alone, fresh from its box.
    const sim::PanelState first = w.panel(0);
    w.bus().setPanels([&] {
        sim::PanelState fresh = sim::makeFreshPanel();
        fresh.baudRate = kSlowLine;
        return std::vector<sim::PanelState>{fresh};
    }());
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(table->currentIndex().row(), 1);
    QVERIFY(window.waitForCommandEnd());
    QCOMPARE(cell(1, SiteTableModel::CommissionColumn), QStringLiteral("完成"));
    QCOMPARE(w.panel(0).address, std::uint8_t(0x1E));
    QCOMPARE(w.panel(0).keyMode, std::uint8_t(0x05));
    QCOMPARE(recorded(path, 1, site::RecordField::ReadBackMode), QStringLiteral("单双击模式"));
    // Every panel is done: 下一个 repeats none.
    const std::size_t frames = w.bus().receivedFrames().size();
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(line->text(), QStringLiteral("现场的面板都已调试完成"));
    QCOMPARE(w.bus().receivedFrames().size(), frames);

    // Both panels on the bus; the technician walks and presses one key of each.
    w.bus().setPanels({first, w.panel(0)});
    QTest::mouseClick(walk, Qt::LeftButton);
    QCOMPARE(walk->text(), QStringLiteral("停止测试"));
    QVERIFY(!next->isEnabled());
    QCOMPARE(w.bus().press(0x01, 1, 2), std::size_t(1));
    QCOMPARE(w.bus().press(0x1E, 4, 4), std::size_t(1));
    QVERIFY(QTest::qWaitFor(
        [&] {
            return cell(0, SiteTableModel::WalkColumn) == QStringLiteral("1/1") &&
                   cell(1, SiteTableModel::WalkColumn) == QStringLiteral("1/1");
        },
        kDeadlineMs));
    QTest::mouseClick(walk, Qt::LeftButton);
    QCOMPARE(walk->text(), QStringLiteral("按键测试"));
    QVERIFY2(line->text().startsWith(QStringLiteral("按键测试结束：按键 2 次，未匹配 0 段")),
             qPrintable(line->text()));
    QCOMPARE(recorded(path, 0, site::RecordField::WalkRows), QStringLiteral("01"));
    QCOMPARE(recorded(path, 1, site::RecordField::WalkRows), QStringLiteral("05"));
    QCOMPARE(recorded(path, 1, site::RecordField::WalkTicks), QStringLiteral("1/1"));
}

WIDGET_TEST_MAIN(CommissionPageTest)
#include "tst_commission_page.moc"
