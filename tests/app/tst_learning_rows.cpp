// The 48 learning rows: their controls and places on the first tab page, the
// item lists filled at start-up, row access by number with the index rule,
// and capitals for what the user types.

#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTabWidget>

#include "LearningTable.h"
#include "TestMain.h"
#include "TestWindow.h"

// Holds the x offsets of one row's trigger-key list, action list and data edit, measured from the
// tab widget's corner. It is a metatype so a data row can carry all three offsets at once.
struct ColumnX {
    int triggerKey;
    int action;
    int data;
};
Q_DECLARE_METATYPE(ColumnX)

namespace {

// x of the three controls in columns 1, 2 and 3, from the tab control's corner.
const ColumnX kColumns[3] = {{0, 59, 102}, {363, 422, 464}, {723, 782, 824}};

// Builds object names in the window's scheme, with the number zero-padded to three digits:
// name3("组合框", 5) gives 组合框005 and name3("编辑框", 101) gives 编辑框101.
QString name3(const char* kind, int number) {
    return QString::fromUtf8(kind) + QString::asprintf("%03d", number);
}

// These are the expected items in list order. prepareLearningRows also checks that item i carries
// i as its data, so a value read from the data matches the index.
const QStringList kTriggerKeys{"禁用", "按键1", "按键2", "按键3", "按键4"};
const QStringList kActions{"关", "开", "单击", "双击", "长按"};

}  // namespace

class LearningRowsTest : public QObject {
    Q_OBJECT

private slots:
    void rowPlaces_data();
    void rowPlaces();
    void firstRowsAreNotCutByTabCaptions();
    void rowsBeforeStartUp();
    void prepareLearningRows();
    void indexRule_data();
    void indexRule();
    void typedLettersBecomeCapitals_data();
    void typedLettersBecomeCapitals();
    void typingInTheMiddleKeepsTheCursor();
    void pastedAndComposedText_data();
    void pastedAndComposedText();
    void programSetTextStaysAsGiven();
    void rowAccessMatchesControls();
    void dataIsCheckedAsTyped_data();
    void dataIsCheckedAsTyped();
};

void LearningRowsTest::rowPlaces_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<ColumnX>("x");
    QTest::addColumn<int>("y");
    // The corners of the grid, written out.
    QTest::newRow("row 1") << 1 << ColumnX{0, 59, 102} << 23;
    QTest::newRow("row 16") << 16 << ColumnX{0, 59, 102} << 398;
    QTest::newRow("row 17") << 17 << ColumnX{363, 422, 464} << 23;
    QTest::newRow("row 33") << 33 << ColumnX{723, 782, 824} << 23;
    QTest::newRow("row 48") << 48 << ColumnX{723, 782, 824} << 398;
    // Rows fill 16 to a column, so row r lies in column (r-1)/16 at y 23+25*((r-1)%16). For
    // example, row 17 is column index 1 at y 23, and row 48 is column index 2 at y 23+25*15 = 398.
    // The written-out corner rows above cross-check this formula.
    for (int r = 1; r <= 48; ++r) {
        QTest::addRow("every row: %d", r)
            << r << kColumns[(r - 1) / 16] << 23 + 25 * ((r - 1) % 16);
    }
}

void LearningRowsTest::rowPlaces() {
    QFETCH(int, row);
    QFETCH(ColumnX, x);
    QFETCH(int, y);
    WindowUnderTest ut;
    ut.show();
    auto* tabs = ut.window().control<QTabWidget>("选择夹1");

    struct Expected {
        QString name;
        QRect place;
    };
    // The trigger key uses the row number, while the action and data controls use 100 plus the
    // row. Row 5's controls are therefore 组合框005, 组合框105 and 编辑框105, sized 55, 38 and 230 pixels
    // wide, all 20 high.
    const Expected controls[] = {
        {name3("组合框", row), {x.triggerKey, y, 55, 20}},
        {name3("组合框", 100 + row), {x.action, y, 38, 20}},
        {name3("编辑框", 100 + row), {x.data, y, 230, 20}},
    };
    for (const Expected& e : controls) {
        const QList<QWidget*> found = ut.window().findChildren<QWidget*>(e.name);
        // Exactly one match is required, so a lookup by this name cannot pick up a different
        // control.
        QCOMPARE(found.size(), 1);
        QWidget* w = found.first();
        QCOMPARE(w->parentWidget(), tabs->widget(0));
        // mapTo(tabs) measures from the tab widget rather than from the page, so the expected y
        // counts everything above the page too.
        QCOMPARE(QRect(w->mapTo(tabs, QPoint(0, 0)), w->size()), e.place);
    }
}

