/*
 * Checks each learning row against panel::WriteRules whenever its data, key or action changes, and
 * marks its data box. The tooltip always gives the byte count, with the reason before it on
 * refusal, and a refused row gets a red frame. The check reads the shared LearningRows value, not
 * the controls.
 */
#include "DataBoxCheck.h"

#include <QComboBox>
#include <QLineEdit>

#include "LearningTable.h"

namespace {

using Fault = panel::WriteRules::RowCheck::Fault;

const QString kRefusedFrame = QStringLiteral("QLineEdit { border: 1px solid #e00000; }");

}  // namespace

DataBoxCheck::DataBoxCheck(LearningTable& table, const panel::LearningRows& rows, QObject* parent)
    : QObject(parent), table_(table), rows_(rows) {
    // Connected after the table's own bindings, so the value is up to date.
    for (int r = 1; r <= panel::kRowCount; ++r) {
        const LearningRowControls& row = table_.row(r);
        const auto showRow = [this, r] { show(r); };
        connect(row.data, &QLineEdit::textChanged, this, showRow);
        connect(row.triggerKey, &QComboBox::currentIndexChanged, this, showRow);
        connect(row.action, &QComboBox::currentIndexChanged, this, showRow);
        // Each row is checked once during construction, so the frames are right before any edit.
        show(r);
    }
}

QString DataBoxCheck::toolTip(const panel::WriteRules::RowCheck& check) {
    const QString count =
        QStringLiteral("%1/%2 字节").arg(check.dataBytes).arg(panel::WriteRules::kMaxDataBytes);
    switch (check.fault) {
        case Fault::NotHex:
            return QStringLiteral("请检查输入的数据是否为十六进制（%1）").arg(count);
        case Fault::TooLong:
            return QStringLiteral("请检查数据长度（%1）").arg(count);
        case Fault::NoSelection:
            return QStringLiteral("未选择按键或动作（%1）").arg(count);
        case Fault::None:
            break;
    }
    // Fault::None gives only the count, for example "4/29 字节".
    return count;
}

void DataBoxCheck::show(int r) {
    // r counts from 1; rows_ is indexed from r - 1.
    const auto check = panel::WriteRules::check(rows_[static_cast<std::size_t>(r - 1)]);
    QLineEdit* box = table_.row(r).data;
    box->setToolTip(toolTip(check));
    const QString frame = check.fault == Fault::None ? QString() : kRefusedFrame;
    // Setting a style sheet restyles the widget, so an unchanged sheet is not set again on every
    // keystroke.
    if (box->styleSheet() != frame) box->setStyleSheet(frame);
}
