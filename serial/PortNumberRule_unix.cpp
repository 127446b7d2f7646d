#include "PortNumberRule.h"

#include <filesystem>

std::string devicePathForPort(int number, const std::string& portsFolder) {
    if (number < 1) return {};
    const std::filesystem::path link =
        std::filesystem::path(portsFolder) / ("COM" + std::to_string(number));
    // A dangling link still wins: the bus it named is gone, and failing to open
    // it is more honest than quietly opening some adapter instead.
    std::error_code error;
    if (std::filesystem::symlink_status(link, error).type() != std::filesystem::file_type::not_found)
        return link.string();
    return "/dev/ttyUSB" + std::to_string(number - 1);
}

std::string portNumberToolTip() {
    return "串口号 n 打开 /dev/ttyUSB(n-1)（第一个 CH340 适配器 /dev/ttyUSB0 即 1 号）。\n"
           "若数据文件夹（程序文件夹，不可写时为用户配置文件夹）的 ports 中有名为 COMn 的链接，"
           "则改为打开该链接所指的设备。";
}
