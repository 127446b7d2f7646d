#pragma once
// The two values that live from program entry to exit; created in main()
// before the window and handed to it by reference.

#include <QString>

struct ProgramValues {
    // "Pavorin_V3.00   ", set by the start-up sequence.
    QString baseTitle;
    // The configuration file in use; empty until the autoload.
    QString currentConfigPath;
};
