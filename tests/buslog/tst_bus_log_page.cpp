// The page 总线记录 of the real window on a virtual panel bus: every frame on
// the wire a row (时间, 间隔 ms, 方向, 字节, 含义), the filters, 暂停 without
// losing rows, following the bottom, 清空, both exports, one log file per
// opening in the data folder's logs/ with the same lines, 写入日志文件 kept
// in the tool's own settings, a log that cannot be written said once on the
// status line while the page goes on, and received frames named by the panel
// and row of the site open on the page 现场调试.

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include "BoxAnswers.h"
#include "BusConnection.h"
#include "BusWindow.h"
#include "HexText.h"
#include "ModalSteps.h"
#include "PortSend.h"
#include "PtyPair.h"
#include "SiteFileText.h"
#include "SitePage.h"
#include "TestMain.h"

namespace {

// Upper bound for every wait on the page; each wait returns as soon as its condition holds, so
// this time is spent only when a test is about to fail.
constexpr int kPageDeadlineMs = 10000;
// Expected start of every export and log file: a UTF-8 byte order mark, then the five column
// titles joined by commas and ended with CRLF, the same ending rowsAsCsv puts after each row.
const QByteArray kHead = "\xEF\xBB\xBF时间,间隔 ms,方向,字节,含义\r\n";

// Drives the log page of one BusWindow through its controls and model; it holds only a reference,
// so the window must outlive it.
class PageDriver {
public:
    // Switches to the page holding 表格3 before anything else, so every helper below reads and
    // clicks the page as it is shown.
    explicit PageDriver(BusWindow& w) : w_(w) { w_.window().showPageOf("表格3"); }

