/*
 * Windows port rule: number n opens \\.\COMn, whatever the ports folder holds.
 */
#include "PortNumberRule.h"

std::string devicePathForPort(int number, const std::string& /*portsFolder*/) {
    if (number < 1) return {};
    return "\\\\.\\COM" + std::to_string(number);
}

std::string portNumberToolTip() { return "串口号 n 打开 COMn。"; }
