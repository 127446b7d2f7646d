#pragma once
// Each learning row's data box says, as it is typed, whether the write would
// take the row: a red frame and the reason when it would not, and in its
// tooltip how many bytes the data gives of the 29 an entry carries. The rule
// is the write's own (panel::WriteRules), read from the rows' value.

#include <QObject>
#include <QString>

#include "PanelConfig.h"
#include "WriteRules.h"

class LearningTable;

class DataBoxCheck : public QObject {
public:
    // rows is the value that table's controls edit; both outlive this.
    DataBoxCheck(LearningTable& table, const panel::LearningRows& rows, QObject* parent = nullptr);

    // "4/29 字节", or the reason before the count.
    static QString toolTip(const panel::WriteRules::RowCheck& check);

private:
    void show(int r);

    LearningTable& table_;
    const panel::LearningRows& rows_;
};
