#pragma once
// The 48 learning rows on the first page of the tab control: which key, which
// action, which data. The rows' controls are the only store of the table;
// everything that needs a row reaches its controls here, by row number 1..48.

#include <QString>
#include <array>
#include <string>
#include <string_view>

#include "LearningSnapshot.h"

class QComboBox;
class QLineEdit;
class QWidget;
class TabPagePlacement;
class UpperCaseLetters;

struct LearningRow {
    QComboBox* triggerKey = nullptr;  // 组合框0NN: 禁用, 按键1 .. 按键4
    QComboBox* action = nullptr;      // 组合框1NN: 关, 开, 单击, 双击, 长按
    QLineEdit* data = nullptr;        // 编辑框1NN: the custom instruction as typed
};

class LearningTable {
public:
    static constexpr int kRowCount = 48;
    static constexpr int kItemCount = 5;

    // Creates the 144 row controls as children of page, a page of the tab
    // control that placement belongs to. Their lists stay empty until
    // prepareLearningRows.
    LearningTable(QWidget* page, TabPagePlacement& placement);

    // Fills the item lists of the trigger key and action boxes; selects nothing.
    void prepareLearningRows();

    const LearningRow& row(int r) const;

    // Indexes read -1 when nothing is selected. Setting one above the last
    // item selects the last item; -1 or lower clears the selection.
    int triggerKeyIndex(int r) const;
    void setTriggerKeyIndex(int r, int index);
    int actionIndex(int r) const;
    void setActionIndex(int r, int index);

    // The data box's text as GBK bytes, and as the box shows it.
    std::string dataText(int r) const;
    QString dataTextShown(int r) const;
    // Text set by the program is shown exactly as given; only what the user
    // types is turned into capitals.
    void setDataText(int r, std::string_view gbk);

    // Every row's values at this moment.
    LearningSnapshot snapshot() const;
    // Rows are locked while a command runs, so nothing changes under it.
    void setRowsEnabled(bool enabled);

private:
    std::array<LearningRow, kRowCount> rows_{};
    UpperCaseLetters* upperCase_;
};
