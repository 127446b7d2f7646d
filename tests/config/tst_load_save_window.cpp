// The window and its configuration file: what a save writes from the
// controls, what a load does to them (texts as they are, the integer and
// selection rules for the combo boxes, the reset by a file without keys), and
// the autosave file written at exit and loaded at the next start.

#include <QDir>
#include <QRegularExpression>

#include "BoxAnswers.h"
#include "ConfigSteps.h"
#include "ConfigWindowSupport.h"
#include "DataFolder.h"
#include "TestMain.h"
#include "TestWindow.h"

using namespace cfgtest;

namespace {

// 48 different rows: every index from -1 to 4 in both boxes, data texts that
// the panel would refuse (lower case, blanks inside, too long, Chinese), and
// an empty one.
WindowState sampleState() {
    // Row r gets key index r % 6 - 1 and action index (r + 2) % 6 - 1. For example, row 4 gives 3
    // and -1, row 6 gives -1 and 1, and row 48 gives -1 and 1. Its data "FD%1" uses two hex
    // digits, so row 48 is FD30 and row 6 is FD06.
    WindowState s;
    s.port = QStringLiteral("COM7");
    s.baud = QStringLiteral("9600");
    for (int r = 1; r <= 48; ++r) {
        s.rows[r - 1] = {r % 6 - 1, (r + 2) % 6 - 1,
                         QStringLiteral("FD%1").arg(r, 2, 16, QChar('0'))};
    }
    // Rows 1 to 5 get the unusual data texts instead of the FD pattern.
    s.rows[0].data = QString();
    s.rows[1].data = QStringLiteral("abc xyz");
    s.rows[2].data = QString(60, QChar('7'));
    s.rows[3].data = QStringLiteral("测试数据");
    s.rows[4].data = QStringLiteral("zz;=[x]");
    return s;
}

}  // namespace

class LoadSaveWindowTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartWithoutAutosave();
    void exitSavesAndNextStartRestoresAllRows();
    void savedLinesNameTheirRows_data();
    void savedLinesNameTheirRows();
    void indexRules_data();
    void indexRules();
    void valuesLoseSurroundingBlanks();
    void fileWithoutKeysResetsTheWindow();
    void invalidGbkIsShownNotFatal();
    void otherSectionsSurviveTheAutosave();
    void unwritableAutosaveAsksBeforeTheSettingsGo();
    void autosaveAtTheRootOfTheFileSystem();
};

void LoadSaveWindowTest::firstStartWithoutAutosave() {
    WindowUnderTest ut;
    MainWindow& window = ut.window();
    const QString autosave = ut.autosavePath();

    // Without an autosave file the window starts as reset, yet still takes the autosave path as
    // the file in use and puts it in the title.
    QVERIFY(sameState(stateOf(window), resetState()));
    QCOMPARE(window.learningTable().row(1).triggerKey->currentText(), QStringLiteral("禁用"));
    QCOMPARE(window.learningTable().row(48).action->currentText(), QStringLiteral("关"));
    QCOMPARE(ut.values().currentConfigPath, autosave);
    QCOMPARE(window.windowTitle(), kBase + autosave);
    QVERIFY2(!QFile::exists(autosave), "loading must not create the file");

    QVERIFY(window.close());
    // A full save writes empty serial values and then all 48 data keys, all 48 key-box keys and
    // all 48 action-box keys, each group in row order and with indexes 0.
    std::string expected =
        kSerialHeader + kPortKey + "=\r\n" + kBaudKey + "=\r\n" + kLearningHeader;
    for (int r = 1; r <= 48; ++r) expected += kDataKey + twoDigits(r) + "=\r\n";
    for (int r = 1; r <= 48; ++r) expected += kKeyBoxKey + twoDigits(r) + "=0\r\n";
    for (int r = 1; r <= 48; ++r) expected += kActionBoxKey + twoDigits(r) + "=0\r\n";
    QCOMPARE(readBytes(autosave), expected);
}

