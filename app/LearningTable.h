#pragma once
// The 48 learning rows on the first page of the tab control: which key, which
// action, which data. The 144 controls are views of the panel's rows, a
// value that the window holds: every edit in a control is written into the
// value at once, and show() puts a value into the controls. Rows are
// reached by number 1..48.

#include <QString>
#include <array>
#include <string>
#include <string_view>

#include "PanelConfig.h"

class QComboBox;
class QLineEdit;
class QWidget;
class TabPagePlacement;
class UpperCaseLetters;

struct LearningRowControls {
    QComboBox* triggerKey = nullptr;  // 组合框0NN: 禁用, 按键1 .. 按键4
    QComboBox* action = nullptr;      // 组合框1NN: 关, 开, 单击, 双击, 长按
    QLineEdit* data = nullptr;        // 编辑框1NN: the custom instruction as typed
};

class LearningTable {
public:
    static constexpr int kRowCount = panel::kRowCount;
    static constexpr int kItemCount = panel::kItemCount;

    // Creates the 144 row controls as children of page, a page of the tab
    // control that placement belongs to, as views of rows, which outlives
    // them. Their lists stay empty until prepareLearningRows.
    LearningTable(QWidget* page, TabPagePlacement& placement, panel::LearningRows& rows);

    // Fills the item lists of the trigger key and action boxes; selects nothing.
    void prepareLearningRows();

    const LearningRowControls& row(int r) const;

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

    // Shows the rows (their indexes already selectable); the value then
    // holds what the controls show.
    void show(const panel::LearningRows& rows);
    // Rows are locked while a command runs, so nothing changes under it.
    void setRowsEnabled(bool enabled);

private:
    void bindRow(int r);

    std::array<LearningRowControls, kRowCount> controls_{};
    panel::LearningRows& rows_;
    UpperCaseLetters* upperCase_;
};
