#pragma once
// Erasing the panel's learning data, as one command: a confirmation, then one
// frame, with the progress bar at 50 while it is sent and at 100 when it is out.

#include "Command.h"

namespace PanelEraser {

// The click of 按钮002.
command::Command erasePanel();

}  // namespace PanelEraser
