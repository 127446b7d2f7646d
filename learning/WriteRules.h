#pragma once
// The rules the learning-table write applies to one row, apart from any
// control: whether the row stops the write, whether it is sent, its frame,
// and where the progress bar stands after it. Texts are GBK byte strings.

#include <optional>
#include <string>
#include <string_view>

namespace WriteRules {

// The message that stops the write at this row, or none when the row passes.
// data is the text exactly as its box holds it; the message repeats it so.
// Spaces are removed before the hex and length check. A row that would be
// sent (data and a trigger key other than 禁用) needs a selection in both
// boxes: an index of -1 has no digit to put into the frame.
std::optional<std::string> refusal(int row, std::string_view data, int keyIndex, int actionIndex);

// The row's LearnEntryFrame, or none when the row is not sent: empty data,
// trigger key 禁用, or a box without a selection.
std::optional<std::string> entryFrame(int row, std::string_view data, int keyIndex,
                                      int actionIndex);

// The bar position once row 1..48 is done: the whole part of row × 2.08.
int progressAfterRow(int row);

}  // namespace WriteRules
