// The port-number rule of the Windows build (PortNumberRule_win.cpp): port n
// is \\.\COMn, whatever links a folder holds. Built and run by the Windows
// pass (windows/, under Wine); the Linux rule is tested with its links in
// tst_port_link.

#include <gtest/gtest.h>

#include <string>

#include "PortNumberRule.h"

namespace {

struct PortCase {
    const char* name;
    int number;
    const char* path;
};

const PortCase kPorts[] = {
    {"One", 1, R"(\\.\COM1)"},     {"Nine", 9, R"(\\.\COM9)"},
    {"Twelve", 12, R"(\\.\COM12)"}, {"Zero", 0, ""},
    {"Negative", -2, ""},
};

class WindowsPortNumber : public ::testing::TestWithParam<PortCase> {};

TEST_P(WindowsPortNumber, NamesTheComDevice) {
    EXPECT_EQ(devicePathForPort(GetParam().number, "C:\\panel\\ports"), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Numbers, WindowsPortNumber, ::testing::ValuesIn(kPorts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsPortNumber, ToolTipStatesTheRule) {
    EXPECT_EQ(portNumberToolTip(), "串口号 n 打开 COMn。");
}

}  // namespace
