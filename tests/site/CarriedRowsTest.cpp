// Which planned panel and row a frame on the bus comes from, as a table: the
// frame's literal bytes, the site's rows, and the rows and words found.

#include <gtest/gtest.h>

#include <functional>

#include "CarriedRows.h"
#include "SiteTestText.h"

namespace {

using protocol::Bytes;

site::PlannedPanel panelNamed(const char* name, std::optional<int> address) {
    site::PlannedPanel p;
    p.name = gbk(name);
    p.bus = gbk("1号");
    p.config.settings.address = address;
    for (auto& row : p.config.rows) row = {0, 0, ""};
    return p;
}

void setRow(site::PlannedPanel& p, int row, int key, int action, const char* data) {
    p.config.rows[static_cast<std::size_t>(row - 1)] = {key, action, data};
}

// Panel 1 (address 05): row 7 key 2 单击 A1B2, row 8 key 2 单击 "a1 b2 c3"
// as typed, row 9 禁用 with data, row 10 without an action. Panel 2 (no
// address): row 1 key 1 开 A1B2, row 2 key 4 长按 29 bytes.
site::Site twoPanels() {
    site::PlannedPanel first = panelNamed("3层 302 门口", 0x05);
    setRow(first, 7, 2, 2, "A1B2");
    setRow(first, 8, 2, 2, "A1 B2 C3");
    setRow(first, 9, 0, 2, "0F0F");
    setRow(first, 10, 3, -1, "1E1E");
    site::PlannedPanel second = panelNamed("走廊", {});
    setRow(second, 1, 1, 1, "A1B2");
    setRow(second, 2, 4, 4, "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C");
    site::Site s;
    s.panels = {first, second};
    return s;
}

struct CarriedCase {
    const char* name;
    Bytes frame;
    std::vector<site::CarriedRow> rows;
    std::string meaning;  // UTF-8
};

class CarriedRows : public testing::TestWithParam<CarriedCase> {};

TEST_P(CarriedRows, FoundByTheRowsData) {
    const site::Site s = twoPanels();
    const CarriedCase& c = GetParam();
    EXPECT_EQ(site::rowsCarrying(s, c.frame), c.rows);
    EXPECT_EQ(utf8(site::carriedMeaning(s, c.rows)), c.meaning);
    const site::CarriedRowIndex index(s);
    EXPECT_EQ(index.rowsCarrying(c.frame), c.rows);
    EXPECT_EQ(utf8(index.meaning(c.frame)), c.meaning);
}

Bytes counting(int count) {
    Bytes bytes;
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CarriedRows,
    testing::Values(
        CarriedCase{
            "one row of each of two panels",
            {0xA1, 0xB2},
            {{0, 7, 2, 2}, {1, 1, 1, 1}},
            "[面板1]「3层 302 门口」 地址05 行07 按键2 单击；[面板2]「走廊」 行01 按键1 开"},
        CarriedCase{"data typed with blanks",
                    {0xA1, 0xB2, 0xC3},
                    {{0, 8, 2, 2}},
                    "[面板1]「3层 302 门口」 地址05 行08 按键2 单击"},
        CarriedCase{"29 bytes", counting(29), {{1, 2, 4, 4}}, "[面板2]「走廊」 行02 按键4 长按"},
        CarriedCase{"a row's data cut short", counting(28), {}, ""},
        CarriedCase{"a row's data and one byte more", {0xA1, 0xB2, 0xC3, 0x00}, {}, ""},
        CarriedCase{"a row of the key 禁用 is not in the panel", {0x0F, 0x0F}, {}, ""},
        CarriedCase{"a row without an action is not in the panel", {0x1E, 0x1E}, {}, ""},
        CarriedCase{"empty rows carry nothing", {}, {}, ""},
        CarriedCase{"a panel's reply", {0x05, 0x77, 0x88, 0x03}, {}, ""}),
    [](const auto& info) { return caseName(info); });

// What the bus log asks of an open site: its rows first, then the panel's
// reply, from its own copy of the site.
TEST(ReceivedMeaning, RowsThenTheReplyFromItsOwnCopy) {
    site::Site s = twoPanels();
    const auto meaning = site::receivedMeaning(s);
    s.panels[0].name = gbk("改名");
    s.panels.erase(s.panels.begin() + 1);
    EXPECT_EQ(utf8(meaning({0xA1, 0xB2, 0xC3})), "[面板1]「3层 302 门口」 地址05 行08 按键2 单击");
    EXPECT_EQ(utf8(meaning({0x05, 0x77, 0x88, 0x03})), "面板 05 固定AB码");
    EXPECT_EQ(meaning({0xA1}), "");
    EXPECT_TRUE(site::CarriedRowIndex(site::Site{}).empty());
}

}  // namespace
