// The refusals of a plan that cannot be built, as a table: each plan and the
// lines the page and the command line show for it.

#include <gtest/gtest.h>

#include <functional>

#include "PlanRules.h"
#include "SiteTestText.h"

namespace {

// Every learning row is set to {key, action, data} = {0, 0, ""}. The "rows the write refuses" case
// shows that a row without data is not refused, so only the rows a case sets can produce refusals.
site::PlannedPanel panelAt(const char* name, const char* bus, std::optional<int> address) {
    site::PlannedPanel p;
    p.name = gbk(name);
    p.bus = gbk(bus);
    p.config.settings.address = address;
    for (auto& row : p.config.rows) row = {0, 0, ""};
    return p;
}

// A std::function lets each case build its own site when the test runs. refusals lists the
// expected texts in the order planRefusals returns them.
struct PlanCase {
    const char* name;
    std::function<site::Site()> plan;
    std::vector<std::string> refusals;  // UTF-8
};

class PlanRefusals : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanRefusals, NameThePanelTheKeyAndTheReason) {
    const site::Site s = GetParam().plan();
    std::vector<std::string> shown;
    // describe takes the site as well as the refusal, so that the text can name the panel by its
    // number and name.
    for (const site::Refusal& r : site::planRefusals(s))
        shown.push_back(utf8(site::describe(r, s)));
    EXPECT_EQ(shown, GetParam().refusals);
}

site::Site withPanels(std::vector<site::PlannedPanel> panels) {
    site::Site s;
    s.panels = std::move(panels);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlanRefusals,
    testing::Values(
        PlanCase{"buildable",
                 [] {
                     // The same address on two different buses, and a panel that plans no address,
                     // are both buildable.
                     return withPanels({panelAt("甲", "1号", 0x01), panelAt("乙", "1号", 0x02),
                                        panelAt("丙", "2号", 0x01), panelAt("丁", "1号", {})});
                 },
                 {}},
        PlanCase{"same address on one bus",
                 [] {
                     // Only the later panel on the shared bus is refused, and its text names the
                     // earlier one. 乙 uses 05 as well, but on 2号, so it is not involved.
                     return withPanels({panelAt("甲", "1号", 0x05), panelAt("乙", "2号", 0x05),
                                        panelAt("丙", "1号", 0x05)});
                 },
                 {"[面板3]「丙」 地址：与 [面板1]「甲」 同在总线「1号」上，地址都是 05"}},
        PlanCase{"three on one address",
                 [] {
                     // Every later duplicate points back to the first panel with that address, not
                     // to the one just before it. An empty bus name still counts as one bus.
                     return withPanels({panelAt("甲", "", 0x10), panelAt("乙", "", 0x10),
                                        panelAt("丙", "", 0x10)});
                 },
                 {"[面板2]「乙」 地址：与 [面板1]「甲」 同在总线「」上，地址都是 10",
                  "[面板3]「丙」 地址：与 [面板1]「甲」 同在总线「」上，地址都是 10"}},
        PlanCase{"address 00 and FF",
                 [] {
                     // Addresses must lie between 01 and FE, so both ends, 00 and FF, are refused.
                     return withPanels({panelAt("甲", "1号", 0x00), panelAt("乙", "1号", 0xFF)});
                 },
                 {"[面板1]「甲」 地址：地址 00 不在 01 到 FE 之间",
                  "[面板2]「乙」 地址：地址 FF 不在 01 到 FE 之间"}},
        PlanCase{"rows the write refuses",
                 [] {
                     // Row indexes are zero-based, and the texts use one-based numbers: rows[4] is
                     // reported as 数据05 and rows[11] as 按键框12.
                     site::PlannedPanel p = panelAt("甲", "1号", 0x01);
                     p.config.rows[4] = {1, 2, "FG"};
                     // Fifty-nine hex characters are refused for their length, and the text quotes
                     // the data.
                     p.config.rows[9] = {2, 1, std::string(59, 'A')};
                     // A key of -1 with an action refuses the key box; an action of -1 with a key
                     // refuses the state box. Both quote the row's data.
                     p.config.rows[11] = {-1, 2, "01"};
                     p.config.rows[12] = {3, -1, "02"};
                     // Not sent, so not refused: no data, or the key 禁用.
                     p.config.rows[20] = {-1, -1, ""};
                     p.config.rows[21] = {0, -1, "03"};
                     return withPanels({p});
                 },
                 {"[面板1]「甲」 数据05：请检查输入的数据是否为十六进制 FG",
                  "[面板1]「甲」 数据10：请检查数据长度 " + std::string(59, 'A'),
                  "[面板1]「甲」 按键框12：第12行未选择按键或动作，请检查 01",
                  "[面板1]「甲」 按键状态框13：第13行未选择按键或动作，请检查 02"}}),
    caseName<testing::TestParamInfo<PlanCase>>);

}  // namespace
