/*
 * Checks sim::parseSimOptions against argument lists. One table compares the panels it builds
 * (address, key mode, rate) and the port and folder with expected values. A second table compares
 * the exact error text for refused input. Single tests cover silent marking, the log path,
 * per-address tweaks, site mode and the help text. Each test parses its own argument vector, so no
 * state passes between cases, and error strings are matched character for character.
 */
#include <gtest/gtest.h>

#include "SimOptions.h"

namespace {

// One accepted argument list and what it must yield. Addresses and modes are listed in panel
// order, and baud is one rate that every built panel must carry.
struct OptionsCase {
    const char* name;
    std::vector<std::string> args;
    int port;
    std::vector<int> addresses;
    std::vector<int> modes;
    int baud;
    std::string portsDir;
    // Lets gtest print only the case name when a check fails, instead of the raw bytes of the
    // struct.
    friend void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }
};

class OptionsCases : public ::testing::TestWithParam<OptionsCase> {};

// Requires an empty error first, because the panel checks mean nothing after a refusal. It then
// flattens the panels into address and mode lists, so one comparison covers both order and count.
TEST_P(OptionsCases, BuildsThePanels) {
    const OptionsCase& c = GetParam();
    const auto r = sim::parseSimOptions(c.args);
    ASSERT_EQ(r.error, "");
    EXPECT_FALSE(r.options.help);
    EXPECT_EQ(r.options.port, c.port);
    EXPECT_EQ(r.options.portsDir, c.portsDir);
    std::vector<int> addresses, modes;
    for (const auto& p : r.options.panels) {
        addresses.push_back(p.address);
        modes.push_back(p.keyMode);
        EXPECT_EQ(p.baudRate, c.baud);
        // No option in these cases puts a panel into configuration state at start.
        EXPECT_FALSE(p.configState);
    }
    EXPECT_EQ(addresses, c.addresses);
    EXPECT_EQ(modes, c.modes);
}

