#pragma once
// The rules the learning-table write applies to a panel's rows: which row
// stops the write and with which message, which rows are sent as which
// frame, and where the progress bar stands after each row. Texts are GBK.

#include <optional>
#include <string>

#include "HexCodec.h"
#include "PanelConfig.h"

namespace panel::WriteRules {

// The most data bytes a row's entry carries.
inline constexpr std::size_t kMaxDataBytes = protocol::HexCodec::kMaxDataTextLength / 2;

// Why a row stops the write, and how many bytes its data gives once its
// spaces are removed (a lone last digit makes a byte of its own). Data that
// is too long is named before data that is not hex; a row whose data is fine
// and that would be sent needs both of its lists selected.
struct RowCheck {
    enum class Fault { None, NotHex, TooLong, NoSelection };
    Fault fault = Fault::None;
    std::size_t dataBytes = 0;
};
RowCheck check(const LearningRow& values);

// The message that stops the write at row 1..48, or none when the row
// passes. The message repeats the data exactly as typed; spaces are removed
// only for the hex and length check. A row that would be sent (data and a
// trigger key other than 禁用) needs a selection in both lists: an index of
// -1 has no digit to put into the frame.
std::optional<std::string> refusal(int row, const LearningRow& values);

// The first row (1..48), in row order, that stops the write; none when
// every row passes.
std::optional<int> firstRefusedRow(const LearningRows& rows);
// The message of that row.
std::optional<std::string> firstRefusal(const LearningRows& rows);

// The row's LearnEntryFrame, or none when the row is not sent: empty data,
// trigger key 禁用, or a list without a selection.
std::optional<std::string> entryFrame(int row, const LearningRow& values);

// The bar position once row 1..48 is done: the whole part of row × 2.08.
int progressAfterRow(int row);

}  // namespace panel::WriteRules