void LearningRowsTest::firstRowsAreNotCutByTabCaptions() {
    WindowUnderTest ut;
    ut.show();
    auto* tabs = ut.window().control<QTabWidget>("选择夹1");
    tabs->setCurrentIndex(0);
    // The first control of each column, rows 1, 17 and 33, must be visible over its full 20-pixel
    // height. A row partly hidden under the tab captions would show a shorter visible region.
    for (int number : {1, 17, 33, 101, 117, 133}) {
        auto* box = ut.window().control<QComboBox>(name3("组合框", number));
        QCOMPARE(box->visibleRegion().boundingRect().height(), 20);
    }
    for (int number : {101, 117, 133}) {
        auto* edit = ut.window().control<QLineEdit>(name3("编辑框", number));
        QCOMPARE(edit->visibleRegion().boundingRect().height(), 20);
    }
}

void LearningRowsTest::rowsBeforeStartUp() {
    // Skip builds the window without its start-up step, so every list is empty, no item is
    // selected and no data text is shown.
    WindowUnderTest ut(WindowUnderTest::Start::Skip);
    LearningTable& table = ut.window().learningTable();
    for (int r = 1; r <= 48; ++r) {
        QCOMPARE(table.row(r).triggerKey->count(), 0);
        QCOMPARE(table.triggerKeyIndex(r), -1);
        QCOMPARE(table.actionIndex(r), -1);
        QCOMPARE(table.dataTextShown(r), QString());
    }
}

void LearningRowsTest::prepareLearningRows() {
    // Checked right after the step itself: the start-up's later load may select items.
    WindowUnderTest ut(WindowUnderTest::Start::Skip);
    LearningTable& table = ut.window().learningTable();
    table.prepareLearningRows();
    // Both lists of every row are filled the same way, so one loop checks names, items, item data
    // and selection for each.
    for (int r = 1; r <= LearningTable::kRowCount; ++r) {
        for (QComboBox* entry : {table.row(r).triggerKey, table.row(r).action}) {
            const bool isKey = entry == table.row(r).triggerKey;
            QCOMPARE(entry->objectName(), name3("组合框", isKey ? r : r + 100));
            QStringList items;
            for (int i = 0; i < entry->count(); ++i) {
                items << entry->itemText(i);
                QCOMPARE(entry->itemData(i).toInt(), i);
            }
            QCOMPARE(items, isKey ? kTriggerKeys : kActions);
            // Filling the lists selects nothing; every row starts with index -1 until something
            // picks an item.
            QCOMPARE(entry->currentIndex(), -1);
            // The lists are not editable, so a user can only choose one of the listed items.
            QVERIFY(!entry->isEditable());
        }
    }
}

// Values above the last index select the last item, so 5 and 7 both give 4. Any negative value
// clears the selection to -1 and shows an empty text. Both lists of a row follow the same rule.
void LearningRowsTest::indexRule_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("triggerKeyShown");
    QTest::addColumn<QString>("actionShown");
    // clang-format off
    QTest::newRow("7 selects the last item") << 5 << 7 << 4 << "按键4" << "长按";
    QTest::newRow("5 selects the last item") << 48 << 5 << 4 << "按键4" << "长按";
    QTest::newRow("4") << 1 << 4 << 4 << "按键4" << "长按";
    QTest::newRow("2") << 17 << 2 << 2 << "按键2" << "单击";
    QTest::newRow("0") << 33 << 0 << 0 << "禁用" << "关";
    QTest::newRow("-1 clears") << 16 << -1 << -1 << "" << "";
    QTest::newRow("-3 clears") << 2 << -3 << -1 << "" << "";
    // clang-format on
}

void LearningRowsTest::indexRule() {
    QFETCH(int, row);
    QFETCH(int, value);
    QFETCH(int, index);
    QFETCH(QString, triggerKeyShown);
    QFETCH(QString, actionShown);
    WindowUnderTest ut;
    LearningTable& table = ut.window().learningTable();
    // The neighbour stays inside rows 1 to 48: row 48 uses 47, and every other row uses the next
    // one.
    const int other = row == 48 ? 47 : row + 1;
    // Giving the neighbour index 3 beforehand lets the last check tell a row that was untouched
    // from one that was cleared or overwritten.
    table.setTriggerKeyIndex(other, 3);
    // Start from a selection, so that clearing has something to clear.
    table.setTriggerKeyIndex(row, 1);
    table.setActionIndex(row, 1);

    table.setTriggerKeyIndex(row, value);
    table.setActionIndex(row, value);
    QCOMPARE(table.triggerKeyIndex(row), index);
    QCOMPARE(table.actionIndex(row), index);
    QCOMPARE(table.row(row).triggerKey->currentText(), triggerKeyShown);
    QCOMPARE(table.row(row).action->currentText(), actionShown);
    // The neighbouring row is untouched.
    QCOMPARE(table.triggerKeyIndex(other), 3);
}

