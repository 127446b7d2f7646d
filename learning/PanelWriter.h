#pragma once
// Writing the 48 learning rows into the panel, as one command: every row is
// checked first, the write is opened with the begin frame, the user asks for
// it, one entry goes out per row that has data and a trigger key, the end
// frame closes it, and the progress bar follows. The command works on a
// snapshot of the rows taken when it is made: what was checked is what is
// sent. It stops at the first frame that does not go out and says so.

#include "Command.h"
#include "LearningSnapshot.h"

namespace PanelWriter {

// The click of 按钮001 on the rows as they are now. A row that may not be
// written makes a command that only shows why.
command::Command writeLearningTable(const LearningSnapshot& rows);

}  // namespace PanelWriter
