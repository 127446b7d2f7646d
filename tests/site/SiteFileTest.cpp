// The site file's rules, pure: what a file's text reads as, what a site value
// is written as, byte for byte, and the refusal of files that cannot be used,
// each naming the section and the key.

#include <gtest/gtest.h>

#include "SiteTestText.h"
#include "SiteText.h"

namespace {

using site::Site;

// The site covers every setting, the first and the last learning row (rows[47]), record fields,
// and unknown keys in a panel, in the site and in a section of their own. The whole value must
// survive a write followed by a read.
Site sampleSite() {
    Site s;
    s.name = gbk("一号楼");
    site::PlannedPanel a;
    a.name = gbk("3层 302 门口");
    a.bus = gbk("1号总线");
    a.config.settings.address = 0x05;
    a.config.settings.keyMode = 3;
    a.config.settings.keyCount = 4;
    a.config.settings.baudRate = 9600;
    a.config.settings.dataInterval = 0x1E;
    a.config.settings.doubleClick = 0x46;
    a.config.rows[0] = {1, 2, "FD0102"};
    a.config.rows[47] = {4, 4, "AB CD"};
    a.record[site::RecordField::CheckResult] = gbk("正常");
    a.record[site::RecordField::CheckedAt] = "2026-12-13 10:42:05";
    a.foreignKeys = {{gbk("备注"), gbk("靠窗")}, {"X", "1"}};
    site::PlannedPanel b;
    b.name = gbk("走廊");
    b.bus = gbk("2号总线");
    // Panel b's rows come from panel::selectableRows and are then blanked, so b has only a name
    // and a bus.
    b.config.rows = panel::selectableRows(b.config.rows);
    for (auto& row : b.config.rows) row = {0, 0, ""};
    s.panels = {a, b};
    s.foreignKeys = {{gbk("负责人"), gbk("王工")}};
    s.foreignSections = {{gbk("备忘"), {{"a", "1"}, {"b", ""}}}};
    return s;
}

TEST(SiteText, AWrittenSiteReadsBackAsItWas) {
    const Site s = sampleSite();
    // The comparison uses operator==, so every field counts, including the unknown keys and
    // sections.
    const site::SiteRead read = site::parseSite(site::siteBytes(s));
    ASSERT_FALSE(read.problem) << utf8(site::describe(*read.problem));
    EXPECT_TRUE(read.site == s);
}

TEST(SiteText, AFileIsWrittenInTheOrderOfItsKeys) {
    Site s;
    s.name = gbk("样板");
    site::PlannedPanel p;
    p.name = gbk("门口");
    p.bus = "A";
    p.config.settings.address = 0x1E;
    p.config.settings.keyMode = 5;
    for (auto& row : p.config.rows) row = {0, 0, ""};
    p.config.rows[1] = {1, 2, "0102"};
    p.record[site::RecordField::WrittenAt] = "2026-12-13 10:42:05";
    p.foreignKeys = {{"note", "x"}};
    s.panels = {p};
    // The order traced here is: the site section, then each panel's name, bus and all six settings
    // (empty when unset), then the learning lines, then the set record fields, then the unknown
    // keys. The address prints as 1E and mode 5 as 单双击模式. learningLines gives the lines for row 2,
    // which is rows[1].
    const std::string expected = gbk(
        "[现场]\r\n名称=样板\r\n"
        "[面板1]\r\n名称=门口\r\n总线=A\r\n地址=1E\r\n按键模式=单双击模式\r\n按键数=\r\n波特率=\r\n"
        "多数据间隔=\r\n双击常数=\r\n" +
        learningLines({{2, "0102"}}) + "写入时间=2026-12-13 10:42:05\r\nnote=x\r\n");
    // Comparing as UTF-8 first gives a readable failure message, and the raw comparison then
    // checks the exact gbk bytes.
    EXPECT_EQ(utf8(site::siteBytes(s)), utf8(expected));
    EXPECT_EQ(site::siteBytes(s), expected);
}

// One panel's settings as the file spells them, and what they read as.
struct SettingCase {
    const char* name;
    const char* lines;  // UTF-8, the panel section's setting lines
    panel::PanelSettings expected;
};

// The arguments follow the order of the file's setting keys: address, key mode, key count, baud
// rate, interval and double-click.
panel::PanelSettings settings(std::optional<int> address, std::optional<int> mode,
                              std::optional<int> keys, std::optional<int> baud,
                              std::optional<int> interval, std::optional<int> doubleClick) {
    panel::PanelSettings s;
    s.address = address;
    s.keyMode = mode;
    s.keyCount = keys;
    s.baudRate = baud;
    s.dataInterval = interval;
    s.doubleClick = doubleClick;
    return s;
}

class SettingsRead : public testing::TestWithParam<SettingCase> {};

TEST_P(SettingsRead, AsTheFileSpellsThem) {
    // Each case's lines are placed under [面板1], after an empty site section.
    const std::string text = gbk(std::string("[现场]\r\n[面板1]\r\n") + GetParam().lines);
    const site::SiteRead read = site::parseSite(text);
    ASSERT_FALSE(read.problem) << utf8(site::describe(*read.problem));
    ASSERT_EQ(read.site.panels.size(), 1u);
    EXPECT_TRUE(read.site.panels[0].config.settings == GetParam().expected);
}

const std::nullopt_t none = std::nullopt;

// A blank or space-only value reads as unset. Spaces around the key and the value are trimmed, and
// hex is read in either case. 00 and FF still read (the plan refuses them later). Modes are read
// by name: 自定义A码 is 0 and Modbus模式 is 4. A double-click of 00 reads as 0, not as unset.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsRead,
    testing::Values(
        SettingCase{"all",
                    "地址=05\r\n按键模式=固定AB码\r\n按键数=4\r\n波特率=9600\r\n多数据间隔="
                    "1E\r\n双击常数=46\r\n",
                    settings(0x05, 3, 4, 9600, 0x1E, 0x46)},
        SettingCase{"none", "名称=x\r\n", settings(none, none, none, none, none, none)},
        SettingCase{"empty values", "地址=\r\n按键模式=\r\n按键数= \r\n波特率=\r\n",
                    settings(none, none, none, none, none, none)},
        SettingCase{"lower case and blanks", "地址 = fe \r\n多数据间隔=0a\r\n",
                    settings(0xFE, none, none, none, 0x0A, none)},
        // An address the plan cannot build still reads: the plan refuses it.
        SettingCase{"address 00", "地址=00\r\n", settings(0x00, none, none, none, none, none)},
        SettingCase{"address FF", "地址=FF\r\n", settings(0xFF, none, none, none, none, none)},
        SettingCase{"first mode", "按键模式=自定义A码\r\n按键数=2\r\n波特率=115200\r\n",
                    settings(none, 0, 2, 115200, none, none)},
        SettingCase{"Modbus", "按键模式=Modbus模式\r\n双击常数=00\r\n",
                    settings(none, 4, none, none, none, 0)}),
    caseName<testing::TestParamInfo<SettingCase>>);

