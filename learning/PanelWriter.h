#pragma once
// Writing the 48 learning rows into the panel, as one command: every row is
// checked first, the write is opened with the begin frame, the user asks for
// it, one entry goes out per row that has data and a trigger key, the end
// frame closes it, and the progress bar follows. The command is built from
// the rows as a value: what was checked is what is sent. It stops at the
// first frame that does not go out and says how many entries went out.

#include <functional>
#include <vector>

#include "Command.h"
#include "PanelConfig.h"

namespace PanelWriter {

// The click of 按钮001, writing these rows. A row that may not be written
// makes a command that only shows why, then hands the row (1..48) to
// refusedRow.
command::Command writeLearningTable(const panel::LearningRows& rows,
                                    std::function<void(int row)> refusedRow = {});

// The write's frames and pauses alone, for a command that holds the write
// among its own steps: the begin frame, one entry per row that has data and
// a trigger key, the end frame, with the panel's pauses around them; no
// question, no message, no progress bar. The rows must pass the write rules.
struct TableHooks {
    // Steps of the caller's right after each entry frame, before its pause.
    std::function<void(std::vector<command::Step>& steps)> afterEntry;
    // Steps of the caller's after each row 1..48, sent or not.
    std::function<void(int row, std::vector<command::Step>& steps)> afterRow;
};
std::vector<command::Step> tableSteps(const panel::LearningRows& rows,
                                      const TableHooks& hooks = {});

}  // namespace PanelWriter
