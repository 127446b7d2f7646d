// The virtual bus reads a site file with its own reader: a table of files and
// the panels each puts on the bus.

#include <gtest/gtest.h>

#include "SitePanels.h"

namespace {

// GBK bytes, written out: 面板 C3E6 B0E5, 名称 C3FB B3C6, 总线 D7DC CFDF,
// 地址 B5D8 D6B7, 按键模式 B0B4 BCFC C4A3 CABD, 固定AB码 B9CC B6A8 41 42 C2EB,
// 单双击模式 B5A5 CBAB BBF7 C4A3 CABD.
const std::string kPanel = "\xc3\xe6\xb0\xe5";
const std::string kName = "\xc3\xfb\xb3\xc6";
const std::string kBus = "\xd7\xdc\xcf\xdf";
const std::string kAddress = "\xb5\xd8\xd6\xb7";
const std::string kMode = "\xb0\xb4\xbc\xfc\xc4\xa3\xca\xbd";
const std::string kFixedAB = "\xb9\xcc\xb6\xa8\x41\x42\xc2\xeb";
const std::string kClicks = "\xb5\xa5\xcb\xab\xbb\xf7\xc4\xa3\xca\xbd";

// Builds one site-file section with CRLF line ends: a header numbered n, the name p<n>, then bus,
// address and key-mode entries. An empty argument leaves that entry's value blank but keeps its
// line.
std::string section(int n, const std::string& bus, const std::string& address,
                    const std::string& mode) {
    return "[" + kPanel + std::to_string(n) + "]\r\n" + kName + "=p" + std::to_string(n) + "\r\n" +
           kBus + "=" + bus + "\r\n" + kAddress + "=" + address + "\r\n" + kMode + "=" + mode +
           "\r\n";
}

// A site file, the bus to pick (nullopt when none is chosen), the address and key-mode pairs
// expected in order, and the exact read error.
struct SiteCase {
    const char* name;
    std::string file;
    std::optional<std::string> bus;
    std::vector<std::pair<int, int>> panels;  // address, mode
    std::string error;
};

class SitePanelsTable : public testing::TestWithParam<SiteCase> {};

// Reads the file and then filters it with panelsOnBus, so each case checks the reader and the bus
// filter together. The error is compared in every case, including those where panels come through.
TEST_P(SitePanelsTable, PutThePlannedPanelsOnTheBus) {
    const sim::SitePanelsRead read = sim::readSitePanels(GetParam().file);
    EXPECT_EQ(read.error, GetParam().error);
    std::vector<std::pair<int, int>> placed;
    for (const auto& p : sim::panelsOnBus(read.panels, GetParam().bus))
        placed.emplace_back(p.address, p.keyMode);
    EXPECT_EQ(placed, GetParam().panels);
}

// Panels come out in section-number order, with 1 before 10 even though 10 comes first in the
// file. Section 2, whose address is blank, is dropped, and a blank mode reads as 0. A repeated
// header keeps only the first section's entries, and a section without a panel header adds
// nothing. Spaces around names and values are trimmed, a bare LF ends a line, and a line starting
// with ; is skipped. Garbage holds 9 bytes, a NUL among them; it reads without error and yields no
// panels.
INSTANTIATE_TEST_SUITE_P(
    Table, SitePanelsTable,
    testing::Values(
        SiteCase{"OneBus",
                 section(1, "A", "05", kFixedAB) + section(2, "A", "1e", kClicks),
                 std::nullopt,
                 {{0x05, 3}, {0x1E, 5}},
                 ""},
        SiteCase{"ChosenBus",
                 section(1, "A", "05", kFixedAB) + section(2, "B", "06", kClicks),
                 std::string("B"),
                 {{0x06, 5}},
                 ""},
        SiteCase{
            "NumberOrderAndNoAddress",
            section(10, "A", "0A", "") + section(2, "A", "", kFixedAB) + section(1, "A", "01", ""),
            std::nullopt,
            {{0x01, 0}, {0x0A, 0}},
            ""},
        SiteCase{"FirstSectionCounts",
                 section(1, "A", "01", "") + section(1, "A", "02", "") + "[x]\r\n" + kAddress +
                     "=03\r\n",
                 std::nullopt,
                 {{0x01, 0}},
                 ""},
        SiteCase{"BlanksAndLf",
                 "[ " + kPanel + "1 ]\n " + kAddress + " = 7F \n; " + kAddress + "=01\n",
                 std::nullopt,
                 {{0x7F, 0}},
                 ""},
        SiteCase{"BadAddress",
                 section(1, "A", "FF", ""),
                 std::nullopt,
                 {},
                 "panel 1: the address \"FF\" is no address 00 to FE"},
        SiteCase{"BadMode",
                 section(3, "A", "01", "x"),
                 std::nullopt,
                 {},
                 "panel 3: no key mode of that name"},
        SiteCase{"Garbage", std::string("\0\xff[\n=\n[[]]\r", 9), std::nullopt, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
