// The page 现场调试 of the real window, headless: a site made from the
// learning page, a panel edited on the learning page and taken back, the
// export of a panel byte for byte as 另存文件 writes it, a plan that cannot be
// built, a hostile site file, a check of the bus with its records, and a site
// with changes asking before the window closes.
//
// With SITE_PAGE_SCREENSHOT=<file.png> in the environment the window is also
// saved there after the check of the example site.

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "BoxAnswers.h"
#include "BusWindow.h"
#include "ConfigFile.h"
#include "ConfigWindowSupport.h"
#include "ModalSteps.h"
#include "SimOptions.h"
#include "SiteFile.h"
#include "SitePage.h"
#include "SitePanels.h"
#include "TestMain.h"

namespace {

// Drives the site page of a TestWindow through its named controls; building it switches the
// window's tab widget to the site page.
class SitePageDriver {
public:
    explicit SitePageDriver(TestWindow& w) : w_(w) {
        tabs()->setCurrentIndex(SitePage::kPageIndex);
    }

    SitePage& page() const { return w_->sitePage(); }
    QTabWidget* tabs() const { return w_->control<QTabWidget>(QStringLiteral("选择夹1")); }
    QTableView* table() const { return w_->control<QTableView>(QStringLiteral("表格2")); }
    QAbstractItemModel* model() const { return table()->model(); }
    QPushButton* button(const char* name) const { return w_.button(name); }
    QString label(const char* name) const {
        return w_->control<QLabel>(QString::fromUtf8(name))->text();
    }