void LoadSaveWindowTest::exitSavesAndNextStartRestoresAllRows() {
    WindowUnderTest ut;
    const WindowState sample = sampleState();
    setState(ut.window(), sample);
    QVERIFY(ut.window().close());

    ProgramValues values;
    // A second window with its own ProgramValues reads what the first one wrote at exit.
    MainWindow next(values);
    next.startUpSequence();
    QVERIFY(sameState(stateOf(next), sample));
    // Row 5 has key index 4, the last item, and row 6 has -1, so its box shows no selection.
    QCOMPARE(next.learningTable().row(5).triggerKey->currentText(), QStringLiteral("按键4"));
    QCOMPARE(next.learningTable().row(6).triggerKey->currentIndex(), -1);
    QCOMPARE(next.windowTitle(), kBase + ut.autosavePath());
    QCOMPARE(values.currentConfigPath, ut.autosavePath());
}

void LoadSaveWindowTest::savedLinesNameTheirRows_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("keyIndex");
    QTest::addColumn<QByteArray>("actionIndex");
    // Row r: data box 编辑框1rr, trigger key 组合框0rr, action 组合框1rr.
    QTest::newRow("row 1") << 1 << QByteArray("") << QByteArray("0") << QByteArray("2");
    // Row 4's Chinese text must appear in the file exactly as these bytes.
    QTest::newRow("row 4, Chinese data") << 4 << QByteArray("\xB2\xE2\xCA\xD4\xCA\xFD\xBE\xDD")
                                         << QByteArray("3") << QByteArray("-1");
    QTest::newRow("row 6, no trigger key")
        << 6 << QByteArray("FD06") << QByteArray("-1") << QByteArray("1");
    QTest::newRow("row 48") << 48 << QByteArray("FD30") << QByteArray("-1") << QByteArray("1");
}

void LoadSaveWindowTest::savedLinesNameTheirRows() {
    QFETCH(int, row);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, keyIndex);
    QFETCH(QByteArray, actionIndex);
    WindowUnderTest ut;
    setState(ut.window(), sampleState());
    QVERIFY(ut.window().close());

    const std::string file = readBytes(ut.autosavePath());
    const std::string n = twoDigits(row);
    // Each line must appear whole, CRLF included. On failure the hex dump shows the bytes looked
    // for.
    for (const std::string& line : {kDataKey + n + "=" + data.toStdString() + "\r\n",
                                    kKeyBoxKey + n + "=" + keyIndex.toStdString() + "\r\n",
                                    kActionBoxKey + n + "=" + actionIndex.toStdString() + "\r\n"}) {
        QVERIFY2(file.find(line) != std::string::npos,
                 qPrintable(QString::fromLatin1(QByteArray::fromStdString(line).toHex(' '))));
    }
    // Port and baud are written next to each other, in that order.
    QVERIFY(file.find(kPortKey + "=COM7\r\n" + kBaudKey + "=9600\r\n") != std::string::npos);
}

// Both boxes hold items 0 to 4. A value above 4 becomes 4, any negative value becomes -1, and text
// without leading digits becomes 0. Leading digits, a plus sign and full-width forms are read as a
// number.
void LoadSaveWindowTest::indexRules_data() {
    QTest::addColumn<bool>("actionBox");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");

    auto key = [](const char* name, const char* value, int index, const char* shown) {
        QTest::newRow(name) << false << QByteArray(value) << index << QString::fromUtf8(shown);
    };
    key("2", "2", 2, "按键2");
    key("4, the last item", "4", 4, "按键4");
    key("5, one above the last", "5", 4, "按键4");
    key("7", "7", 4, "按键4");
    key("0", "0", 0, "禁用");
    key("-1", "-1", -1, "");
    key("-3", "-3", -1, "");
    // An empty value is treated like a missing key, which gives index 0.
    key("empty", "", 0, "禁用");
    key("letters", "abc", 0, "禁用");
    key("digits then letters", "3abc", 3, "按键3");
    key("plus sign", "+1", 1, "按键1");
    key("full-width digit", "\xA3\xB1", 1, "按键1");                // １
    key("full-width plus", "\xA3\xAB\xA3\xB2", 2, "按键2");         // ＋２
    key("full-width minus", "\xA3\xAD\xA3\xB2", -1, "");            // －２
    key("full-width space first", "\xA1\xA1\xA3\xB3", 3, "按键3");  // 　３
    // Both values overflow int. They still clamp by sign, to 4 and -1.
    key("beyond int", "99999999999", 4, "按键4");
    key("below int", "-99999999999", -1, "");

    auto action = [](const char* name, const char* value, int index, const char* shown) {
        QTest::newRow(name) << true << QByteArray(value) << index << QString::fromUtf8(shown);
    };
    // The action box follows the same rules, so 9 becomes the last item, 4.
    action("action 9", "9", 4, "长按");
    action("action 3", "3", 3, "双击");
    action("action -1", "-1", -1, "");
    action("action letters", "x", 0, "关");
}

