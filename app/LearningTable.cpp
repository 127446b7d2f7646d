/*
 * Creates the 48 learning rows, each a trigger-key box, an action box and a data line edit, laid
 * out in three columns of 16. Every control's change signal writes straight into the matching
 * entry of the window's panel::LearningRows value. prepareLearningRows must run before indexes can
 * be selected, because the boxes start with no items. show() copies a value into the controls and
 * then reads the controls back into the value. setDataText lifts the upper-case validator while
 * the program sets text.
 */
#include "LearningTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

#include "GbkCodec.h"
#include "TabPagePlacement.h"
#include "UpperCaseLetters.h"

namespace {

constexpr int kRowsPerColumn = 16;
constexpr int kFirstRowTop = 23;
constexpr int kRowPitch = 25;
constexpr int kRowHeight = 20;
constexpr int kTriggerKeyWidth = 55;
constexpr int kActionWidth = 38;
constexpr int kDataWidth = 230;

// x of the trigger key, action and data box in each of the three columns; the
// data box stands one pixel further left in columns 2 and 3.
struct ColumnPlaces {
    int triggerKey;
    int action;
    int data;
};
// x positions for columns 1, 2 and 3; rows 1–16 use the first entry, 17–32 the second and 33–48
// the third.
constexpr std::array<ColumnPlaces, 3> kColumns{{{0, 59, 102}, {363, 422, 464}, {723, 782, 824}}};

const char* const kTriggerKeyItems[LearningTable::kItemCount] = {"禁用", "按键1", "按键2", "按键3",
                                                                 "按键4"};
const char* const kActionItems[LearningTable::kItemCount] = {"关", "开", "单击", "双击", "长按"};

// 组合框001, 组合框148, 编辑框101: the kind's name and three digits.
QString controlName(const char* kind, int number) {
    // The number is zero-padded to three digits: ("组合框", 5) gives 组合框005, and ("编辑框", 148) gives
    // 编辑框148.
    return QString::fromUtf8(kind) + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

void fillItems(QComboBox* box, const char* const (&items)[LearningTable::kItemCount]) {
    // Each item carries its own position as its data, so item i has data i.
    for (int i = 0; i < LearningTable::kItemCount; ++i)
        box->addItem(QString::fromUtf8(items[i]), i);
}

void selectClamped(QComboBox* box, int index) {
    // Example with 5 items: 7 selects index 4, 2 selects 2, and -3 becomes -1, which clears the
    // selection.
    box->setCurrentIndex(index < 0 ? -1 : std::min(index, box->count() - 1));
}

}  // namespace

LearningTable::LearningTable(QWidget* page, TabPagePlacement& placement, panel::LearningRows& rows)
    : rows_(rows), upperCase_(new UpperCaseLetters(page)) {
    for (int r = 1; r <= kRowCount; ++r) {
        // Example: row 17 gives (16)/16 = column index 1 and top 23 + 25·0 = 23. Row 48 gives
        // column index 2 and top 23 + 25·15 = 398.
        const ColumnPlaces& column = kColumns[static_cast<std::size_t>((r - 1) / kRowsPerColumn)];
        const int top = kFirstRowTop + kRowPitch * ((r - 1) % kRowsPerColumn);
        LearningRowControls& row = controls_[static_cast<std::size_t>(r - 1)];

        row.triggerKey = new QComboBox(page);
        row.triggerKey->setObjectName(controlName("组合框", r));
        placement.place(row.triggerKey,
                        QRect(column.triggerKey, top, kTriggerKeyWidth, kRowHeight));

        row.action = new QComboBox(page);
        // Trigger-key boxes are numbered r (001..048), action boxes 100 + r (101..148), and data
        // boxes 编辑框 100 + r.
        row.action->setObjectName(controlName("组合框", 100 + r));
        placement.place(row.action, QRect(column.action, top, kActionWidth, kRowHeight));

        row.data = new QLineEdit(page);
        row.data->setObjectName(controlName("编辑框", 100 + r));
        // A single UpperCaseLetters object, a child of page, serves as both validator and event
        // filter for all 48 data boxes.
        row.data->setValidator(upperCase_);
        row.data->installEventFilter(upperCase_);
        placement.place(row.data, QRect(column.data, top, kDataWidth, kRowHeight));
        // Called only after all three controls of row r exist, because bindRow reaches them
        // through row(r).
        bindRow(r);
    }
}

void LearningTable::bindRow(int r) {
    const LearningRowControls& controls = row(r);
    panel::LearningRow& value = rows_[static_cast<std::size_t>(r - 1)];
    // Each lambda holds a reference into rows_ and has no context object, so the connection lasts
    // as long as the control. That is why rows_ must outlive the controls.
    QObject::connect(controls.triggerKey, &QComboBox::currentIndexChanged,
                     [&value](int index) { value.keyIndex = index; });
    QObject::connect(controls.action, &QComboBox::currentIndexChanged,
                     [&value](int index) { value.actionIndex = index; });
    QObject::connect(controls.data, &QLineEdit::textChanged,
                     [&value](const QString& text) { value.data = Gbk::fromQString(text); });
}

void LearningTable::prepareLearningRows() {
    // Adding the first item fires currentIndexChanged, which writes index 0 into the value. The
    // reset to -1 below fires the signal again, so the value's indexes also end at -1.
    for (int r = 1; r <= kRowCount; ++r) fillItems(row(r).triggerKey, kTriggerKeyItems);
    for (int r = 1; r <= kRowCount; ++r) fillItems(row(r).action, kActionItems);
    // Adding the first item selects it; the rows stay unselected until a
    // configuration file is loaded.
    for (int r = 1; r <= kRowCount; ++r) {
        row(r).triggerKey->setCurrentIndex(-1);
        row(r).action->setCurrentIndex(-1);
    }
}

const LearningRowControls& LearningTable::row(int r) const {
    // A row number outside 1..48 is a fault in the caller, not in the data.
    if (r < 1 || r > kRowCount) qFatal("learning row %d does not exist", r);
    // Reached only for a row number in 1..48, because qFatal ends the program for any other.
    return controls_[static_cast<std::size_t>(r - 1)];
}

int LearningTable::triggerKeyIndex(int r) const { return row(r).triggerKey->currentIndex(); }

void LearningTable::setTriggerKeyIndex(int r, int index) {
    selectClamped(row(r).triggerKey, index);
}

int LearningTable::actionIndex(int r) const { return row(r).action->currentIndex(); }

void LearningTable::setActionIndex(int r, int index) { selectClamped(row(r).action, index); }

std::string LearningTable::dataText(int r) const { return Gbk::fromQString(row(r).data->text()); }

QString LearningTable::dataTextShown(int r) const { return row(r).data->text(); }

void LearningTable::setDataText(int r, std::string_view gbk) {
    // A line edit runs its validator on setText too, so it steps aside here.
    QLineEdit* box = row(r).data;
    // Without the validator, setText keeps the given text unchanged, including lower-case letters
    // the user could not type.
    box->setValidator(nullptr);
    box->setText(Gbk::toQString(gbk));
    box->setValidator(upperCase_);
}

void LearningTable::show(const panel::LearningRows& rows) {
    // A copy: the controls write into the value while they take it.
    const panel::LearningRows shown = rows;
    // Data is set first, then the two indexes. The value is then rebuilt from the controls, so it
    // holds the clamped index and the re-encoded text even where no signal fired; a stored key
    // index of 9, for example, is held as 4.
    for (int r = 1; r <= kRowCount; ++r) {
        const panel::LearningRow& values = shown[static_cast<std::size_t>(r - 1)];
        setDataText(r, values.data);
        setTriggerKeyIndex(r, values.keyIndex);
        setActionIndex(r, values.actionIndex);
        // A text the box already showed sends no change.
        rows_[static_cast<std::size_t>(r - 1)] = {triggerKeyIndex(r), actionIndex(r), dataText(r)};
    }
}

void LearningTable::setRowsEnabled(bool enabled) {
    // All 144 controls are switched together.
    for (const LearningRowControls& r : controls_) {
        r.triggerKey->setEnabled(enabled);
        r.action->setEnabled(enabled);
        r.data->setEnabled(enabled);
    }
}
