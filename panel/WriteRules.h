#pragma once
// The rules the learning-table write applies to a panel's rows: which row
// stops the write and with which message, which rows are sent as which
// frame, and where the progress bar stands after each row. Texts are GBK.

#include <optional>
#include <string>

#include "PanelConfig.h"

namespace panel::WriteRules {

// The message that stops the write at row 1..48, or none when the row
// passes. The message repeats the data exactly as typed; spaces are removed
// only for the hex and length check. A row that would be sent (data and a
// trigger key other than 禁用) needs a selection in both lists: an index of
// -1 has no digit to put into the frame.
std::optional<std::string> refusal(int row, const LearningRow& values);

// The message of the first row, in row order, that stops the write; none
// when every row passes.
std::optional<std::string> firstRefusal(const LearningRows& rows);

// The row's LearnEntryFrame, or none when the row is not sent: empty data,
// trigger key 禁用, or a list without a selection.
std::optional<std::string> entryFrame(int row, const LearningRow& values);

// The bar position once row 1..48 is done: the whole part of row × 2.08.
int progressAfterRow(int row);

}  // namespace panel::WriteRules
