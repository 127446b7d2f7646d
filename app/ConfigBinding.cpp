/*
 * Copies between the window's controls and ConfigValues. collect reads the port and baud boxes and
 * every learning row; apply writes them back. makeConfigSteps wraps both in callbacks bound to the
 * same controls and hands them, with the title and the path in use, to a ConfigSteps.
 */
#include "ConfigBinding.h"

#include <QLineEdit>

#include "ConfigSteps.h"
#include "GbkCodec.h"
#include "LearningTable.h"
#include "ProgramValues.h"

// If the file's row count and the table's drift apart, the build stops instead of indexing past
// one of the arrays.
static_assert(kConfigRowCount == LearningTable::kRowCount, "the file holds every learning row");

namespace ConfigBinding {

ConfigValues collect(const LearningTable& rows, const QLineEdit& portBox,
                     const QLineEdit& baudBox) {
    ConfigValues values;
    // The boxes' texts are stored as GBK bytes.
    values.portText = Gbk::fromQString(portBox.text());
    values.baudText = Gbk::fromQString(baudBox.text());
    // Table rows are numbered from 1; values.rows is indexed from 0, hence r - 1.
    for (int r = 1; r <= kConfigRowCount; ++r) {
        ConfigValues::Row& row = values.rows[static_cast<std::size_t>(r - 1)];
        row.data = rows.dataText(r);
        row.keyIndex = rows.triggerKeyIndex(r);
        row.actionIndex = rows.actionIndex(r);
    }
    return values;
}

void apply(const ConfigValues& values, LearningTable& rows, QLineEdit& portBox,
           QLineEdit& baudBox) {
    portBox.setText(Gbk::toQString(values.portText));
    baudBox.setText(Gbk::toQString(values.baudText));
    for (int r = 1; r <= kConfigRowCount; ++r) {
        const ConfigValues::Row& row = values.rows[static_cast<std::size_t>(r - 1)];
        rows.setDataText(r, row.data);
        rows.setTriggerKeyIndex(r, row.keyIndex);
        rows.setActionIndex(r, row.actionIndex);
    }
}

std::unique_ptr<ConfigSteps> makeConfigSteps(ProgramValues& values, QWidget& window,
                                             LearningTable& rows, QLineEdit& portBox,
                                             QLineEdit& baudBox) {
    // The callbacks hold the controls by reference, so the controls must outlive the returned
    // ConfigSteps.
    return std::make_unique<ConfigSteps>(
        values.baseTitle, values.currentConfigPath, window,
        [&rows, &portBox, &baudBox] { return collect(rows, portBox, baudBox); },
        [&rows, &portBox, &baudBox](const ConfigValues& loaded) {
            apply(loaded, rows, portBox, baudBox);
        });
}

}  // namespace ConfigBinding