// A file that cannot be used, and the message that says where and why.
struct HostileCase {
    const char* name;
    std::string text;     // UTF-8
    const char* message;  // UTF-8
};

class HostileFiles : public testing::TestWithParam<HostileCase> {};

// Every case must fail to read, and the test compares the full text describe makes of the problem.
TEST_P(HostileFiles, AreRefusedNamingSectionAndKey) {
    const std::string& text = GetParam().text;
    const site::SiteRead read = site::parseSite(gbk(text));
    ASSERT_TRUE(read.problem);
    EXPECT_EQ(utf8(site::describe(*read.problem)), GetParam().message);
}

// A file with neither a site section nor any panel section is refused, even when it has other
// sections. An address must be exactly two hex digits. A mode must be given by name, so 3 is
// refused. The key count must be 2, 3 or 4 with no sign. The rate must be one of four values, and
// interval and double-click must lie between 00 and FE. A long value is cut to 32 characters
// followed by an ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileFiles,
    testing::Values(
        HostileCase{"empty", "", "[现场]：文件中没有这一段，也没有 [面板1] 等面板段：不是现场文件"},
        HostileCase{"configuration file", "[串口配置]\r\n端口号=1\r\n[学习区配置]\r\n数据01=\r\n",
                    "[现场]：文件中没有这一段，也没有 [面板1] 等面板段：不是现场文件"},
        HostileCase{"address not hex", "[现场]\r\n[面板1]\r\n地址=5G\r\n",
                    "[面板1] 地址=5G：应为两位十六进制数，01 到 FE"},
        HostileCase{"address one digit", "[面板2]\r\n地址=5\r\n",
                    "[面板2] 地址=5：应为两位十六进制数，01 到 FE"},
        HostileCase{"address three digits", "[面板1]\r\n地址=105\r\n",
                    "[面板1] 地址=105：应为两位十六进制数，01 到 FE"},
        HostileCase{
            "mode unknown", "[面板1]\r\n按键模式=固定C码\r\n",
            "[面板1] "
            "按键模式="
            "固定C码：应为自定义A码、自定义AB码、固定A码、固定AB码、Modbus模式或单双击模式"},
        HostileCase{
            "mode as a number", "[面板1]\r\n按键模式=3\r\n",
            "[面板1] "
            "按键模式=3：应为自定义A码、自定义AB码、固定A码、固定AB码、Modbus模式或单双击模式"},
        HostileCase{"five keys", "[面板1]\r\n按键数=5\r\n", "[面板1] 按键数=5：应为 2、3 或 4"},
        HostileCase{"key count with sign", "[面板1]\r\n按键数=+4\r\n",
                    "[面板1] 按键数=+4：应为 2、3 或 4"},
        HostileCase{"rate", "[面板1]\r\n波特率=4800\r\n",
                    "[面板1] 波特率=4800：应为 9600、19200、38400 或 115200"},
        HostileCase{"interval FF", "[面板1]\r\n多数据间隔=FF\r\n",
                    "[面板1] 多数据间隔=FF：应为两位十六进制数，00 到 FE"},
        HostileCase{"double click", "[面板1]\r\n双击常数=-1\r\n",
                    "[面板1] 双击常数=-1：应为两位十六进制数，00 到 FE"},
        // Read in the order of the panels' numbers: the good first panel passes.
        HostileCase{"later panel", "[面板2]\r\n地址=zz\r\n[面板1]\r\n地址=01\r\n",
                    "[面板2] 地址=zz：应为两位十六进制数，01 到 FE"},
        HostileCase{
            "long value cut", "[面板1]\r\n地址=" + std::string(200, '9') + "\r\n",
            "[面板1] 地址=99999999999999999999999999999999…：应为两位十六进制数，01 到 FE"}),
    caseName<testing::TestParamInfo<HostileCase>>);