void LoadSaveWindowTest::indexRules() {
    QFETCH(bool, actionBox);
    QFETCH(QByteArray, value);
    QFETCH(int, index);
    QFETCH(QString, shown);
    // 按键框05 or 按键状态框12, alone in the file.
    const int row = actionBox ? 12 : 5;
    const std::string line =
        (actionBox ? kActionBoxKey + "12=" : kKeyBoxKey + "05=") + value.toStdString() + "\r\n";

    // The file is written before start-up, so the only key in it is the one under test.
    WindowUnderTest ut(WindowUnderTest::Start::Skip);
    QVERIFY(writeBytes(ut.autosavePath(), kLearningHeader + line));
    ut.window().startUpSequence();

    const LearningRowControls& learning = ut.window().learningTable().row(row);
    QComboBox* box = actionBox ? learning.action : learning.triggerKey;
    QCOMPARE(box->currentIndex(), index);
    QCOMPARE(box->currentText(), shown);
    // The other box of that row and the other rows read as missing keys.
    QCOMPARE((actionBox ? learning.triggerKey : learning.action)->currentIndex(), 0);
    QCOMPARE(ut.window().learningTable().row(row + 1).triggerKey->currentIndex(), 0);
}

void LoadSaveWindowTest::valuesLoseSurroundingBlanks() {
    WindowUnderTest ut(WindowUnderTest::Start::Skip);
    // Spaces and tabs are stripped at both ends, while the blank inside "FD 01" stays.
    QVERIFY(writeBytes(ut.autosavePath(), kSerialHeader + kPortKey + "=  3 \r\n" + kBaudKey +
                                              "=\t19200\t\r\n" + kLearningHeader + kDataKey +
                                              "07=  FD 01  \r\n" + kKeyBoxKey + "07= 2 \r\n"));
    ut.window().startUpSequence();
    MainWindow& window = ut.window();
    QCOMPARE(portBox(window)->text(), QStringLiteral("3"));
    QCOMPARE(baudBox(window)->text(), QStringLiteral("19200"));
    QCOMPARE(window.learningTable().dataTextShown(7), QStringLiteral("FD 01"));
    QCOMPARE(window.learningTable().triggerKeyIndex(7), 2);
}

void LoadSaveWindowTest::fileWithoutKeysResetsTheWindow() {
    WindowUnderTest ut(WindowUnderTest::Start::Skip);
    QVERIFY(writeBytes(ut.autosavePath(), "not a configuration\r\n[other]\r\nx=1\r\n"));
    MainWindow& window = ut.window();
    // Before start-up the window holds its constructed port 1 and baud 9600, and row 9 holds an
    // edit. A file with no known keys replaces all of that with the reset state.
    window.learningTable().setDataText(9, "FD09");
    QCOMPARE(portBox(window)->text(), QStringLiteral("1"));
    QCOMPARE(baudBox(window)->text(), QStringLiteral("9600"));

    window.startUpSequence();
    QVERIFY(sameState(stateOf(window), resetState()));
}

