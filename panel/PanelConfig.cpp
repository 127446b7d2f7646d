/*
 * Gives equality for a panel's plain values, field by field through std::tie. It also clamps any
 * stored index into one that a five-item list can hold.
 */
#include "PanelConfig.h"

#include <algorithm>
#include <tuple>

namespace panel {

bool operator==(const LearningRow& a, const LearningRow& b) {
    return std::tie(a.keyIndex, a.actionIndex, a.data) ==
           std::tie(b.keyIndex, b.actionIndex, b.data);
}

bool operator!=(const LearningRow& a, const LearningRow& b) { return !(a == b); }

bool operator==(const PortTexts& a, const PortTexts& b) {
    return std::tie(a.portNumber, a.baudRate) == std::tie(b.portNumber, b.baudRate);
}

bool operator!=(const PortTexts& a, const PortTexts& b) { return !(a == b); }

bool operator==(const PanelSettings& a, const PanelSettings& b) {
    return std::tie(a.address, a.keyMode, a.baudRate, a.keyCount, a.dataInterval, a.doubleClick) ==
           std::tie(b.address, b.keyMode, b.baudRate, b.keyCount, b.dataInterval, b.doubleClick);
}

bool operator!=(const PanelSettings& a, const PanelSettings& b) { return !(a == b); }

bool operator==(const PanelConfig& a, const PanelConfig& b) {
    // rows is a std::array, whose == compares all 48 rows with LearningRow's operator.
    return a.rows == b.rows && a.port == b.port && a.settings == b.settings;
}

bool operator!=(const PanelConfig& a, const PanelConfig& b) { return !(a == b); }

// For example, -3 gives -1, 2 stays 2, and 7 gives 4, the last item.
int selectableIndex(int index) {
    return index < 0 ? kNoSelection : std::min(index, kItemCount - 1);
}

// Takes the rows by value and returns the changed copy; the data texts are not touched.
LearningRows selectableRows(LearningRows rows) {
    for (LearningRow& row : rows) {
        row.keyIndex = selectableIndex(row.keyIndex);
        row.actionIndex = selectableIndex(row.actionIndex);
    }
    return rows;
}

}  // namespace panel
