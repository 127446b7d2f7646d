#pragma once
// The three values that live from program entry to exit; created in main()
// before the window and handed to it by reference.

#include <QString>
#include <array>

class QComboBox;

struct ProgramValues {
    // Entries 0..47 and 100..147 hold the learning rows' combo boxes once the
    // start-up sequence has run; every other entry stays empty.
    std::array<QComboBox*, 999> comboTable{};
    // "Pavorin_V3.00   ", set by the start-up sequence.
    QString baseTitle;
    // The configuration file in use; empty until the autoload.
    QString currentConfigPath;
};
