/*
 * Applies the write rules to whole LearningRow values. check finds a row's fault and data size,
 * and refusal turns that fault into its GBK message. firstRefusedRow scans the rows in order,
 * firstRefusal gives that row's message, and entryFrame builds the frame for a row that is sent.
 */
#include "WriteRules.h"

#include "FrameCatalogue.h"
#include "GbkTextRules.h"
#include "HexCodec.h"

namespace panel::WriteRules {

namespace {

// The trigger-key index that keeps a row from being sent.
constexpr int kDisabledKey = 0;

// The messages' fixed parts, GBK.
constexpr char kNotHexPrefix[] =
    "\xc7\xeb\xbc\xec\xb2\xe9\xca\xe4\xc8\xeb\xb5\xc4\xca\xfd\xbe\xdd\xca\xc7\xb7\xf1\xce\xaa\xca"
    "\xae\xc1\xf9\xbd\xf8\xd6\xc6\r\n";  // 请检查输入的数据是否为十六进制\r\n
constexpr char kTooLongPrefix[] =
    "\xc7\xeb\xbc\xec\xb2\xe9\xca\xfd\xbe\xdd\xb3\xa4\xb6\xc8\r\n";  // 请检查数据长度\r\n
constexpr char kRowWord[] = "\xb5\xda";                              // 第
constexpr char kNoSelection[] =
    "\xd0\xd0\xce\xb4\xd1\xa1\xd4\xf1\xb0\xb4\xbc\xfc\xbb\xf2\xb6\xaf\xd7\xf7\xa3\xac\xc7\xeb\xbc"
    "\xec\xb2\xe9\r\n";  // 行未选择按键或动作，请检查\r\n

// Looks at the data as typed, not the stripped text.
bool wouldBeSent(const LearningRow& values) {
    return !values.data.empty() && values.keyIndex != kDisabledKey;
}

bool bothSelected(const LearningRow& values) {
    return values.keyIndex >= 0 && values.actionIndex >= 0;
}

}  // namespace

RowCheck check(const LearningRow& values) {
    using protocol::HexCodec::DataVerdict;
    const std::string data = protocol::stripSpaces(values.data);
    RowCheck result;
    // Set for every outcome, before the verdict: "FD0" has three digits and gives (3+1)/2 = 2
    // bytes, and "FD01" also gives 2.
    result.dataBytes = (data.size() + 1) / 2;
    switch (protocol::HexCodec::checkDataText(data)) {
        case DataVerdict::Illegal:
            result.fault = RowCheck::Fault::NotHex;
            break;
        case DataVerdict::TooLong:
            result.fault = RowCheck::Fault::TooLong;
            break;
        case DataVerdict::Legal:
            // The selection is checked only once the data is legal, so a row with bad data and no
            // selection reports its data fault.
            if (wouldBeSent(values) && !bothSelected(values)) {
                result.fault = RowCheck::Fault::NoSelection;
            }
            break;
    }
    return result;
}

std::optional<std::string> refusal(int row, const LearningRow& values) {
    switch (check(values).fault) {
        case RowCheck::Fault::NotHex:
            return kNotHexPrefix + values.data;
        case RowCheck::Fault::TooLong:
            return kTooLongPrefix + values.data;
        case RowCheck::Fault::NoSelection:
            // Built as the row word, the row number in decimal, the fixed text, then the data
            // exactly as typed.
            return kRowWord + std::to_string(row) + kNoSelection + values.data;
        case RowCheck::Fault::None:
            break;
    }
    return std::nullopt;
}

std::optional<int> firstRefusedRow(const LearningRows& rows) {
    for (int r = 1; r <= kRowCount; ++r) {
        // The scan stops at the first fault, so later rows are not checked.
        if (check(rows[static_cast<std::size_t>(r - 1)]).fault != RowCheck::Fault::None) return r;
    }
    return std::nullopt;
}

std::optional<std::string> firstRefusal(const LearningRows& rows) {
    const std::optional<int> row = firstRefusedRow(rows);
    if (!row) return std::nullopt;
    // refusal runs check again for this row and reaches the same fault.
    return refusal(*row, rows[static_cast<std::size_t>(*row - 1)]);
}

std::optional<std::string> entryFrame(int row, const LearningRow& values) {
    // Uses the same conditions as check's selection rule. So a row that passed check but is left
    // out here has empty data or key index 0.
    if (!wouldBeSent(values) || !bothSelected(values)) return std::nullopt;
    return protocol::FrameCatalogue::LearnEntryFrame(row, values.keyIndex, values.actionIndex,
                                                     protocol::stripSpaces(values.data));
}

int progressAfterRow(int row) { return row * 208 / 100; }

}  // namespace panel::WriteRules