    // Looked up by object name on each call rather than kept.
    QTableView* table() const { return w_.window()->control<QTableView>(QStringLiteral("表格3")); }
    QPushButton* button(const char* name) const { return w_.window().button(name); }
    QCheckBox* box(const char* name) const {
        return w_.window()->control<QCheckBox>(QString::fromUtf8(name));
    }
    // Text of the count label, which the tests compare with forms such as "共 2 条", "显示 1 / 3 条" or
    // "共 1 条，待显示 3 条".
    QString counts() const {
        return w_.window()->control<QLabel>(QStringLiteral("透明标签16"))->text();
    }
    // Counts the rows of the model the view shows, so rows hidden by a filter or held back by 暂停
    // are not counted.
    int rowCount() const { return table()->model()->rowCount(); }
    // Columns run 0 to 4: time, gap, direction, bytes, meaning.
    QString cell(int row, int column) const {
        return table()->model()->index(row, column).data().toString();
    }
    // 方向|字节|含义 of every row shown.
    QStringList rows() const {
        // Columns 2 to 4 joined by '|', for example "发|FD 66 66 66 66 DD DD DD CF|读取信息".
        QStringList out;
        for (int r = 0; r < rowCount(); ++r)
            out << QStringList{cell(r, 2), cell(r, 3), cell(r, 4)}.join('|');
        return out;
    }
    // Uses >= so rows arriving beyond count do not make it fail; false only when the deadline
    // passes first.
    bool waitForRows(int count) const {
        return QTest::qWaitFor([&] { return rowCount() >= count; }, kPageDeadlineMs);
    }
    // Sends the frame through the window's own port.
    bool send(const char* spaced) {
        // hexBytes turns the spaced text into raw bytes; false if sendAndWait reports failure.
        return sendAndWait(w_.window()->busConnection().port(), hexBytes(spaced));
    }
    // Sends frames and waits for their rows (with no pause and no filter on).
    bool sendAll(const QStringList& frames) {
        // Taken before sending so only new rows are awaited: with 3 rows and 2 frames it waits for
        // 5. A panel's reply is not counted, which is why callers add their own waitForRows after
        // a read.
        const int before = rowCount();
        // Stops at the first frame that cannot be sent, without waiting for rows.
        for (const QString& f : frames)
            if (!send(f.toLatin1().constData())) return false;
        return waitForRows(before + int(frames.size()));
    }
    // Plain files only, sorted by name; an empty list if logs/ does not exist.
    QStringList logFiles() const {
        return QDir(w_.folder().path() + QStringLiteral("/logs"))
            .entryList(QDir::Files, QDir::Name);
    }
    // An empty array when the file cannot be opened, so a comparison fails instead of the test
    // stopping.
    QByteArray logFile(const QString& name) const {
        QFile file(w_.folder().path() + QStringLiteral("/logs/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The lines the page's rows make, as CSV.
    QByteArray rowsAsCsv(const QList<int>& which) const {
        // Built from the cells the page shows, so exports and log files are checked against the
        // page itself rather than a fixed text; cells are joined by bare commas with no quoting.
        QByteArray csv = kHead;
        for (int r : which) {
            QStringList cells;
            // All five columns, time and gap included, unlike rows().
            for (int c = 0; c < 5; ++c) cells << cell(r, c);
            csv += (cells.join(',') + QStringLiteral("\r\n")).toUtf8();
        }
        return csv;
    }
    // Exports through 按钮029 or 按钮030 into a file of the test's own; its bytes.
    QByteArray exportWith(const char* buttonName) {
        // The folder and the exported file are removed when this method returns, after the bytes
        // have been read.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("记录.csv"));
        // The step runs on the QFileDialog the click opens: it types the path into the dialog's
        // fileNameEdit and presses Return to accept it.
        ModalSteps steps;
        steps.then<QFileDialog>([path](QFileDialog* d) {
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // A failing QVERIFY here leaves only the lambda, after marking the test failed.
            QVERIFY(name);
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        });
        // An empty result when the dialog steps do not run through; it cannot equal any expected
        // CSV, since those start with kHead.
        if (!steps.run([&] { QTest::mouseClick(button(buttonName), Qt::LeftButton); })) return {};
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    // Not owned.
    BusWindow& w_;
};

// Frames sent by the tests; as the checks below show, the page names this one 进入配置 05, kRead 读取信息
// and kExit 退出配置 00.
const QString kEnter05 = QStringLiteral("FD 66 66 66 66 AA AA AA CF 05");
const QString kRead = QStringLiteral("FD 66 66 66 66 DD DD DD CF");
const QString kExit = QStringLiteral("FD 66 66 66 66 AA AA BB CF");

}  // namespace

// Each test builds its own BusWindow, so rows, files and settings do not pass from one test to the
// next.
class BusLogPageTest : public QObject {
    Q_OBJECT

private slots:
    void pageAsTheLayoutMakesIt();
    void everyFrameOnTheWireIsARow();
    void filtersByDirectionAndText();
    void pauseKeepsWhatComes();
    void followsTheBottomOnlyThere();
    void clearAndExport();
    void oneLogFilePerOpeningWithThePagesLines();
    void writingFilesIsASettingOfTheTool();
    void aLogThatCannotBeWrittenIsSaidOnce();
    void anOpenSiteNamesThePanelAndRow();
};

void BusLogPageTest::pageAsTheLayoutMakesIt() {
    BusWindow w;
    QVERIFY(w.ready());
    auto* tabs = w.window()->control<QTabWidget>(QStringLiteral("选择夹1"));
    // Found by its table, not by its place: other pages may come before it.
    const int scanPage = w.window().showPageOf("表格1");
    const int logPage = w.window().showPageOf("表格3");
    QCOMPARE(tabs->tabText(logPage), QStringLiteral("总线记录"));
    // The log page must come after the page holding 表格1.
    QVERIFY(logPage > scanPage);
    PageDriver page(w);
    const QList<QPair<const char*, QString>> captions = {
        {"按钮028", "清空"}, {"按钮029", "导出全部"}, {"按钮030", "导出所选"}};
    for (const auto& [name, caption] : captions) QCOMPARE(page.button(name)->text(), caption);
    QCOMPARE(page.box("选择框4")->text(), QStringLiteral("暂停"));
    QVERIFY(!page.box("选择框4")->isChecked());
    QCOMPARE(page.box("选择框5")->text(), QStringLiteral("写入日志文件"));
    // Index 0 shows both directions (its text is not checked), 1 only 发 and 2 only 收, the indexes
    // filtersByDirectionAndText sets.
    QComboBox* direction = w.window().list("组合框152");
    QCOMPARE(direction->count(), 3);
    QCOMPARE(direction->itemText(1), QStringLiteral("发"));
    QCOMPARE(direction->itemText(2), QStringLiteral("收"));
    QCOMPARE(w.window().edit("编辑框151")->text(), QString());
    QStringList titles;
    for (int c = 0; c < page.table()->model()->columnCount(); ++c)
        titles << page.table()->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"时间", "间隔 ms", "方向", "字节", "含义"}));
    // With no rows and no filter the label uses the plain total form.
    QCOMPARE(page.counts(), QStringLiteral("共 0 条"));
}

void BusLogPageTest::everyFrameOnTheWireIsARow() {
    // With a configured panel the read gets a reply, so a 收 row follows the 发 row.
    BusWindow w({configuredPanel()});
    QVERIFY(w.ready());
    PageDriver page(w);
    // Answers Ok to the message box that clicking 按钮008 brings up, which lets the read go out.
    BoxAnswers answers({Answer::Ok}, &w.window());
    QVERIFY(answers.click(w.window().button("按钮008")));
    // Two rows: the read frame sent and the panel's reply.
    QVERIFY(page.waitForRows(2));
    QCOMPARE(page.rows(),
             (QStringList{"发|" + kRead + "|读取信息", "收|01 77 88 00|面板 01 自定义A码"}));
    QCOMPARE(w.frames(1), QStringList{kRead});
    // A time of day with milliseconds, for example 14:03:27.512.
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$"));
    QVERIFY2(time.match(page.cell(0, 0)).hasMatch(), qPrintable(page.cell(0, 0)));
    QVERIFY2(time.match(page.cell(1, 0)).hasMatch(), qPrintable(page.cell(1, 0)));
    // The first frame of the opening has no gap; the reply came after the frame.
    QCOMPARE(page.cell(0, 1), QString());
    bool number = false;
    // The gap must parse as a number and be above zero.
    QVERIFY(page.cell(1, 1).toDouble(&number) > 0 && number);
    QCOMPARE(page.counts(), QStringLiteral("共 2 条"));
}

void BusLogPageTest::filtersByDirectionAndText() {
    BusWindow w({configuredPanel()});
    QVERIFY(w.ready());
    PageDriver page(w);
    // sendAll waits only for the read's own row; waitForRows(2) then waits for the reply, so the
    // enter frame becomes the third row.
    QVERIFY(page.sendAll({kRead}));
    QVERIFY(page.waitForRows(2));
    QVERIFY(page.sendAll({kEnter05}));
    auto* direction = w.window().list("组合框152");
    QLineEdit* text = w.window().edit("编辑框151");
    struct Filter {
        int direction;
        QString text;
        QStringList rows;
        QString counts;
    };
    const QString read = "发|" + kRead + "|读取信息";
    const QString reply = QStringLiteral("收|01 77 88 00|面板 01 自定义A码");
    const QString enter = "发|" + kEnter05 + "|进入配置 05";
    // Each case sets direction index and text, then checks the rows shown, the label and 导出全部. "dd
    // dd" finding the DD DD of the read shows text matching ignores case; "77 88" matches the
    // bytes and "进入" the meaning. With any filter on, the label turns to "显示 shown / total"; the
    // last case clears both and gets back all three rows and the "共" form.
    for (const Filter& f : QList<Filter>{{0, "", {read, reply, enter}, "共 3 条"},
                                         {2, "", {reply}, "显示 1 / 3 条"},
                                         {1, "", {read, enter}, "显示 2 / 3 条"},
                                         {0, "进入", {enter}, "显示 1 / 3 条"},
                                         {0, "77 88", {reply}, "显示 1 / 3 条"},
                                         {0, "dd dd", {read}, "显示 1 / 3 条"},
                                         {2, "进入", {}, "显示 0 / 3 条"},
                                         {0, "", {read, reply, enter}, "共 3 条"}}) {
        // Compared right after setting, with no wait: the view must update as soon as the filter
        // changes.
        direction->setCurrentIndex(f.direction);
        text->setText(f.text);
        QCOMPARE(page.rows(), f.rows);
        QCOMPARE(page.counts(), f.counts);
        // 导出全部 follows the rows shown, so it is disabled when a filter leaves nothing.
        QCOMPARE(page.button("按钮029")->isEnabled(), !f.rows.isEmpty());
    }
}

void BusLogPageTest::pauseKeepsWhatComes() {
    BusWindow w;
    QVERIFY(w.ready());
    PageDriver page(w);
    // One row shown before 暂停 is checked.
    QVERIFY(page.sendAll({kEnter05}));
    page.box("选择框4")->click();
    // Plain send, not sendAll: while paused no rows appear, so sendAll would wait in vain.
    for (const QString& f : {kExit, kEnter05, kExit}) QVERIFY(page.send(f.toLatin1().constData()));
    // One row shown and three held back while paused.
    QVERIFY(QTest::qWaitFor([&] { return page.counts() == QStringLiteral("共 1 条，待显示 3 条"); },
                            kPageDeadlineMs));
    QCOMPARE(page.rowCount(), 1);
    // Unchecking 暂停 shows the held rows at once, in the order they came, with none lost.
    page.box("选择框4")->click();
    QCOMPARE(page.rows(),
             (QStringList{"发|" + kEnter05 + "|进入配置 05", "发|" + kExit + "|退出配置 00",
                          "发|" + kEnter05 + "|进入配置 05", "发|" + kExit + "|退出配置 00"}));
    QCOMPARE(page.counts(), QStringLiteral("共 4 条"));
}

void BusLogPageTest::followsTheBottomOnlyThere() {
    BusWindow w;
    QVERIFY(w.ready());
    PageDriver page(w);
    QScrollBar* bar = page.table()->verticalScrollBar();
    QStringList many;
    // 40 rows so the table needs a scroll range at all.
    for (int i = 0; i < 40; ++i) many << kExit;
    QVERIFY(page.sendAll(many));
    QVERIFY(QTest::qWaitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); },
                            kPageDeadlineMs));
    // Scrolled up to read: new rows leave the view where it is.
    bar->setValue(0);
    QVERIFY(page.sendAll({kExit, kExit, kExit}));
    // A fixed pause, since a view that stays put gives no event to wait for; 100 ms lets it move
    // if it were going to.
    QTest::qWait(100);
    QCOMPARE(bar->value(), 0);
    // Back at the bottom: followed again.
    bar->setValue(bar->maximum());
    // The range before the new rows, so the wait below sees it grow before checking the position.
    const int before = bar->maximum();
    QVERIFY(page.sendAll({kExit, kExit, kExit}));
    QVERIFY(QTest::qWaitFor([&] { return bar->maximum() > before; }, kPageDeadlineMs));
    QCOMPARE(bar->value(), bar->maximum());
}

