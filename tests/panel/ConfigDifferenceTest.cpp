// Two configurations of a panel side by side: equal ones show no difference,
// and each field that differs is named once, with both sides as text.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ConfigDifference.h"
#include "GbkText.h"

namespace {

using panel::Difference;
using panel::PanelConfig;
using Field = Difference::Field;

// A configuration as a site would plan it: a few rows, port texts, every setting.
PanelConfig planned() {
    // Built fresh on each call, so the test can take several equal copies: one to change and one
    // to compare against.
    PanelConfig config;
    // Port texts in the order port number, then baud rate; the cases below read them back as
    // PortNumber "3" and BaudRateText "9600".
    config.port = {"3", "9600"};
    // Rows are indexed from 0 here but reported from 1, so rows[0] shows up as row 1 and rows[16]
    // as row 17.
    config.rows[0] = {1, 2, "FD01"};
    config.rows[16] = {4, 0, "AA BB"};
    // rows[47] is reported as row 48; its key and action indices 0 and 4 are shown as the texts
    // "0" and "4".
    config.rows[47] = {0, 4, ""};
    // Settings in the order address, key mode, baud rate, key count, data interval, double click,
    // which is also the order their differences come out; byte values show as two upper-case hex
    // digits, so 0x1E reads "1E".
    config.settings = {0x05, 3, 19200, 4, 0x1E, 0x46};
    return config;
}

// change runs on a copy of planned(), and expected lists the differences in the order
// differences() must return them, each as field, row (0 for fields outside the rows), first side,
// second side.
struct DifferenceCase {
    const char* name;
    std::function<void(PanelConfig&)> change;  // applied to the second side
    std::vector<Difference> expected;
    std::string firstLine;  // describe() of the first difference
};

// Lets gtest print a failing parameter as just its name rather than its raw bytes.
void PrintTo(const DifferenceCase& c, std::ostream* os) { *os << c.name; }

class DifferencesTest : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(DifferencesTest, EachDifferingFieldOnceWithBothSides) {
    const DifferenceCase& c = GetParam();
    PanelConfig other = planned();
    c.change(other);
    // Both sides start from planned(), so only the case's change can make them differ.
    const std::vector<Difference> found = panel::differences(planned(), other);
    EXPECT_EQ(found, c.expected);
    // operator== must agree with differences(): equal exactly when no difference is found.
    EXPECT_EQ(planned() == other, c.expected.empty());
    // The "Same" case finds nothing, so its empty firstLine is never compared.
    if (!found.empty()) {
        EXPECT_EQ(panel::describe(found.front()), c.firstLine);
    }
}

// Held as GBK bytes, so the expected difference and the describe() text carry the stored bytes
// unchanged rather than UTF-8.
const std::string kChineseData = Gbk::fromUtf8("一二");

// An index of -1 has no text and an empty side is described as "-", as SelectionLost and the unset
// key mode show; each test is named after its case's name.
INSTANTIATE_TEST_SUITE_P(
    Fields, DifferencesTest,
    ::testing::Values(DifferenceCase{"Same", [](PanelConfig&) {}, {}, ""},
                      DifferenceCase{"PortNumberText",
                                     [](PanelConfig& c) { c.port.portNumber = "4"; },
                                     {{Field::PortNumber, 0, "3", "4"}},
                                     "port number: 3 / 4"},
                      DifferenceCase{"DataOfOneRow",
                                     [](PanelConfig& c) { c.rows[16].data = "AABB"; },
                                     {{Field::Data, 17, "AA BB", "AABB"}},
                                     "row 17 data: AA BB / AABB"},
                      DifferenceCase{"DataInGbk",
                                     [](PanelConfig& c) { c.rows[0].data = kChineseData; },
                                     {{Field::Data, 1, "FD01", kChineseData}},
                                     "row 1 data: FD01 / " + kChineseData},
                      DifferenceCase{"SelectionLost",
                                     [](PanelConfig& c) { c.rows[47].keyIndex = -1; },
                                     {{Field::TriggerKey, 48, "0", ""}},
                                     "row 48 trigger key: 0 / -"},
                      DifferenceCase{"RowsInOrderKeyBeforeAction",
                                     [](PanelConfig& c) {
                                         // Changes are made out of order, last row first and
                                         // action before key; the expected list still runs row 1
                                         // key, row 1 action, row 48 action, so the output follows
                                         // row order and then field order within a row.
                                         c.rows[47].actionIndex = 1;
                                         c.rows[0].actionIndex = 3;
                                         c.rows[0].keyIndex = 2;
                                     },
                                     {{Field::TriggerKey, 1, "1", "2"},
                                      {Field::Action, 1, "2", "3"},
                                      {Field::Action, 48, "4", "1"}},
                                     "row 1 trigger key: 1 / 2"},
                      DifferenceCase{"AddressAsHex",
                                     [](PanelConfig& c) { c.settings.address = 0xFE; },
                                     {{Field::Address, 0, "05", "FE"}},
                                     "address: 05 / FE"},
                      DifferenceCase{"SettingNotPlannedOnOneSide",
                                     [](PanelConfig& c) { c.settings.keyMode.reset(); },
                                     {{Field::KeyMode, 0, "3", ""}},
                                     "key mode: 3 / -"},
                      DifferenceCase{
                          "EverySettingInOrder",
                          [](PanelConfig& c) { c.settings = {0x06, 0, 9600, 2, 0x00, 0x01}; },
                          {{Field::Address, 0, "05", "06"},
                           {Field::KeyMode, 0, "3", "0"},
                           {Field::BaudRate, 0, "19200", "9600"},
                           {Field::KeyCount, 0, "4", "2"},
                           {Field::DataInterval, 0, "1E", "00"},
                           {Field::DoubleClick, 0, "46", "01"}},
                          "address: 05 / 06"},
                      DifferenceCase{"PortTextsBeforeRowsBeforeSettings",
                                     [](PanelConfig& c) {
                                         // Settings, then a row, then the port are changed here;
                                         // the result still lists the port text first, the row
                                         // next and the setting last.
                                         c.settings.doubleClick = 0x47;
                                         c.rows[1].data = "01";
                                         c.port.baudRate = "";
                                     },
                                     {{Field::BaudRateText, 0, "9600", ""},
                                      {Field::Data, 2, "", "01"},
                                      {Field::DoubleClick, 0, "46", "47"}},
                                     "baud rate text: 9600 / -"}),
    [](const ::testing::TestParamInfo<DifferenceCase>& info) { return info.param.name; });

// selectableIndex clamps an index into a five-item list: anything below 0 gives -1 for no
// selection and anything above 4 gives 4, so 5 and 2147483647 both give 4.
TEST(SelectableIndex, AsAListOfFiveItemsTakesIt) {
    const struct {
        int index;
        int selected;
    } cases[] = {{-7, -1}, {-1, -1}, {0, 0}, {4, 4}, {5, 4}, {2147483647, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(panel::selectableIndex(c.index), c.selected) << "index " << c.index;
    }
}

}  // namespace
