#pragma once
// The 48 learning rows as values, taken from their controls at one moment.

#include <array>
#include <string>

// One row as its three controls hold it; indexes -1 when nothing is selected.
struct LearningRowValues {
    std::string data;  // GBK, exactly as the box holds it
    int keyIndex = -1;
    int actionIndex = -1;
};

using LearningSnapshot = std::array<LearningRowValues, 48>;