    // The table as it shows, one text per row, cells joined by "|".
    QStringList rows() const {
        QStringList out;
        for (int r = 0; r < model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model()->columnCount(); ++c)
                cells << model()->index(r, c).data().toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    void pick(int row) const { table()->setCurrentIndex(model()->index(row, 0)); }
    // What a double click and typing into the cell do.
    bool edit(int row, int column, const QString& text) const {
        // Returns setData's result, so a value the page refuses, such as address 5G, gives false
        // and leaves the row as it was.
        return model()->setData(model()->index(row, column), text, Qt::EditRole);
    }

    // Clicks the button; the file dialog it opens gets the name typed.
    bool clickWithFile(const char* name, const QString& file) const {
        // A step is queued for the QFileDialog the click opens. The result is what ModalSteps::run
        // reports for the whole click and dialog.
        ModalSteps steps;
        steps.then<QFileDialog>([file](QFileDialog* d) { cfgtest::typeNameAndConfirm(d, file); });
        return steps.run([this, name] { QTest::mouseClick(button(name), Qt::LeftButton); });
    }

private:
    TestWindow& w_;
};

// Writes UTF-8 text as a GBK site file in dir and returns its path even if the file could not be
// opened.
QString writeSite(const QTemporaryDir& dir, const QString& name, const QString& utf8) {
    const QString path = dir.filePath(name);
    QFile file(path);
    const std::string bytes = Gbk::fromQString(utf8);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

// Panel 2 carries 备注, a key the page does not use; a later test finds it kept as the panel's one
// foreign key.
QString twoPanels() {
    return QStringLiteral(
        "[现场]\r\n名称=样板楼\r\n"
        "[面板1]\r\n名称=门口\r\n总线=1号\r\n地址=01\r\n按键模式=固定AB码\r\n"
        "数据01=FD0101\r\n按键框01=1\r\n按键状态框01=2\r\n"
        "[面板2]\r\n名称=走廊\r\n总线=1号\r\n地址=1E\r\n按键模式=单双击模式\r\n按键数=3\r\n"
        "数据05=AB CD\r\n按键框05=4\r\n按键状态框05=4\r\n备注=靠窗\r\n");
}

}  // namespace

class SitePageTest : public QObject {
    Q_OBJECT

private slots:
    void aSiteFromTheLearningPage();
    void anEditedPanelGoesBackIntoTheSite();
    void anExportedPanelIsWhatSaveAsWrites();
    void importedFilesBecomePanelsAndReportsAreWritten();
    void aPlanThatCannotBeBuiltIsShownAndNotChecked();
    void aHostileFileIsNotOpened();
    void theCheckKeepsEachResultInTheRecord();
    void closingWithChangesAsks();
};

void SitePageTest::aSiteFromTheLearningPage() {
    TestDataFolder folder;
    TestWindow w(TestWindow::Start::Shown);
    SitePageDriver d(w);
    // A fresh window has no site open, and 按钮022 stays disabled until one is.
    QVERIFY(!w->openSite());
    QVERIFY(!d.button("按钮022")->isEnabled());
    // 按钮017 starts a new, unsaved site.
    d.button("按钮017")->click();
    QVERIFY(w->openSite());
    QCOMPARE(d.label("透明标签9"), QStringLiteral("文件：尚未保存"));

    w.setRow(1, 1, 2, "FD01");
    w.setRow(2, 2, 3, "FD02");
    w.list("组合框2")->setCurrentIndex(0x05);
    w.list("组合框1")->setCurrentIndex(3);
    // 按钮022 adds the panel now on the learning page as a new row, with the address from 组合框2 and
    // the mode from 组合框1.
    d.button("按钮022")->click();
    QVERIFY(d.edit(0, 0, QStringLiteral("3层 302 门口")));
    QVERIFY(d.edit(0, 1, QStringLiteral("1号总线")));
    // 5G is no two-digit hex address, so the edit is refused and the row keeps 05.
    QVERIFY(!d.edit(0, 2, QStringLiteral("5G")));
    QCOMPARE(d.rows(), QStringList{QStringLiteral("3层 302 门口|1号总线|05|固定AB码|2|||||")});
    // The panel being edited: its address typed into the table reaches the
    // list 组合框2, and a list changed meanwhile stays as it was changed.
    w.list("组合框1")->setCurrentIndex(5);
    QVERIFY(d.edit(0, 2, QStringLiteral("07")));
    QCOMPARE(w.list("组合框2")->currentText(), QStringLiteral("07"));
    QCOMPARE(d.rows(), QStringList{QStringLiteral("3层 302 门口|1号总线|07|单双击模式|2|||||")});
    // The added row stays the edited panel, as the label 透明标签11 also names.
    QCOMPARE(w->sitePage().editedPanel(), std::optional<int>(0));
    QVERIFY(d.label("透明标签11").contains(QStringLiteral("[面板1]「3层 302 门口」")));

    const QString path = folder.path() + QStringLiteral("/楼.mbsite");
    QVERIFY(d.clickWithFile("按钮019", path));
    QCOMPARE(d.label("透明标签9"), QStringLiteral("文件：%1").arg(path));
    const site::SiteRead saved = site::readSiteFile(path);
    QVERIFY(!saved.problem);
    // The file saved by 按钮019 reads back equal to the open site, including the learning rows, key
    // count and address typed last.
    QCOMPARE(saved.site, *w->openSite());
    QCOMPARE(saved.site.panels.at(0).config.rows[1].data, std::string("FD02"));
    QCOMPARE(saved.site.panels.at(0).config.settings.keyCount, std::optional<int>(2));
    QCOMPARE(saved.site.panels.at(0).config.settings.address, std::optional<int>(0x07));
}

void SitePageTest::anEditedPanelGoesBackIntoTheSite() {
    QTemporaryDir dir;
    TestDataFolder folder;
    TestWindow w(TestWindow::Start::Shown);
    SitePageDriver d(w);
    QVERIFY(d.page().openPath(writeSite(dir, "s.mbsite", twoPanels())));
    QCOMPARE(d.rows(), (QStringList{QStringLiteral("门口|1号|01|固定AB码|1|||||"),
                                    QStringLiteral("走廊|1号|1E|单双击模式|1|||||")}));
    d.pick(1);
    // 按钮023 loads the picked panel onto the learning page and switches to tab 0, with its rows and
    // lists.
    d.button("按钮023")->click();
    // The learning page and the lists show the second panel.
    QCOMPARE(d.tabs()->currentIndex(), 0);
    QCOMPARE(w.rows().dataText(5), std::string("AB CD"));
    QCOMPARE(w.rows().triggerKeyIndex(5), 4);
    QCOMPARE(w.rows().dataText(1), std::string());
    QCOMPARE(w.list("组合框2")->currentText(), QStringLiteral("1E"));
    QCOMPARE(w.list("组合框1")->currentText(), QStringLiteral("单双击模式"));
    QCOMPARE(w.list("组合框6")->currentText(), QStringLiteral("设为三键"));
    // Not planned: no selection.
    QCOMPARE(w.list("组合框3")->currentIndex(), -1);

    w.setRow(6, 1, 1, "0102");
    w.list("组合框1")->setCurrentIndex(2);
    // Changes on the learning page are not yet in the site; they are taken back only when the site
    // page is shown again.
    QVERIFY(!d.page().isModified());
    d.tabs()->setCurrentIndex(SitePage::kPageIndex);
    QVERIFY(d.page().isModified());
    // The row now shows the mode picked in 组合框1 and the count of filled rows.
    QCOMPARE(d.rows().at(1), QStringLiteral("走廊|1号|1E|固定A码|2|||||"));
    QVERIFY(d.label("透明标签9").endsWith(QStringLiteral("（有未保存的修改）")));
    // Editing the first panel leaves the second as it is now.
    d.pick(0);
    // Loading another panel must not lose the second panel's changes, or its foreign key 备注.
    d.button("按钮023")->click();
    QCOMPARE(w.rows().dataText(1), std::string("FD0101"));
    const site::PlannedPanel& second = w->openSite()->panels.at(1);
    QCOMPARE(second.config.rows[5].data, std::string("0102"));
    QCOMPARE(second.foreignKeys.size(), std::size_t{1});
}

void SitePageTest::anExportedPanelIsWhatSaveAsWrites() {
    TestDataFolder folder;
    TestWindow w(TestWindow::Start::Shown);
    SitePageDriver d(w);
    QTemporaryDir dir;
    QVERIFY(d.page().openPath(writeSite(dir, "s.mbsite", twoPanels())));
    // The export and the learning page's save both include 编辑框1, so the value 7 must appear in
    // both files.
    w.edit("编辑框1")->setText(QStringLiteral("7"));
    for (int panel : {0, 1}) {
        d.pick(panel);
        const QString exported = folder.path() + QStringLiteral("/导出%1.mbvek").arg(panel);
        // 按钮025 exports the picked panel; 按钮004 then saves the same panel from the learning page,
        // and the two files must match byte for byte.
        QVERIFY(d.clickWithFile("按钮025", exported));
        // The same table on the learning page, saved with 另存文件.
        d.button("按钮023")->click();
        const QString saved = folder.path() + QStringLiteral("/另存%1.mbvek").arg(panel);
        ModalSteps steps;
        steps.then<QFileDialog>(
            [saved](QFileDialog* dialog) { cfgtest::typeNameAndConfirm(dialog, saved); });
        QVERIFY(steps.run([&w] { QTest::mouseClick(w.button("按钮004"), Qt::LeftButton); }));
        QCOMPARE(cfgtest::readBytes(exported), cfgtest::readBytes(saved));
        QVERIFY(cfgtest::readBytes(exported).find("=7\r\n") != std::string::npos);
        // Back on the site page, so the next pass can pick a row and click 按钮025 again.
        d.tabs()->setCurrentIndex(SitePage::kPageIndex);
    }
}

void SitePageTest::importedFilesBecomePanelsAndReportsAreWritten() {
    TestDataFolder folder;
    TestWindow w(TestWindow::Start::Shown);
    SitePageDriver d(w);
    d.button("按钮017")->click();
    panel::PanelConfig first;
    first.rows[0] = {1, 2, "FD01"};
    first.rows[1] = {7, 3, "FD02"};
    panel::PanelConfig second;
    second.rows[47] = {4, 4, "AB"};
    QVERIFY(writeConfig(folder.path() + QStringLiteral("/一楼门口.mbvek"), first));
    QVERIFY(writeConfig(folder.path() + QStringLiteral("/二楼.mbvek"), second));
    ModalSteps steps;
    steps.then<QFileDialog>([&folder](QFileDialog* dialog) {
        dialog->setDirectory(folder.path());
        // Two quoted names in the dialog's name field pick both files at once; each becomes a
        // panel named after its file.
        cfgtest::typeNameAndConfirm(dialog, QStringLiteral("\"一楼门口.mbvek\" \"二楼.mbvek\""));
    });
    QVERIFY(steps.run([&d] { QTest::mouseClick(d.button("按钮020"), Qt::LeftButton); }));
    QCOMPARE(d.rows(),
             (QStringList{QStringLiteral("一楼门口||||2|||||"), QStringLiteral("二楼||||1|||||")}));
    // Indexes as the learning page's lists take them: 7 is 按键4.
    QCOMPARE(w->openSite()->panels.at(0).config.rows[1].keyIndex, 4);

    // Removed after its question.
    d.pick(0);
    // The removal asks first; answering Ok removes the panel, and the question names its section
    // and name.
    BoxAnswers answers({Answer::Ok});
    QVERIFY(answers.click(d.button("按钮024")));
    QCOMPARE(answers.seen().at(0).text, QStringLiteral("从现场删除面板 [面板1]「一楼门口」？"));
    QCOMPARE(d.rows(), QStringList{QStringLiteral("二楼||||1|||||")});

    QVERIFY(d.clickWithFile("按钮021", folder.path() + QStringLiteral("/报告.csv")));
    // Without a suffix the report is written as HTML to 报告.html; with .csv it is written as CSV.
    QVERIFY(d.clickWithFile("按钮021", folder.path() + QStringLiteral("/报告")));
    QVERIFY(QByteArray::fromStdString(cfgtest::readBytes(folder.path() + "/报告.csv"))
                .startsWith("\xEF\xBB\xBF名称,总线,"));
    QVERIFY(QByteArray::fromStdString(cfgtest::readBytes(folder.path() + "/报告.html"))
                .startsWith("<!DOCTYPE html>"));
}

void SitePageTest::aPlanThatCannotBeBuiltIsShownAndNotChecked() {
    QTemporaryDir dir;
    // The bus here has a single simulated panel at 01.
    BusWindow w({sim::makePanel(0x01)});
    QVERIFY(w.ready());
    SitePageDriver d(w.window());
    // Panel 3 takes address 01, which panel 1 already has on the same bus, and holds data that is
    // not hex: two refusals.
    const QString path =
        writeSite(dir, "s.mbsite",
                  twoPanels() + QStringLiteral("[面板3]\r\n名称=前台\r\n总线=1号\r\n地址=01\r\n"
                                               "数据02=XYZ\r\n按键框02=1\r\n按键状态框02=1\r\n"));
    QVERIFY(d.page().openPath(path));
    QCOMPARE(
        d.label("透明标签13"),
        QStringLiteral("计划无法实施（共 2 处），不能核对总线或导出报告：\n"
                       "[面板3]「前台」 地址：与 [面板1]「门口」 同在总线「1号」上，地址都是 01\n"
                       "[面板3]「前台」 数据02：请检查输入的数据是否为十六进制 XYZ"));
    // While the plan cannot be built, the check (按钮026) and the report (按钮021) stay disabled, but
    // saving with 按钮019 does not.
    QVERIFY(!d.button("按钮026")->isEnabled());
    QVERIFY(!d.button("按钮021")->isEnabled());
    // Work in progress is saved all the same.
    QVERIFY(d.button("按钮019")->isEnabled());
    d.edit(2, 0, QStringLiteral("前台 改"));
    QVERIFY(d.page().saveSite());
    QCOMPARE(site::readSiteFile(path).site, *w.window()->openSite());
    // Moved to an address of its own, the plan can be built once the row is mended.
    QVERIFY(d.edit(2, 2, QStringLiteral("03")));
    QCOMPARE(d.page().refusals().size(), std::size_t{1});
    d.pick(2);
    d.button("按钮023")->click();
    // The data is corrected on the learning page; showing the site page again takes the panel
    // back, which clears the refusals and the label and enables the check.
    w.window().setRow(2, 1, 1, "0A");
    d.tabs()->setCurrentIndex(SitePage::kPageIndex);
    QVERIFY(d.page().refusals().empty());
    QCOMPARE(d.label("透明标签13"), QString());
    QVERIFY(d.button("按钮026")->isEnabled());
}

void SitePageTest::aHostileFileIsNotOpened() {
    QTemporaryDir dir;
    TestDataFolder folder;
    TestWindow w(TestWindow::Start::Shown);
    SitePageDriver d(w);
    QVERIFY(d.page().openPath(writeSite(dir, "good.mbsite", twoPanels())));
    // 按键数=9 is out of range, so the file is refused with a message box naming the file and the
    // reason.
    const QString bad = writeSite(dir, "bad.mbsite", QStringLiteral("[面板1]\r\n按键数=9\r\n"));
    QString said;
    ModalSteps steps;
    steps.then<QMessageBox>([&said](QMessageBox* box) {
        said = box->text();
        box->accept();
    });
    QVERIFY(steps.run([&] { d.page().openPath(bad); }));
    QCOMPARE(said,
             QStringLiteral("无法打开现场文件：%1\n[面板1] 按键数=9：应为 2、3 或 4").arg(bad));
    // The site before stays open, its file named.
    QCOMPARE(d.page().path(), dir.filePath("good.mbsite"));
    QCOMPARE(d.rows().size(), 2);
}

void SitePageTest::theCheckKeepsEachResultInTheRecord() {
    QTemporaryDir dir;
    const QString path = dir.filePath("example.mbsite");
    QVERIFY(QFile::copy(QStringLiteral(EXAMPLE_SITE_PATH), path));
    // The copy is made writable by its owner, because the check saves its results into this file.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The example site's bus: 03 never answers, 06 answers late, 07 runs
    // another mode, 09 names 19 in its answer, 0A is shared, nobody planned 0C.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The simulated bus starts from the example site's own panels, then the tweaks below change
    // them.
    std::vector<sim::PanelState> panels =
        sim::panelsOnBus(sim::readSitePanels(file.readAll().toStdString()).panels, std::nullopt);
    sim::PanelTweaks tweaks;
    tweaks.silent = {0x03};
    tweaks.late = {0x06};
    tweaks.lateByMs = 40;
    tweaks.otherMode = {{0x07, 0x02}};
    tweaks.answersAs = {{0x09, 0x19}};
    tweaks.extra = {{0x0A, 0x00}, {0x0C, 0x01}};
    // applyTweaks returns an empty string when every tweak applies to the panels.
    QCOMPARE(sim::applyTweaks(tweaks, panels), std::string());
    BusWindow w(panels);
    QVERIFY(w.ready());
    SitePageDriver d(w.window());
    QVERIFY(d.page().openPath(path));
    // 组合框150 sets 10, which the confirmation then names as the end of the scan.
    w.window().list("组合框150")->setCurrentText(QStringLiteral("10"));
    // 按钮026 becomes enabled only after the site is opened and the bus window is ready; the wait
    // lasts up to 5 s.
    QVERIFY(QTest::qWaitFor([&d] { return d.button("按钮026")->isEnabled(); }, 5000));

    // The one question before the check is answered Ok. It names the bus, its eight panels and the
    // scan range.
    BoxAnswers answers({Answer::Ok}, &w.window());
    QVERIFY(answers.run([&d] { QTest::mouseClick(d.button("按钮026"), Qt::LeftButton); },
                        [&answers] { return answers.seen().size() == 1; }));
    QVERIFY(answers.seen().front().text.startsWith(
        QStringLiteral("即将核对总线「1号总线」的 8 个面板：即将扫描总线地址 01 到 10；")));
    // While the check runs, 按钮027 is enabled and 按钮018 is not.
    QVERIFY(d.button("按钮027")->isEnabled());
    QVERIFY(!d.button("按钮018")->isEnabled());
    QVERIFY(w.window().waitForCommandEnd());

    QStringList checked;
    for (int r = 0; r < d.model()->rowCount(); ++r)
        checked << d.model()->index(r, 7).data().toString();
    // Column 7 shows each planned panel's result in site order, with the reported mode or address
    // added where they differ from the plan.
    QCOMPARE(checked, (QStringList{"正常", "正常", "未应答", "正常", "正常", "模式不符：固定A码",
                                   "地址不符：19", "地址冲突"}));
    QCOMPARE(
        d.label("透明标签12"),
        QStringLiteral("核对完成：正常 4，模式不符 1，地址不符 1，地址冲突 1，未应答 1，计划外 1"
                       "（0C 自定义AB码）；结果已存入现场文件"));
    // The results are saved into the file at the end of the check, so the site shows no unsaved
    // changes and reads back equal.
    QVERIFY(!d.page().isModified());
    const site::SiteRead saved = site::readSiteFile(path);
    QCOMPARE(saved.site, *w.window()->openSite());
    QCOMPARE(Gbk::toQString(saved.site.panels.at(6).record[site::RecordField::CheckAddress]),
             QStringLiteral("19"));
    // The tooltip of a result cell shows what the bus answered for that panel.
    const QVariant tip = d.model()->index(5, 7).data(Qt::ToolTipRole);
    QVERIFY(tip.toString().contains(QStringLiteral("总线应答：07 固定A码")));

    const QByteArray shot = qgetenv("SITE_PAGE_SCREENSHOT");
    if (!shot.isEmpty()) QVERIFY(w.window()->grab().save(QString::fromLocal8Bit(shot)));
}

void SitePageTest::closingWithChangesAsks() {
    TestDataFolder folder;
    TestWindow w(TestWindow::Start::Shown);
    SitePageDriver d(w);
    // A new site with one panel added is modified, so closing the window asks first.
    d.button("按钮017")->click();
    d.button("按钮022")->click();
    QVERIFY(d.page().isModified());
    QString said;
    ModalSteps cancel;
    cancel.then<QMessageBox>([&said](QMessageBox* box) {
        said = box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    // Cancel keeps the window open and the changes in place.
    QVERIFY(cancel.run([&w] { w->close(); }));
    QCOMPARE(said, QStringLiteral("现场「新现场」有未保存的修改，保存吗？"));
    QVERIFY(w->isVisible());
    ModalSteps discard;
    // Discard lets the window close without saving.
    discard.then<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Discard)->click(); });
    QVERIFY(discard.run([&w] { w->close(); }));
    QVERIFY(!w->isVisible());
}

WIDGET_TEST_MAIN(SitePageTest)
#include "tst_site_page.moc"
