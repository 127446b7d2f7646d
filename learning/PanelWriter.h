#pragma once
// Writing the 48 learning rows into the panel, as one command: every row is
// checked first, the write is opened with the begin frame, the user asks for
// it, one entry goes out per row that has data and a trigger key, the end
// frame closes it, and the progress bar follows. The command is built from
// the rows as a value: what was checked is what is sent. It stops at the
// first frame that does not go out and says so.

#include <functional>
#include <vector>

#include "Command.h"
#include "PanelConfig.h"

namespace PanelWriter {

// The click of 按钮001, writing these rows. A row that may not be written
// makes a command that only shows why.
command::Command writeLearningTable(const panel::LearningRows& rows);

// The write's frames and pauses alone, for a command that holds the write
// among its own steps: the begin frame, one entry per row that has data and
// a trigger key, the end frame, with the panel's pauses around them; no
// question, no message, no progress bar. The rows must pass the write rules.
// afterRow puts steps of the caller's after each row 1..48, sent or not.
using RowSteps = std::function<void(int row, std::vector<command::Step>& steps)>;
std::vector<command::Step> tableSteps(const panel::LearningRows& rows,
                                      const RowSteps& afterRow = {});

}  // namespace PanelWriter
