#include "PortSettings.h"

#include <algorithm>

PortSettings adjusted(PortSettings settings) {
    settings.number = std::max(settings.number, 1);
    settings.rate = std::max(settings.rate, 0);
    return settings;
}
