#pragma once
// Writing the 48 learning rows into the panel, as one command: every row is
// checked first, the write is opened with the begin frame, the user asks for
// it, one entry goes out per row that has data and a trigger key, the end
// frame closes it, and the progress bar follows. The command is built from
// the rows as a value: what was checked is what is sent. It stops at the
// first frame that does not go out and says how many entries went out.

#include <functional>

#include "Command.h"
#include "PanelConfig.h"

namespace PanelWriter {

// The click of 按钮001, writing these rows. A row that may not be written
// makes a command that only shows why, then hands the row (1..48) to
// refusedRow.
command::Command writeLearningTable(const panel::LearningRows& rows,
                                    std::function<void(int row)> refusedRow = {});

}  // namespace PanelWriter