// Defaults are port 9, one panel at 01 in key mode 00, 9600 and no folder. With --panels 3 and
// --address FD, the unlisted panels count on: FE, then FF is skipped and the count wraps to 01,
// not 00. A mode list also sets the count, so --mode 03,05 with address 10 gives panels 10 and 11.
// Each --fresh panel sits at 00 and comes after the others. Every instance is named after its
// case, so names must stay unique.
INSTANTIATE_TEST_SUITE_P(
    Good, OptionsCases,
    ::testing::Values(
        OptionsCase{"Defaults", {}, 9, {0x01}, {0}, 9600, ""},
        OptionsCase{
            "PortAndDir", {"--port", "3", "--ports-dir", "/tmp/x"}, 3, {0x01}, {0}, 9600, "/tmp/x"},
        OptionsCase{"EqualsForm", {"--port=12", "--ports-dir=/a b"}, 12, {0x01}, {0}, 9600, "/a b"},
        OptionsCase{"PanelsCountUp", {"--panels", "3"}, 9, {0x01, 0x02, 0x03}, {0, 0, 0}, 9600, ""},
        OptionsCase{
            "AddressListSetsCount", {"--address", "1e,05"}, 9, {0x1E, 0x05}, {0, 0}, 9600, ""},
        OptionsCase{"MissingAddressesCountOn",
                    {"--panels", "3", "--address", "FD"},
                    9,
                    {0xFD, 0xFE, 0x01},
                    {0, 0, 0},
                    9600,
                    ""},
        OptionsCase{"ModesPerPanel",
                    {"--mode", "03,05", "--address", "10"},
                    9,
                    {0x10, 0x11},
                    {3, 5},
                    9600,
                    ""},
        OptionsCase{"Rate", {"--baud", "115200"}, 9, {0x01}, {0}, 115200, ""},
        OptionsCase{"AddressZeroAllowed", {"--address", "00"}, 9, {0x00}, {0}, 9600, ""},
        OptionsCase{"FreshAlone", {"--fresh", "1"}, 9, {0x00}, {0}, 9600, ""},
        OptionsCase{"FreshBesideOthers",
                    {"--address", "05", "--fresh", "2", "--baud", "19200"},
                    9,
                    {0x05, 0x00, 0x00},
                    {0, 0, 0},
                    19200,
                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused argument list and the exact message it must produce.
struct BadCase {
    const char* name;
    std::vector<std::string> args;
    const char* error;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class BadOptionsCases : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadOptionsCases, Refused) {
    // Compares only the error text; what the options hold after a refusal is not checked.
    EXPECT_EQ(sim::parseSimOptions(GetParam().args).error, GetParam().error);
}

// The messages fix these ranges: port 1 to 999, panel count 1 to 254 (also for --fresh), addresses
// of exactly two hex digits 00 to FE, key modes 00 to 05, rates 9600, 19200, 38400 and 115200, and
// late-by 1 to 1000 ms. Extras count toward the 254 cap, so 254 panels plus one extra is refused.
// --site excludes --panels, --address and --mode, and --bus requires --site.
INSTANTIATE_TEST_SUITE_P(
    Bad, BadOptionsCases,
    ::testing::Values(
        BadCase{"Unknown", {"--speed", "1"}, "unknown option --speed"},
        BadCase{"MissingValue", {"--port"}, "--port needs a value"},
        BadCase{"NoFreshPanels",
                {"--fresh", "0"},
                "--fresh takes a panel count from 1 to 254, not \"0\""},
        BadCase{"PortZero", {"--port", "0"}, "--port takes a port number from 1 to 999, not \"0\""},
        BadCase{"PortText",
                {"--port", "COM3"},
                "--port takes a port number from 1 to 999, not \"COM3\""},
        BadCase{"TooManyPanels",
                {"--panels", "255"},
                "--panels takes a panel count from 1 to 254, not \"255\""},
        BadCase{"AddressFF",
                {"--address", "01,FF"},
                "--address takes addresses of two hex digits, 00 to FE, separated by commas, not "
                "\"01,FF\""},
        BadCase{"AddressOneDigit",
                {"--address", "1"},
                "--address takes addresses of two hex digits, 00 to FE, separated by commas, not "
                "\"1\""},
        BadCase{"AddressTrailingComma",
                {"--address", "01,"},
                "--address takes addresses of two hex digits, 00 to FE, separated by commas, not "
                "\"01,\""},
        BadCase{"Mode06",
                {"--mode", "06"},
                "--mode takes key modes 00 to 05, separated by commas, not \"06\""},
        BadCase{"Rate4800",
                {"--baud", "4800"},
                "--baud takes one of 9600, 19200, 38400 and 115200, not \"4800\""},
        BadCase{"EmptyDir", {"--ports-dir="}, "--ports-dir takes a folder, not \"\""},
        BadCase{"EmptyLog", {"--log", ""}, "--log takes a file, not \"\""},
        BadCase{"SilentNotAPanel",
                {"--address", "01,05", "--silent", "05,7F"},
                "--silent names 7F, the address of no panel"},
        BadCase{"SilentFF",
                {"--silent", "FF"},
                "--silent takes addresses of two hex digits, 00 to FE, separated by commas, not "
                "\"FF\""},
        BadCase{"ListLongerThanCount",
                {"--panels", "1", "--address", "01,02"},
                "--address lists more addresses than --panels allows"},
        BadCase{"ModesLongerThanCount",
                {"--panels", "2", "--mode", "01,02,03"},
                "--mode lists more modes than --panels allows"},
        BadCase{"LateNotAPanel", {"--late", "02"}, "--late names 02, the address of no panel"},
        BadCase{"OtherModeNotAPanel",
                {"--address", "01", "--other-mode", "05=03"},
                "--other-mode names 05, the address of no panel"},
        BadCase{"OtherModeWithoutMode",
                {"--other-mode", "01"},
                "--other-mode takes pairs XX=MM of an address and a key mode 00 to 05, separated "
                "by commas, not \"01\""},
        BadCase{"AnswersAsFF",
                {"--answers-as", "01=FF"},
                "--answers-as takes pairs XX=YY of two hex digits, separated by commas, not "
                "\"01=FF\""},
        BadCase{"ExtraMode06",
                {"--extra", "10=06"},
                "--extra takes addresses XX or XX=MM (a key mode 00 to 05), separated by commas, "
                "not \"10=06\""},
        BadCase{"LateByZero",
                {"--late-by", "0"},
                "--late-by takes a time from 1 to 1000 ms, not \"0\""},
        BadCase{"TooManyWithExtras", {"--panels", "254", "--extra", "01"}, "more than 254 panels"},
        BadCase{"SiteWithAddresses",
                {"--site", "a.mbsite", "--address", "01"},
                "--site does not go with --panels, --address or --mode"},
        BadCase{"BusWithoutSite", {"--bus", "1"}, "--bus needs --site"},
        BadCase{"EmptySite", {"--site="}, "--site takes a site file, not \"\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Silent marking goes by address, not by position. 05 sits at two panels and both turn silent, the
// order of the --silent list does not matter, and the unlisted 7F stays heard. The second loop
// shows that no panel is silent by default.
TEST(SimOptions, SilentMarksEveryPanelAtItsAddresses) {
    const auto r = sim::parseSimOptions({"--address", "01,05,05,7F", "--silent", "05,01"});
    ASSERT_EQ(r.error, "");
    std::vector<bool> silent;
    for (const auto& p : r.options.panels) silent.push_back(p.silent);
    EXPECT_EQ(silent, (std::vector<bool>{true, true, true, false}));
    for (const auto& p : sim::parseSimOptions({"--panels", "2"}).options.panels) {
        EXPECT_FALSE(p.silent);
    }
}

// The log path is kept as given, spaces included, and is empty when --log is absent.
TEST(SimOptions, LogFile) {
    EXPECT_EQ(sim::parseSimOptions({"--log", "/tmp/bus.csv"}).options.logPath, "/tmp/bus.csv");
    EXPECT_EQ(sim::parseSimOptions({"--log=a b.csv"}).options.logPath, "a b.csv");
    EXPECT_EQ(sim::parseSimOptions({}).options.logPath, "");
}

// Four listed panels plus two extras give six, with the extras appended in the order given. Each
// tweak lands only on the panel at its address: 02 gets an 80 ms delay while 01 keeps
// sim::kReplyDelay, 03 switches to mode 05, 04 answers as 14, and extra 20, given without =MM,
// gets mode 00. The rate reaches the extras too.
TEST(SimOptions, TweaksChangeThePanelsAtTheirAddresses) {
    const auto r = sim::parseSimOptions({"--address", "01,02,03,04", "--late", "02", "--late-by",
                                         "80", "--other-mode", "03=05", "--answers-as", "04=14",
                                         "--extra", "20,21=03", "--baud", "19200"});
    ASSERT_EQ(r.error, "");
    const auto& p = r.options.panels;
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[0].replyDelay, sim::kReplyDelay);
    EXPECT_EQ(p[1].replyDelay, std::chrono::milliseconds(80));
    EXPECT_EQ(p[2].keyMode, 0x05);
    EXPECT_EQ(p[3].replyAddress, std::optional<std::uint8_t>(0x14));
    EXPECT_EQ(p[4].address, 0x20);
    EXPECT_EQ(p[4].keyMode, 0x00);
    EXPECT_EQ(p[5].address, 0x21);
    EXPECT_EQ(p[5].keyMode, 0x03);
    for (const auto& panel : p) EXPECT_EQ(panel.baudRate, 19200);
}

// With a site file no panels are built at parse time. The path, the bus name as text and the
// tweaks are kept in the options, to be applied to the panels read from the site.
TEST(SimOptions, ASitePlacesThePanelsLater) {
    const auto r = sim::parseSimOptions({"--site", "a.mbsite", "--bus", "1", "--silent", "05"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.panels.empty());
    EXPECT_EQ(r.options.sitePath, "a.mbsite");
    EXPECT_EQ(r.options.bus, std::optional<std::string>("1"));
    EXPECT_EQ(r.options.tweaks.silent, std::vector<int>{0x05});
}

// Help is set even when it follows other valid options, and -h works like --help. The help text
// must mention every option, both signals and the ports/COM<n> pattern.
TEST(SimOptions, HelpWinsAndNamesEveryOption) {
    EXPECT_TRUE(sim::parseSimOptions({"--port", "3", "--help"}).options.help);
    EXPECT_TRUE(sim::parseSimOptions({"-h"}).options.help);
    const std::string help = sim::simHelpText();
    for (const char* option :
         {"--port", "--panels", "--address", "--mode", "--silent", "--baud", "--ports-dir", "--log",
          "--site", "--bus", "--late", "--late-by", "--other-mode", "--answers-as", "--extra",
          "--help", "SIGUSR1", "SIGTERM", "ports/COM<n>"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

}  // namespace
