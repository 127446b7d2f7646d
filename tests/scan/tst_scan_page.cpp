// The page 总线扫描 of the real window on a virtual panel bus: the scan started
// from 开始扫描 through its confirmation box, the table it fills, picking a row,
// 停止, a port pulled during the scan, and 导出 through the file dialog.
//
// With SCAN_PAGE_SCREENSHOT=<file.png> in the environment the window is also
// saved there after the scan of the example bus (run under Xvfb for the
// pixels of a real X server).

#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "BoxAnswers.h"
#include "BusWindow.h"
#include "HexText.h"
#include "ModalSteps.h"
#include "ScanRig.h"
#include "TestMain.h"

namespace {

// Far more than the longest scan here takes on an idle machine (31 addresses
// at 1200 bit/s, about 5 s): only a scan that hangs runs into it.
constexpr int kScanDeadlineMs = 100000;

// The README's example bus drawn closer together (tst_bus_scan scans it as
// it is): found 01 and 1F, a conflict at 05, a silent panel at 10.
std::vector<sim::PanelState> exampleBus() {
    return {panelAt(0x01, 0x03), panelAt(0x05, 0x01), panelAt(0x05, 0x02), panelAt(0x1F, 0x05),
            panelAt(0x10, 0x00, true)};
}

class ScanPageDriver {
public:
    explicit ScanPageDriver(BusWindow& w) : w_(w) {
        w_.window()->control<QTabWidget>(QStringLiteral("选择夹1"))->setCurrentIndex(2);
    }

    // The page follows the port one turn of the event loop after 按钮1's click.
    bool ready() const {
        return QTest::qWaitFor([this] { return start()->isEnabled(); }, 5000);
    }

    QPushButton* start() const { return w_.window().button("按钮014"); }
    QPushButton* stop() const { return w_.window().button("按钮015"); }
    QPushButton* exportButton() const { return w_.window().button("按钮016"); }
    QComboBox* from() const { return w_.window().list("组合框149"); }
    QComboBox* to() const { return w_.window().list("组合框150"); }
    QLineEdit* replyWindow() const { return w_.window().edit("编辑框149"); }
    QTableWidget* table() const {
        return w_.window()->control<QTableWidget>(QStringLiteral("表格1"));
    }
    QProgressBar* bar() const {
        return w_.window()->control<QProgressBar>(QStringLiteral("进度条2"));
    }
    QString endText() const { return label("透明标签6"); }
    QString elapsedText() const { return label("透明标签5"); }
    QString label(const char* name) const {
        return w_.window()->control<QLabel>(QString::fromUtf8(name))->text();
    }

    // Picks the range, clicks 开始扫描 and answers its box with OK; returns the
    // box's text once the scan runs, empty when the box did not come.
    QString startScan(const char* first, const char* last) {
        from()->setCurrentText(QString::fromLatin1(first));
        to()->setCurrentText(QString::fromLatin1(last));
        BoxAnswers answers({Answer::Ok}, &w_.window());
        const bool answered = answers.run([this] { QTest::mouseClick(start(), Qt::LeftButton); },
                                          [&answers] { return answers.seen().size() == 1; });
        return answered ? answers.seen().front().text : QString();
    }

    bool waitForScanEnd() {
        return waitUntilIdle(w_.window().commands(), std::chrono::milliseconds(kScanDeadlineMs));
    }

    // A whole scan of the range, confirmed with OK.
    bool scan(const char* first, const char* last) {
        return !startScan(first, last).isEmpty() && waitForScanEnd();
    }

    // With the window live, unlike the bus's own wait.
    bool waitForFrames(std::size_t count) const {
        return QTest::qWaitFor([this, count] { return w_.bus().receivedFrames().size() >= count; },
                               10000);
    }

    // The table as it shows, row by row: address, key mode, result.
    QStringList rows() const {
        QStringList out;
        for (int r = 0; r < table()->rowCount(); ++r) {
            out << QStringLiteral("%1|%2|%3")
                       .arg(table()->item(r, 0)->text(), table()->item(r, 1)->text(),
                            table()->item(r, 2)->text());
        }
        return out;
    }

    void clickRow(int row) const {
        const QRect cell = table()->visualItemRect(table()->item(row, 0));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
    }

