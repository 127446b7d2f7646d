/*
 * Lists where two panel configurations differ. differences walks the port texts, then each of the
 * 48 rows, then the six settings. It turns each side into text and keeps only the pairs whose
 * texts differ, and describe makes one entry into a readable line. Because texts are compared
 * rather than values, two values that print alike count as equal, such as two negative indexes.
 */
#include "ConfigDifference.h"

#include <cstdio>
#include <optional>
#include <tuple>

namespace panel {

namespace {

using Field = Difference::Field;

std::string decimal(int value) { return std::to_string(value); }

// Uppercase hex with a leading zero: 1 gives "01" and 254 gives "FE". A larger value prints more
// digits, and the 16-byte buffer holds the eight digits of any unsigned value.
std::string hexByte(int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(value));
    return digits;
}

// Any negative index, not only -1, prints as empty, so describe shows it as "-".
std::string indexText(int index) { return index < 0 ? std::string() : decimal(index); }

// Records nothing when the texts match; row is 0 for the port texts.
void compare(std::vector<Difference>& out, Field field, int row, std::string first,
             std::string second) {
    if (first != second) out.push_back({field, row, std::move(first), std::move(second)});
}

// A setting planned on one side only still differs, with its unplanned side as empty text. Two
// unplanned settings are equal and skipped.
void compareSetting(std::vector<Difference>& out, Field field, const std::optional<int>& first,
                    const std::optional<int>& second, std::string (*text)(int)) {
    if (first == second) return;
    out.push_back(
        {field, 0, first ? text(*first) : std::string(), second ? text(*second) : std::string()});
}

const char* fieldName(Field field) {
    switch (field) {
        case Field::PortNumber:
            return "port number";
        case Field::BaudRateText:
            return "baud rate text";
        case Field::TriggerKey:
            return "trigger key";
        case Field::Action:
            return "action";
        case Field::Data:
            return "data";
        case Field::Address:
            return "address";
        case Field::KeyMode:
            return "key mode";
        case Field::BaudRate:
            return "baud rate";
        case Field::KeyCount:
            return "key count";
        case Field::DataInterval:
            return "multi-data interval";
        case Field::DoubleClick:
            return "double-click constant";
    }
    // Reached only for a value outside the enum's named members.
    return "";
}

}  // namespace

bool operator==(const Difference& a, const Difference& b) {
    return std::tie(a.field, a.row, a.first, a.second) ==
           std::tie(b.field, b.row, b.first, b.second);
}

std::vector<Difference> differences(const PanelConfig& first, const PanelConfig& second) {
    std::vector<Difference> out;
    compare(out, Field::PortNumber, 0, first.port.portNumber, second.port.portNumber);
    compare(out, Field::BaudRateText, 0, first.port.baudRate, second.port.baudRate);
    // Rows are numbered 1..48 in the output, while the array is indexed from 0.
    for (int r = 1; r <= kRowCount; ++r) {
        const LearningRow& a = first.rows[static_cast<std::size_t>(r - 1)];
        const LearningRow& b = second.rows[static_cast<std::size_t>(r - 1)];
        compare(out, Field::TriggerKey, r, indexText(a.keyIndex), indexText(b.keyIndex));
        compare(out, Field::Action, r, indexText(a.actionIndex), indexText(b.actionIndex));
        compare(out, Field::Data, r, a.data, b.data);
    }
    const PanelSettings& a = first.settings;
    const PanelSettings& b = second.settings;
    compareSetting(out, Field::Address, a.address, b.address, hexByte);
    compareSetting(out, Field::KeyMode, a.keyMode, b.keyMode, decimal);
    compareSetting(out, Field::BaudRate, a.baudRate, b.baudRate, decimal);
    compareSetting(out, Field::KeyCount, a.keyCount, b.keyCount, decimal);
    compareSetting(out, Field::DataInterval, a.dataInterval, b.dataInterval, hexByte);
    compareSetting(out, Field::DoubleClick, a.doubleClick, b.doubleClick, hexByte);
    return out;
}

// Row 5 with data FD01 against FD02 gives "row 5 data: FD01 / FD02". Address 1 against an
// unplanned address gives "address: 01 / -", with no row prefix because row is 0.
std::string describe(const Difference& difference) {
    const auto side = [](const std::string& text) {
        return text.empty() ? std::string("-") : text;
    };
    std::string line = difference.row > 0 ? "row " + decimal(difference.row) + " " : std::string();
    return line + fieldName(difference.field) + ": " + side(difference.first) + " / " +
           side(difference.second);
}

}  // namespace panel
