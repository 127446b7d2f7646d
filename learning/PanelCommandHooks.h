#pragma once
// What the write and the erase need from the window, as plain functions, so
// that the learning commands know no window. Texts are GBK byte strings.

#include <functional>
#include <string>

struct PanelCommandHooks {
    // A box with OK and Cancel; true only when OK closed it.
    std::function<bool(const std::string& text, const std::string& caption)> confirm;
    // A box the user only acknowledges: a single OK when okOnly, otherwise OK
    // and Cancel with the answer ignored.
    std::function<void(const std::string& text, const std::string& caption, bool okOnly)> inform;
    std::function<void()> disableDeviceButtons;
    std::function<void()> enableDeviceButtons;
    std::function<bool()> portIsOpen;

    // After a command that may have lost the port: the device buttons are
    // usable exactly while the port is open.
    void matchDeviceButtonsToPort() const {
        if (portIsOpen()) {
            enableDeviceButtons();
        } else {
            disableDeviceButtons();
        }
    }
};