// Every letter is shown as a capital, including the non-hex letters g, x and z. Digits, blanks and
// signs are kept as typed.
void LearningRowsTest::typedLettersBecomeCapitals_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("hex letters") << "af" << "AF";
    QTest::newRow("with blanks and digits") << "12 ab ef" << "12 AB EF";
    QTest::newRow("letters beyond F") << "gxz" << "GXZ";
    QTest::newRow("capitals stay") << "AbC" << "ABC";
    QTest::newRow("signs stay") << "-_.,;" << "-_.,;";
    // clang-format on
}

void LearningRowsTest::typedLettersBecomeCapitals() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    WindowUnderTest ut;
    ut.show();
    QLineEdit* edit = ut.window().learningTable().row(20).data;
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
    // dataText returns the same capitals as bytes. With only ASCII typed, that equals the shown
    // text.
    QCOMPARE(ut.window().learningTable().dataText(20), shown.toStdString());
}

void LearningRowsTest::typingInTheMiddleKeepsTheCursor() {
    WindowUnderTest ut;
    ut.show();
    QLineEdit* edit = ut.window().learningTable().row(1).data;
    edit->setFocus();
    // The cursor ends at 4, just after the inserted letters, so turning letters into capitals does
    // not move the cursor to the end.
    QTest::keyClicks(edit, "1234");
    edit->setCursorPosition(2);
    QTest::keyClicks(edit, "ab");
    QCOMPARE(edit->text(), QStringLiteral("12AB34"));
    QCOMPARE(edit->cursorPosition(), 4);
    // Typing keeps the undo history: one undo takes the two letters back.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("1234"));
}

void LearningRowsTest::pastedAndComposedText_data() {
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("gbkHex");
    // clang-format off
    QTest::newRow("paste") << true << "ab cd" << "AB CD" << QByteArray("41 42 20 43 44");
    QTest::newRow("paste over lines joins them")
        << true << "0a\r\n1b\n2c" << "0A1B2C" << QByteArray("30 41 31 42 32 43");
    QTest::newRow("composed") << false << "中f" << "中F" << QByteArray("d6 d0 46");
    QTest::newRow("composed full-width letter stays")
        << false << "ａb" << "ａB" << QByteArray("a3 e1 42");
    // clang-format on
}

void LearningRowsTest::pastedAndComposedText() {
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(QByteArray, gbkHex);
    WindowUnderTest ut;
    ut.show();
    LearningTable& table = ut.window().learningTable();
    QLineEdit* edit = table.row(30).data;
    edit->setFocus();
    if (paste) {
        // This test replaces the system clipboard's text.
        QGuiApplication::clipboard()->setText(input);
        edit->paste();
    } else {
        // keyClicks cannot type non-ASCII characters, so a committed input-method event stands in
        // for composed text.
        QInputMethodEvent event;
        event.setCommitString(input);
        QCoreApplication::sendEvent(edit, &event);
    }
    QCOMPARE(edit->text(), shown);
    QCOMPARE(QByteArray::fromStdString(table.dataText(30)).toHex(' '), gbkHex);
}

void LearningRowsTest::programSetTextStaysAsGiven() {
    WindowUnderTest ut;
    ut.show();
    LearningTable& table = ut.window().learningTable();
    // "ab 中z" in GBK.
    const std::string gbk("\x61\x62\x20\xD6\xD0\x7A", 6);
    // Text set by the program is shown as given, with lowercase letters kept, and it reads back
    // byte for byte.
    table.setDataText(7, gbk);
    QCOMPARE(table.dataTextShown(7), QStringLiteral("ab 中z"));
    QCOMPARE(table.dataText(7), gbk);

    // A later edit by the user turns the whole box into capitals.
    QLineEdit* edit = table.row(7).data;
    edit->setFocus();
    // end(false) moves the cursor to the end without selecting anything, so the typed c is
    // appended instead of replacing text.
    edit->end(false);
    QTest::keyClicks(edit, "c");
    QCOMPARE(edit->text(), QStringLiteral("AB 中ZC"));

    // An empty string clears the box.
    table.setDataText(7, std::string());
    QCOMPARE(table.dataTextShown(7), QString());
}