    void clickHeader(int column) const {
        QHeaderView* header = table()->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

private:
    BusWindow& w_;
};

}  // namespace

class ScanPageTest : public QObject {
    Q_OBJECT

private slots:
    void pageBesideTheLayoutPages();
    void aTypedReplyWindowIsWaitedAtEachAddress();
    void scanOfTheExampleBus();
    void stopEndsAfterTheCurrentAddress();
    void pulledPortEndsTheScanWithAMessage();
    void exportWritesTheCsvWithAByteOrderMark();
    void cancelKeepsTheTableAndSendsNothing();
};

void ScanPageTest::pageBesideTheLayoutPages() {
    BusWindow w({panelAt(0x01, 0x00)});
    QVERIFY(w.ready());
    auto* tabs = w.window()->control<QTabWidget>(QStringLiteral("选择夹1"));
    QCOMPARE(tabs->count(), 5);
    QCOMPARE(tabs->tabText(0), QStringLiteral("按键学习区"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("使用说明"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("总线扫描"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("现场调试"));
    QCOMPARE(tabs->tabText(4), QStringLiteral("总线记录"));
    ScanPageDriver page(w);
    QVERIFY(page.ready());
    QCOMPARE(page.from()->count(), 254);
    QCOMPARE(page.from()->currentText(), QStringLiteral("01"));
    QCOMPARE(page.to()->itemText(253), QStringLiteral("FE"));
    QCOMPARE(page.to()->currentText(), QStringLiteral("FE"));
    QCOMPARE(page.start()->text(), QStringLiteral("开始扫描"));
    QVERIFY(page.start()->isEnabled());
    QVERIFY(!page.stop()->isEnabled());
    QVERIFY(!page.exportButton()->isEnabled());
    QVERIFY(page.table()->isSortingEnabled());
    QCOMPARE(page.bar()->value(), 0);
    // The reply window: empty, the port rate's own shown beside it.
    QCOMPARE(page.replyWindow()->text(), QString());
    QCOMPARE(page.replyWindow()->placeholderText(), QStringLiteral("自动 20"));
}

void ScanPageTest::aTypedReplyWindowIsWaitedAtEachAddress() {
    sim::PanelState late = panelAt(0x02, 0x03);
    late.replyDelay = std::chrono::milliseconds(60);
    BusWindow w({panelAt(0x01, 0x00), late});
    QVERIFY(w.ready());
    ScanPageDriver page(w);
    QVERIFY(page.ready());
    QTest::keyClicks(page.replyWindow(), QStringLiteral("150"));
    QCOMPARE(page.replyWindow()->text(), QStringLiteral("150"));
    QVERIFY(page.scan("01", "03"));
    QCOMPARE(page.rows(), (QStringList{"01|自定义A码|正常", "02|固定AB码|正常"}));
    // Each read frame is followed by its own 18 ms and the 150 ms typed (the
    // rate's own window is 20 ms); on the wire, a loose lower bound only, as a
    // loaded machine may stamp a frame late. The last read frame is followed
    // by the closing exit for 00.
    QCOMPARE(readFramesWaitedAfter(w.bus().receivedFrames(), std::chrono::milliseconds(75)), 3);
}

void ScanPageTest::scanOfTheExampleBus() {
    BusWindow w(exampleBus(), kScanBaud);
    QVERIFY(w.ready());
    ScanPageDriver page(w);
    QVERIFY(page.ready());
    QCOMPARE(page.startScan("01", "1F"),
             QStringLiteral(
                 "即将扫描总线地址 01 到 1F；扫描前总线上_所有_面板将退出配置状态（地址 00）；"));
    // While the scan runs the window stays live: only what a command reads
    // or starts is locked.
    QVERIFY(w.window().commands().isBusy());
    QVERIFY(page.stop()->isEnabled());
    QVERIFY(!page.start()->isEnabled());
    QVERIFY(!page.from()->isEnabled());
    QVERIFY(!page.to()->isEnabled());
    QVERIFY(!w.window().button("按钮1")->isEnabled());
    QVERIFY(w.window().button("按钮3")->isEnabled());
    QVERIFY(page.waitForScanEnd());

    QCOMPARE(page.rows(), (QStringList{"01|固定AB码|正常", "05||地址冲突", "1F|单双击模式|正常"}));
    QCOMPARE(page.bar()->maximum(), 0x1F);
    QCOMPARE(page.bar()->value(), 0x1F);
    QCOMPARE(page.endText(), QStringLiteral("扫描完成：正常 2，地址冲突 1，地址不符 0"));
    QVERIFY2(page.elapsedText().startsWith(QStringLiteral("用时：")),
             qPrintable(page.elapsedText()));
    QVERIFY(page.start()->isEnabled());
    QVERIFY(!page.stop()->isEnabled());
    QVERIFY(page.exportButton()->isEnabled());
    // The monitor shows the answers as always, decoded lines too.
    const QString received = w.window().receiveBoxText();
    QVERIFY2(
        received.contains(QStringLiteral("01 77 88 03 \n面板地址为：01\n面板按键模式为：固定AB码")),
        qPrintable(received));
    QVERIFY(received.contains(QStringLiteral("05 05 77 77 88 88 01 02 \n")));

    if (const QString shot = qEnvironmentVariable("SCAN_PAGE_SCREENSHOT"); !shot.isEmpty()) {
        QVERIFY(w.window()->grab().save(shot));
    }

    // Sorted by result: 地址冲突 before the two 正常 rows, against the address order.
    page.clickHeader(2);
    QCOMPARE(page.rows().first(), QStringLiteral("05||地址冲突"));

    // A found panel's row sets 组合框2 to its address; the conflict's does not.
    auto* addressList = w.window().list("组合框2");
    const int found1F = page.rows().indexOf(QStringLiteral("1F|单双击模式|正常"));
    page.clickRow(found1F);
    QCOMPARE(addressList->currentText(), QStringLiteral("1F"));
    page.clickRow(page.rows().indexOf(QStringLiteral("05||地址冲突")));
    QCOMPARE(addressList->currentText(), QStringLiteral("1F"));
}

void ScanPageTest::stopEndsAfterTheCurrentAddress() {
    BusWindow w({panelAt(0x01, 0x00), panelAt(0x02, 0x00), panelAt(0x03, 0x00)}, kScanBaud);
    QVERIFY(w.ready());
    ScanPageDriver page(w);
    QVERIFY(page.ready());
    QVERIFY(!page.startScan("01", "FE").isEmpty());
    QVERIFY(page.waitForFrames(6));
    QTest::mouseClick(page.stop(), Qt::LeftButton);
    QVERIFY(page.waitForScanEnd());
    // Every address up to the last one scanned was entered and read, the
    // three that answered were let out again, and the exit for 00 closed the
    // scan; nothing came after.
    const int last = page.bar()->value();
    QVERIFY2(last >= 2 && last < 10, QByteArray::number(last));
    const std::size_t expected = 1 + 2 * std::size_t(last) + std::size_t(std::min(last, 3)) + 1;
    QVERIFY(page.waitForFrames(expected));
    QVERIFY(!w.bus().waitForFrames(expected + 1, std::chrono::milliseconds(200)));
    const std::vector<sim::TimedBytes> frames = w.bus().receivedFrames();
    QCOMPARE(spacedHex(frames.back().bytes), QStringLiteral("FD 66 66 66 66 AA AA BB CF"));
    QCOMPARE(spacedHex(frames[frames.size() - 2].bytes),
             last <= 3 ? QStringLiteral("FD 66 66 66 66 AA AA BB CF 0%1").arg(last)
                       : QStringLiteral("FD 66 66 66 66 DD DD DD CF"));
    QVERIFY(page.endText().startsWith(QStringLiteral("扫描已停止：")));
    QVERIFY(page.start()->isEnabled());
}

void ScanPageTest::pulledPortEndsTheScanWithAMessage() {
    BusWindow w({panelAt(0x01, 0x00)});
    QVERIFY(w.ready());
    ScanPageDriver page(w);
    QVERIFY(page.ready());
    QVERIFY(!page.startScan("01", "FE").isEmpty());
    QVERIFY(page.waitForFrames(4));
    w.bus().stop();
    QVERIFY(page.waitForScanEnd());
    QVERIFY2(page.endText().startsWith(QStringLiteral("扫描未完成：串口发送失败")),
             qPrintable(page.endText()));
    QTRY_VERIFY(
        w.window().receiveBoxText().contains(QStringLiteral("总线扫描未完成：串口发送失败")));
    QTRY_VERIFY(w.window().showsClosed());
    QVERIFY(!page.start()->isEnabled());
}

void ScanPageTest::exportWritesTheCsvWithAByteOrderMark() {
    BusWindow w({panelAt(0x02, 0x04), panelAt(0x03, 0x00), panelAt(0x03, 0x00)}, kScanBaud);
    QVERIFY(w.ready());
    ScanPageDriver page(w);
    QVERIFY(page.ready());
    QVERIFY(page.scan("01", "04"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("扫描结果.csv"));
    ModalSteps steps;
    steps.then<QFileDialog>([path](QFileDialog* d) {
        QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(d->testOption(QFileDialog::DontUseNativeDialog));
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
    QVERIFY(steps.run([&page] { QTest::mouseClick(page.exportButton(), Qt::LeftButton); }));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                        "地址,按键模式,结果\r\n"
                                        "02,Modbus模式,正常\r\n"
                                        "03,,地址冲突\r\n"));
}

void ScanPageTest::cancelKeepsTheTableAndSendsNothing() {
    BusWindow w({panelAt(0x02, 0x00)}, kScanBaud);
    QVERIFY(w.ready());
    ScanPageDriver page(w);
    QVERIFY(page.ready());
    QVERIFY(page.scan("01", "03"));
    const QStringList before = page.rows();
    QCOMPARE(before, QStringList{"02|自定义A码|正常"});
    const std::size_t frames = w.bus().receivedFrames().size();
    const QString elapsed = page.elapsedText();

    BoxAnswers answers({Answer::Cancel}, &w.window());
    QVERIFY(answers.click(page.start()));
    QCOMPARE(page.rows(), before);
    QCOMPARE(page.bar()->value(), 3);
    QCOMPARE(page.elapsedText(), elapsed);
    QVERIFY(page.exportButton()->isEnabled());
    QVERIFY(!w.bus().waitForFrames(frames + 1, std::chrono::milliseconds(100)));
    QVERIFY(page.start()->isEnabled());
}

WIDGET_TEST_MAIN(ScanPageTest)
#include "tst_scan_page.moc"