void BusLogPageTest::clearAndExport() {
    BusWindow w;
    QVERIFY(w.ready());
    PageDriver page(w);
    // Both exports are disabled while there are no rows.
    QVERIFY(!page.button("按钮029")->isEnabled());
    QVERIFY(!page.button("按钮030")->isEnabled());
    QVERIFY(page.sendAll({kEnter05, kExit, kRead}));
    // 导出全部 writes every row, header first.
    QCOMPARE(page.exportWith("按钮029"), page.rowsAsCsv({0, 1, 2}));

    // Picked in any order, written in the log's.
    page.table()->selectRow(2);
    // Select with Rows adds row 0 to the row 2 already selected instead of replacing it.
    page.table()->selectionModel()->select(page.table()->model()->index(0, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY(page.button("按钮030")->isEnabled());
    // 导出所选 writes rows in the table's order, 0 then 2, not in the order they were picked.
    QCOMPARE(page.exportWith("按钮030"), page.rowsAsCsv({0, 2}));

    // 清空 empties the rows, resets the label and disables both exports again.
    QTest::mouseClick(page.button("按钮028"), Qt::LeftButton);
    QCOMPARE(page.rowCount(), 0);
    QCOMPARE(page.counts(), QStringLiteral("共 0 条"));
    QVERIFY(!page.button("按钮029")->isEnabled());
    QVERIFY(!page.button("按钮030")->isEnabled());
    // What comes next still shows.
    QVERIFY(page.sendAll({kExit}));
    QCOMPARE(page.rows(), QStringList{"发|" + kExit + "|退出配置 00"});
}

void BusLogPageTest::oneLogFilePerOpeningWithThePagesLines() {
    BusWindow w({configuredPanel()});
    QVERIFY(w.ready());
    PageDriver page(w);
    // The file is made when the port opens, before any frame.
    QCOMPARE(page.logFiles().size(), 1);
    QVERIFY(page.sendAll({kRead}));
    // The read's reply is the second row, the exit frame the third.
    QVERIFY(page.waitForRows(2));
    QVERIFY(page.sendAll({kExit}));
    // 按钮1 closes the port: the file is whole.
    w.window().button("按钮1")->click();
    QVERIFY(w.window().showsClosed());
    const QStringList files = page.logFiles();
    QCOMPARE(files.size(), 1);
    // Named by when the port was opened: date, underscore, time with dashes, for example
    // 2024-05-01_13-45-09.csv.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.csv$"))
                 .match(files.front())
                 .hasMatch(),
             qPrintable(files.front()));
    // The file holds the same bytes as the page's three rows written as CSV, header included.
    QCOMPARE(page.logFile(files.front()), page.rowsAsCsv({0, 1, 2}));
    // The next opening, a file of its own.
    w.window().startPort(QString::number(BusWindow::kPort));
    QVERIFY(w.window().showsOpen());
    // Opening again adds a second file and leaves the first.
    QCOMPARE(page.logFiles().size(), 2);
}

void BusLogPageTest::writingFilesIsASettingOfTheTool() {
    BusWindow w;
    QVERIFY(w.ready());
    PageDriver page(w);
    // Writing is on by default, and the tooltip names the data folder in native separators.
    QVERIFY(page.box("选择框5")->isChecked());
    QVERIFY(page.box("选择框5")->toolTip().contains(QDir::toNativeSeparators(w.folder().path())));
    // Unchecked, then the port is closed and opened again: that opening writes no file, so the one
    // file is the first opening's.
    page.box("选择框5")->click();
    w.window().button("按钮1")->click();
    w.window().startPort(QString::number(BusWindow::kPort));
    QVERIFY(w.window().showsOpen());
    QVERIFY(page.sendAll({kExit}));
    QCOMPARE(page.logFiles().size(), 1);
    // Kept beside the autosave file, which stays as it was.
    QFile settings(w.folder().path() + QStringLiteral("/工具设置.ini"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    // Stored as writeFiles=false in 工具设置.ini.
    QVERIFY(settings.readAll().contains("writeFiles=false"));
    // A new window reads the setting and starts with 选择框5 unchecked.
    TestWindow next;
    QVERIFY(!next->control<QCheckBox>(QStringLiteral("选择框5"))->isChecked());
}

void BusLogPageTest::aLogThatCannotBeWrittenIsSaidOnce() {
    BusWindow w;
    QVERIFY(w.ready());
    PageDriver page(w);
    // Closed first so the next opening is the one that must create a log file.
    w.window().button("按钮1")->click();
    // Something else took the name of the logs folder.
    const QString logs = w.folder().path() + QStringLiteral("/logs");
    // A plain file named logs takes the folder's place, so no file can be created inside it.
    QVERIFY(QDir(logs).removeRecursively());
    QFile occupied(logs);
    QVERIFY(occupied.open(QIODevice::WriteOnly));
    w.window().startPort(QString::number(BusWindow::kPort));
    // The port still opens although its log cannot be written.
    QVERIFY(w.window().showsOpen());
    const QString said = QStringLiteral("日志文件无法写入：");
    // Said once on opening, with the folder's path in native separators.
    QCOMPARE(w.window()->statusText().count(said), 1);
    QVERIFY2(w.window()->statusText().contains(QDir::toNativeSeparators(logs)),
             qPrintable(w.window()->statusText()));
    // Frames still reach the page, and sending them does not repeat the message.
    QVERIFY(page.sendAll({kExit, kEnter05}));
    QCOMPARE(w.window()->statusText().count(said), 1);
}

void BusLogPageTest::anOpenSiteNamesThePanelAndRow() {
    // Bytes of the test's own choice from the panels' side: a pty, not the virtual bus.
    TestDataFolder folder;
    // The test writes to the pty's master side, so its bytes reach the window as received frames
    // from the panels.
    PtyPair pty;
    QVERIFY(folder.publish(pty, BusWindow::kPort));
    TestWindow window;
    window.showPageOf("表格3");
    window.startPort(QString::number(BusWindow::kPort));
    QVERIFY(window.showsOpen());
    QAbstractItemModel* rows = window->control<QTableView>(QStringLiteral("表格3"))->model();
    // Writes the bytes and waits for one more row; false if either the write or the wait fails.
    const auto receive = [&](const char* spaced) {
        const int before = rows->rowCount();
        return pty.writeMaster(hexBytes(spaced)) &&
               QTest::qWaitFor([&] { return rows->rowCount() > before; }, kPageDeadlineMs);
    };
    // Meaning column of the last row.
    const auto meaning = [&] { return rows->index(rows->rowCount() - 1, 4).data().toString(); };
    QVERIFY(receive("A1 B2 C3"));
    // With no site open, a frame no panel mode accounts for gets an empty meaning.
    QCOMPARE(meaning(), QString());
    QTemporaryDir dir;
    // A site with one panel named "3层 302 门口" whose row data is A1B2C3.
    const QString path = writeSiteFile(
        dir.path(), siteFile({QStringLiteral("3层 302 门口")}, QStringLiteral("A1B2C3")));
    QVERIFY(window->sitePage().openPath(path));
    QVERIFY(receive("A1 B2 C3"));
    // With the site open, the same bytes are named by panel, name, address, row, key and action.
    QCOMPARE(meaning(), QStringLiteral("[面板1]「3层 302 门口」 地址05 行07 按键2 单击"));
    QVERIFY(receive("05 77 88 03"));
    // A frame the site does not hold keeps the meaning it has without a site.
    QCOMPARE(meaning(), QStringLiteral("面板 05 固定AB码"));
    // What was logged before the site keeps what it meant then.
    QCOMPARE(rows->index(rows->rowCount() - 3, 4).data().toString(), QString());
}

// Test entry point for the class above.
WIDGET_TEST_MAIN(BusLogPageTest)
#include "tst_bus_log_page.moc"