void LearningRowsTest::rowAccessMatchesControls() {
    WindowUnderTest ut;
    MainWindow& window = ut.window();
    LearningTable& table = window.learningTable();
    for (int r = 1; r <= 48; ++r) {
        QCOMPARE(table.row(r).triggerKey, window.control<QComboBox>(name3("组合框", r)));
        QCOMPARE(table.row(r).action, window.control<QComboBox>(name3("组合框", 100 + r)));
        QCOMPARE(table.row(r).data, window.control<QLineEdit>(name3("编辑框", 100 + r)));
    }
    // Reads follow what the user picks in the controls themselves.
    window.control<QComboBox>("组合框025")->setCurrentIndex(3);
    window.control<QComboBox>("组合框125")->setCurrentIndex(2);
    // The table reads the controls' current selection rather than a stored copy, so a choice made
    // directly in a list shows up here.
    QCOMPARE(table.triggerKeyIndex(25), 3);
    QCOMPARE(table.actionIndex(25), 2);
}

void LearningRowsTest::dataIsCheckedAsTyped_data() {
    QTest::addColumn<int>("key");  // the trigger key's index; -1 for none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<bool>("refused");  // what the write would refuse has a red frame
    const QString digits58 =
        QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789");

    // The count is of bytes: two hex digits make one byte, blanks do not count, and a lone last
    // digit rounds up to a whole byte. The limit is 29 bytes, which is 58 digits, so 59 or 60
    // digits give 30 and are refused.
    QTest::newRow("nothing") << 1 << QString() << "0/29 字节" << false;
    QTest::newRow("four digits") << 1 << "FD01"
                                 << "2/29 字节" << false;
    QTest::newRow("blanks do not count") << 1 << "12 34 56 78"
                                         << "4/29 字节" << false;
    QTest::newRow("a lone last digit is a byte") << 1 << "ABC"
                                                 << "2/29 字节" << false;
    QTest::newRow("58 digits") << 1 << digits58 << "29/29 字节" << false;
    QTest::newRow("60 digits") << 1 << digits58 + "AB"
                               << "请检查数据长度（30/29 字节）" << true;
    QTest::newRow("59 digits") << 1 << digits58 + "A"
                               << "请检查数据长度（30/29 字节）" << true;
    QTest::newRow("not hex") << 1 << "0G"
                             << "请检查输入的数据是否为十六进制（1/29 字节）" << true;
    QTest::newRow("Chinese") << 1 << "开灯"
                             << "请检查输入的数据是否为十六进制（2/29 字节）" << true;
    // Index 0 (禁用) still gets the hex check. With no trigger key at all (-1), any data makes the
    // row refused.
    QTest::newRow("禁用 row is checked too")
        << 0 << "0G"
        << "请检查输入的数据是否为十六进制（1/29 字节）" << true;
    QTest::newRow("no trigger key, data to send") << -1 << "12"
                                                  << "未选择按键或动作（1/29 字节）" << true;
}

void LearningRowsTest::dataIsCheckedAsTyped() {
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QString, toolTip);
    QFETCH(bool, refused);
    WindowUnderTest ut;
    ut.show();
    LearningTable& rows = ut.window().learningTable();
    // The row needs a trigger key and an action, so that only the data decides its tooltip.
    // Passing -1 clears the trigger key.
    rows.setTriggerKeyIndex(7, key);
    rows.setActionIndex(7, 1);
    QLineEdit* edit = rows.row(7).data;
    edit->setFocus();
    // Chinese comes from an input method, the rest from the keyboard.
    bool ascii = true;
    // The text counts as ASCII only if every character is below 0x80. Anything else goes in as one
    // input-method commit.
    for (const QChar c : typed) ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(edit, typed);
    } else {
        QInputMethodEvent event;
        event.setCommitString(typed);
        QCoreApplication::sendEvent(edit, &event);
    }
    QCOMPARE(edit->text(), typed);
    QCOMPARE(edit->toolTip(), toolTip);
    // The frame's left edge, halfway down.
    const QImage shown = edit->grab().toImage();
    const QColor edge = shown.pixelColor(0, shown.height() / 2);
    QCOMPARE(edge.red() > 200 && edge.green() < 60 && edge.blue() < 60, refused);
    // The row beside it is untouched.
    QCOMPARE(rows.row(8).data->toolTip(), QStringLiteral("0/29 字节"));
}

WIDGET_TEST_MAIN(LearningRowsTest)
#include "tst_learning_rows.moc"
