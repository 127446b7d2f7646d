#pragma once
// The eleven buttons whose commands need an open serial port. They are
// switched together: disabled at start-up and whenever the port is not open,
// enabled when it opens, and held disabled while any command runs (see
// ControlState).

#include <array>
#include <cstddef>

class QPushButton;

class DeviceButtons {
public:
    static constexpr std::size_t kCount = 11;
    // objectNames, in the order in which the buttons are switched.
    static constexpr std::array<const char*, kCount> kNames{
        "按钮001", "按钮002", "按钮005", "按钮006", "按钮007", "按钮008",
        "按钮009", "按钮010", "按钮011", "按钮012", "按钮013"};

    explicit DeviceButtons(const std::array<QPushButton*, kCount>& buttons);

    void enableDeviceButtons();
    void disableDeviceButtons();

private:
    void setAllEnabled(bool enabled);

    std::array<QPushButton*, kCount> buttons_;
};