void LoadSaveWindowTest::invalidGbkIsShownNotFatal() {
    WindowUnderTest ut(WindowUnderTest::Start::Skip);
    // A lone lead byte at the end of a value, and bytes that GBK never uses.
    QVERIFY(writeBytes(ut.autosavePath(), kSerialHeader + kPortKey + "=\xFF\xFF\r\n" +
                                              kLearningHeader + kDataKey + "01=AB\x81\r\n" +
                                              kDataKey + "02=FD02\r\n" + kKeyBoxKey + "02=1\r\n"));
    ut.window().startUpSequence();
    MainWindow& window = ut.window();
    // The lone trailing lead byte shows as U+FFFD, and reading goes on to row 2's keys.
    QCOMPARE(window.learningTable().dataTextShown(1), QStringLiteral("AB\uFFFD"));
    QVERIFY(!portBox(window)->text().isEmpty());
    QCOMPARE(window.learningTable().dataTextShown(2), QStringLiteral("FD02"));
    QCOMPARE(window.learningTable().triggerKeyIndex(2), 1);
}

void LoadSaveWindowTest::otherSectionsSurviveTheAutosave() {
    WindowUnderTest ut(WindowUnderTest::Start::Skip);
    const QString autosave = ut.autosavePath();
    // An unknown section placed first must survive the autosave byte for byte.
    const std::string foreign = "[\xC6\xE4\xCB\xFB]\r\nnote=kept\r\n";  // [其他]
    QVERIFY(
        writeBytes(autosave, foreign + kLearningHeader + "extra=1\r\n" + kDataKey + "03=FD\r\n"));
    ut.window().startUpSequence();
    QCOMPARE(ut.window().learningTable().dataTextShown(3), QStringLiteral("FD"));
    ut.window().learningTable().setDataText(3, "FD03");
    QVERIFY(ut.window().close());

    const std::string file = readBytes(autosave);
    QCOMPARE(file.substr(0, foreign.size()), foreign);
    // The unknown key stays where it was in the learning section, ahead of the rewritten data key,
    // and keys the file lacked, such as row 48's key box, are added.
    QVERIFY(file.find(kLearningHeader + "extra=1\r\n" + kDataKey + "03=FD03\r\n") !=
            std::string::npos);
    QVERIFY(file.find(kKeyBoxKey + "48=0\r\n") != std::string::npos);
}

void LoadSaveWindowTest::unwritableAutosaveAsksBeforeTheSettingsGo() {
    WindowUnderTest ut(WindowUnderTest::Start::Run, QStringLiteral("program"));
    // Deleting the folder after start-up means the save at exit cannot be written.
    QVERIFY(QDir(ut.folder()).removeRecursively());
    ut.show();

    // Declares the warning that the failed save prints, so it is expected rather than reported.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("could not be saved into .*配置\\.vek")));
    BoxAnswers answers({Answer::Cancel});
    bool closed = false;
    QVERIFY(answers.run([&] { closed = ut.window().close(); }));
    QVERIFY(closed);
    // Cancel discards this session's settings. The close still goes through, and neither the file
    // nor its folder is created again.
    QCOMPARE(answers.seen().at(0).text,
             QStringLiteral("无法自动保存设置：%1（写入失败）。\n"
                            "点“确定”另存为其他文件，点“取消”放弃本次的设置。")
                 .arg(ut.autosavePath()));
    QVERIFY(!QFile::exists(ut.autosavePath()));
    QVERIFY(!QDir(ut.folder()).exists());
}

void LoadSaveWindowTest::autosaveAtTheRootOfTheFileSystem() {
    // Clears the folder override when the test returns, including an early return from a failed
    // QCOMPARE.
    struct RestoreFolder {
        ~RestoreFolder() { DataFolder::setProgramFolderOverride(QString()); }
    } restore;
    DataFolder::setProgramFolderOverride(QStringLiteral("/"));
    // Started but never closed: nothing is saved into "/".
    ProgramValues values;
    MainWindow window(values);
    window.startUpSequence();
    // Joining the root folder and the file name gives a single slash.
    QCOMPARE(values.currentConfigPath, QStringLiteral("/配置.vek"));
    QCOMPARE(window.windowTitle(), kBase + QStringLiteral("/配置.vek"));
}

WIDGET_TEST_MAIN(LoadSaveWindowTest)
#include "tst_load_save_window.moc"
