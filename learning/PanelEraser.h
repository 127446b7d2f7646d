#pragma once
// Erases the panel's learning data with one frame, after a confirmation,
// with the progress bar at 50 while it is sent and at 100 when it is out.

#include "PanelCommandHooks.h"

class CommandCounter;
class FrameSender;
class QProgressBar;

class PanelEraser {
public:
    PanelEraser(FrameSender& sender, QProgressBar& progressBar, CommandCounter& commands,
                PanelCommandHooks hooks);

    // The click handler of 按钮002.
    void erasePanel();

private:
    FrameSender& sender_;
    QProgressBar& progressBar_;
    CommandCounter& commands_;
    PanelCommandHooks hooks_;
};
