/*
 * Holds the eleven device buttons and switches them all on or off in one loop. Every pointer must
 * be a live button.
 */
#include "DeviceButtons.h"

#include <QPushButton>

DeviceButtons::DeviceButtons(const std::array<QPushButton*, kCount>& buttons) : buttons_(buttons) {}

void DeviceButtons::enableDeviceButtons() { setAllEnabled(true); }

void DeviceButtons::disableDeviceButtons() { setAllEnabled(false); }

void DeviceButtons::setAllEnabled(bool enabled) {
    for (QPushButton* button : buttons_) button->setEnabled(enabled);
}