TEST(SiteText, TooManyPanelsAreRefused) {
    std::string text = "[现场]\r\n";
    // Sections 1 through kMaxPanels + 1 are written; the expected text names 面板1001 and a limit of
    // 1000.
    for (int n = 1; n <= site::kMaxPanels + 1; ++n) text += "[面板" + std::to_string(n) + "]\r\n";
    const site::SiteRead read = site::parseSite(gbk(text));
    ASSERT_TRUE(read.problem);
    EXPECT_EQ(utf8(site::describe(*read.problem)), "[面板1001]：一个现场最多 1000 个面板");
}

TEST(SiteText, PanelsComeInTheOrderOfTheirNumbers) {
    // The site section comes between panel sections, and 面板2 appears twice.
    const std::string text =
        gbk("[面板10]\r\n名称=十\r\n[现场]\r\n名称=楼\r\n[面板2]\r\n名称=二\r\n[面板01]\r\n名称="
            "零一\r\n"
            "[面板1]\r\n名称=一\r\n[面板2]\r\n名称=又一个二\r\n");
    const site::SiteRead read = site::parseSite(text);
    ASSERT_FALSE(read.problem);
    // Panels are ordered by their number, not by their place in the file. Of the two 面板2 sections,
    // the first is kept ("二").
    ASSERT_EQ(read.site.panels.size(), 3u);
    EXPECT_EQ(utf8(read.site.panels[0].name), "一");
    EXPECT_EQ(utf8(read.site.panels[1].name), "二");
    EXPECT_EQ(utf8(read.site.panels[2].name), "十");
    // 面板01 is no panel's section: kept as a section of its own.
    ASSERT_EQ(read.site.foreignSections.size(), 1u);
    EXPECT_EQ(utf8(read.site.foreignSections[0].name), "面板01");
    // Renumbered from 1 when written.
    const std::string written = utf8(site::siteBytes(read.site));
    EXPECT_NE(written.find("[面板3]\r\n名称=十\r\n"), std::string::npos);
    EXPECT_EQ(written.find("[面板10]"), std::string::npos);
}

TEST(SiteText, UnknownKeysStayInOrderCommentsGo) {
    // Lines that start with ";" are comments. 版本 is a key the site section does not know.
    const std::string text =
        gbk("; 一号楼的计划\r\n[现场]\r\n名称=楼\r\n版本=2\r\n[面板1]\r\nzeta=1\r\n名称=门口\r\n"
            "; 注释\r\nalpha=2\r\n核对结果=正常\r\nZETA=3\r\n[附录]\r\nk=v\r\n");
    const site::SiteRead read = site::parseSite(text);
    ASSERT_FALSE(read.problem);
    const site::PlannedPanel& p = read.site.panels.at(0);
    // Unknown keys keep their file order. ZETA=3 does not add a third key, and zeta keeps its
    // value 1. The known record key is taken out of the unknown ones.
    ASSERT_EQ(p.foreignKeys.size(), 2u);
    EXPECT_EQ(p.foreignKeys[0].key, "zeta");
    EXPECT_EQ(p.foreignKeys[1].key, "alpha");
    EXPECT_EQ(utf8(p.record[site::RecordField::CheckResult]), "正常");
    const std::string written = utf8(site::siteBytes(read.site));
    EXPECT_NE(written.find("[现场]\r\n名称=楼\r\n版本=2\r\n[面板1]\r\n"), std::string::npos);
    // When written, the record field comes before the unknown keys, and the unknown section
    // follows the panels.
    EXPECT_NE(written.find("核对结果=正常\r\nzeta=1\r\nalpha=2\r\n[附录]\r\nk=v\r\n"),
              std::string::npos);
    EXPECT_EQ(written.find("注释"), std::string::npos);
}

TEST(SiteText, LearningIndexesAreReadAsTheListsTakeThem) {
    const std::string text =
        gbk("[面板1]\r\n数据05=FD\r\n按键框05=7\r\n按键状态框05=-3\r\n按键框06=abc\r\n");
    const site::SiteRead read = site::parseSite(text);
    ASSERT_FALSE(read.problem);
    const auto& rows = read.site.panels.at(0).config.rows;
    EXPECT_TRUE((rows[4] == panel::LearningRow{4, -1, "FD"}));
    EXPECT_TRUE((rows[5] == panel::LearningRow{0, 0, ""}));
}

}  // namespace
