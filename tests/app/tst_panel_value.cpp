// The window's controls as views of the panel's configuration: an edit in
// any of them is in the window's value at once, and a file loaded into the
// window comes into the value as the controls show it.

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>

#include "ConfigDifference.h"
#include "ConfigFile.h"
#include "GbkCodec.h"
#include "TestDataFolder.h"
#include "TestMain.h"
#include "TestWindow.h"

using Edit = std::function<void(TestWindow&)>;
using Change = std::function<void(panel::PanelConfig&)>;
// Q_DECLARE_METATYPE lets the two std::function types be QTest data columns, so each row can carry
// an edit on the window and the matching change on the expected value, and QFETCH can read them
// back.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Change)

namespace {

// What differs, one line each, for a failure message.
QString differencesText(const panel::PanelConfig& expected, const panel::PanelConfig& shown) {
    // Each difference is described in GBK and turned into a QString; two equal configs give an
    // empty list and so an empty message.
    QStringList lines;
    for (const panel::Difference& d : panel::differences(expected, shown)) {
        lines << Gbk::toQString(panel::describe(d));
    }
    return lines.join(QStringLiteral("; "));
}

}  // namespace

class PanelValueTest : public QObject {
    Q_OBJECT

private slots:
    void editsReachTheValue_data();
    void editsReachTheValue();
    void loadedFileComesInAsShown();
};

// Table rows are counted from 1 and config rows from 0, so row(3) is rows[2] and row(48), the
// last, is rows[47]. Typed data is kept in upper case, so "fd 0a" comes in as "FD 0A". Chinese
// text is held as GBK bytes. List indexes map to values: rate index 3 is 115200, key-count index 2
// is 4, and an interval list with no selection empties the optional interval.
void PanelValueTest::editsReachTheValue_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Change>("change");

    QTest::newRow("data typed in lower case")
        << Edit([](TestWindow& w) { QTest::keyClicks(w.rows().row(3).data, "fd 0a"); })
        << Change([](panel::PanelConfig& c) { c.rows[2].data = "FD 0A"; });
    QTest::newRow("trigger key picked")
        << Edit([](TestWindow& w) { w.rows().row(5).triggerKey->setCurrentIndex(2); })
        << Change([](panel::PanelConfig& c) { c.rows[4].keyIndex = 2; });
    QTest::newRow("action of the last row cleared")
        << Edit([](TestWindow& w) { w.rows().row(48).action->setCurrentIndex(-1); })
        << Change([](panel::PanelConfig& c) { c.rows[47].actionIndex = -1; });
    QTest::newRow("port number typed")
        << Edit([](TestWindow& w) { w.edit("编辑框1")->setText(QStringLiteral("12")); })
        << Change([](panel::PanelConfig& c) { c.port.portNumber = "12"; });
    QTest::newRow("Chinese baud-rate text")
        << Edit([](TestWindow& w) { w.edit("编辑框2")->setText(QStringLiteral("九六")); })
        << Change([](panel::PanelConfig& c) { c.port.baudRate = Gbk::fromUtf8("九六"); });
    QTest::newRow("key mode") << Edit([](TestWindow& w) { w.list("组合框1")->setCurrentIndex(5); })
                              << Change([](panel::PanelConfig& c) { c.settings.keyMode = 5; });
    QTest::newRow("address 7F") << Edit([](TestWindow& w) {
        w.list("组合框2")->setCurrentIndex(0x7F);
    }) << Change([](panel::PanelConfig& c) { c.settings.address = 0x7F; });
    QTest::newRow("line rate 115200")
        << Edit([](TestWindow& w) { w.list("组合框3")->setCurrentIndex(3); })
        << Change([](panel::PanelConfig& c) { c.settings.baudRate = 115200; });
    QTest::newRow("double-click constant")
        << Edit([](TestWindow& w) { w.list("组合框4")->setCurrentIndex(0x10); })
        << Change([](panel::PanelConfig& c) { c.settings.doubleClick = 0x10; });
    QTest::newRow("interval list without a selection")
        << Edit([](TestWindow& w) { w.list("组合框5")->setCurrentIndex(-1); })
        << Change([](panel::PanelConfig& c) { c.settings.dataInterval.reset(); });
    QTest::newRow("four keys") << Edit([](TestWindow& w) { w.list("组合框6")->setCurrentIndex(2); })
                               << Change([](panel::PanelConfig& c) { c.settings.keyCount = 4; });
}

// The whole config is compared, so an edit that also moved any other field fails the row. The
// TestDataFolder lives as long as the window.
void PanelValueTest::editsReachTheValue() {
    QFETCH(Edit, edit);
    QFETCH(Change, change);
    TestDataFolder folder;
    TestWindow w;
    panel::PanelConfig expected = w->panelConfig();
    // As the lists come up: address 00, the first mode, rate and key count,
    // interval 1E and double-click constant 46.
    QVERIFY(expected.settings == (panel::PanelSettings{0x00, 0, 9600, 2, 0x1E, 0x46}));
    // expected is a copy, so applying the change before the edit does not see the edit.
    change(expected);
    edit(w);
    const panel::PanelConfig& shown = w->panelConfig();
    QVERIFY2(shown == expected, qPrintable(differencesText(expected, shown)));
}

void PanelValueTest::loadedFileComesInAsShown() {
    // Start::Skip holds back start-up so the autosave file can be written first; startUpSequence
    // then reads it.
    WindowUnderTest ut(WindowUnderTest::Start::Skip);
    panel::PanelConfig saved;
    saved.port = {"7", "19200"};
    saved.rows[0] = {7, -3, "fd 01"};  // indexes no list offers
    saved.rows[1] = {2, 4, Gbk::fromUtf8("数据")};
    QVERIFY(writeConfig(ut.autosavePath(), saved));
    ut.window().startUpSequence();

    // Taking expected from the window and replacing only port and rows means the comparison checks
    // just what the file brought in.
    panel::PanelConfig expected = ut.window().panelConfig();
    expected.port = saved.port;
    expected.rows = saved.rows;
    // The out-of-range 7 comes in as 4 and -3 as -1, while "fd 01" keeps its lower case, unlike
    // typed data.
    expected.rows[0] = {4, -1, "fd 01"};  // the lists' rule; the text as it was saved
    const panel::PanelConfig& shown = ut.window().panelConfig();
    QVERIFY2(shown == expected, qPrintable(differencesText(expected, shown)));
    // Table row 1 is rows[0], so its trigger-key list shows the index the file's 7 was brought to.
    QCOMPARE(ut.window().learningTable().row(1).triggerKey->currentText(), QStringLiteral("按键4"));
}

WIDGET_TEST_MAIN(PanelValueTest)
#include "tst_panel_value.moc"
