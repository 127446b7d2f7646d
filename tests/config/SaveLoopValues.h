#pragma once
// The two sets of window values that the save loop alternates, and the
// foreign section that makes each of its saves long.

#include <string>

#include "ConfigFile.h"

inline panel::PanelConfig saveLoopValues(char fill) {
    panel::PanelConfig values;
    values.port.portNumber = std::string(1, fill);
    values.port.baudRate = "9600";
    for (auto& row : values.rows) {
        row.data = std::string(200, fill);
        row.keyIndex = fill % 5;
        row.actionIndex = fill % 4;
    }
    return values;
}

inline std::string saveLoopForeignSection() {
    return "[notes]\r\n" + std::string(2 << 20, 'n') + "\r\n";
}
