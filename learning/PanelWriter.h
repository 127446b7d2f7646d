#pragma once
// Writes the 48 learning rows into the panel: checks every row first, opens
// the write with the begin frame, asks, sends one entry per row that has data
// and a trigger key, closes with the end frame, and shows its progress.
// It stops at the first frame that does not go out and says so.

#include <string>

#include "PanelCommandHooks.h"

class CommandCounter;
class FrameSender;
class LearningTable;
class QProgressBar;

class PanelWriter {
public:
    PanelWriter(LearningTable& table, FrameSender& sender, QProgressBar& progressBar,
                CommandCounter& commands, PanelCommandHooks hooks);

    // The click handler of 按钮001.
    void writeLearningTable();

private:
    // Shows the message for the first row that may not be written; false then.
    bool validateRows();
    // One row of the sending pass; false when its frame did not go out.
    bool sendRow(int row);
    void finishWrite();
    void reportFailure();

    LearningTable& table_;
    FrameSender& sender_;
    QProgressBar& progressBar_;
    CommandCounter& commands_;
    PanelCommandHooks hooks_;
};
