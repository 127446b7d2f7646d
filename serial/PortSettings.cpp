/*
 * Clamps the number and rate the window gives, and counts the bits one character takes on the
 * line.
 */
#include "PortSettings.h"

#include <algorithm>

PortSettings adjusted(PortSettings settings) {
    settings.number = std::max(settings.number, 1);
    settings.rate = std::max(settings.rate, 0);
    return settings;
}

double bitsPerCharacter(const PortSettings& settings) {
    const double stop = settings.stopBits == StopBits::One          ? 1.0
                        : settings.stopBits == StopBits::OneAndHalf ? 1.5
                                                                    : 2.0;
    const double parity = settings.parity == Parity::None ? 0.0 : 1.0;
    // For 8 data bits, no parity and one stop bit: 1 + 8 + 0 + 1 = 10.
    return 1.0 + settings.dataBits + parity + stop;
}
