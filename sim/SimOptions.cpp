/*
 * Parses panel-sim's command line into SimOptions without opening or changing anything outside it.
 * parseSimOptions walks the arguments and hands each option's value to readValue. readValue stores
 * the value either in the options, in their tweaks or in a scratch Raw record of panel placement.
 * When no site file is given, buildPanels then places the panels from Raw and applyTweaks changes
 * and adds panels. With a site file, both steps are skipped: the panels stay empty and the tweaks
 * stay unapplied. Every failure ends parsing and produces a single message naming the option and
 * what it takes.
 */
#include "SimOptions.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace sim {

namespace {

constexpr int kMaxPort = 999;
constexpr int kLastAddress = 0xFE;
constexpr int kLastMode = 0x05;

// Only plain digits are accepted, with no sign or spaces; at most nine of them keeps atoi within
// int range. For example, "0999" gives 999 and "1000" fails the range check for a port.
std::optional<int> parseDecimal(const std::string& text, int low, int high) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 9) {
        return std::nullopt;
    }
    const int v = std::atoi(text.c_str());
    if (v < low || v > high) return std::nullopt;
    return v;
}

// Exactly two hex digits are required, so "5" and "005" fail; the result lies in 0..255 before the
// high check.
std::optional<int> parseHexByte(const std::string& text, int high) {
    if (text.size() != 2 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return std::nullopt;
    }
    const int v = static_cast<int>(std::strtol(text.c_str(), nullptr, 16));
    if (v > high) return std::nullopt;
    return v;
}

std::optional<std::vector<int>> parseHexList(const std::string& text, int high) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string item;
    // Every item between commas must be a valid byte, so "01,,02" fails on its empty middle item.
    while (std::getline(in, item, ',')) {
        auto v = parseHexByte(item, high);
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    // getline yields no item after a trailing comma, hence the explicit check; out.empty() is
    // tested first, so back() is never called on empty text.
    if (out.empty() || text.back() == ',') return std::nullopt;
    return out;
}

// "XX=YY,XX=YY": pairs of two hex digits each; the second may be left out
// where it has a default.
std::optional<std::vector<std::pair<int, int>>> parsePairs(const std::string& text, int highFirst,
                                                           int highSecond,
                                                           std::optional<int> defaultSecond) {
    std::vector<std::pair<int, int>> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        const auto eq = item.find('=');
        // With no '=', substr(0, npos) takes the whole item, and second keeps the default; without
        // a default, "0A" fails, and so does "0A=".
        const auto first = parseHexByte(item.substr(0, eq), highFirst);
        std::optional<int> second = defaultSecond;
        if (eq != std::string::npos) second = parseHexByte(item.substr(eq + 1), highSecond);
        if (!first || !second) return std::nullopt;
        out.emplace_back(*first, *second);
    }
    if (out.empty() || text.back() == ',') return std::nullopt;
    return out;
}

// Scratch record of the placement options; placed tells buildPanels that the user placed panels.
struct Raw {
    std::optional<int> panels;
    std::vector<int> addresses;
    std::vector<int> modes;
    bool placed = false;  // --panels, --address or --mode given
    int fresh = 0;
};

std::string buildPanels(const Raw& raw, std::vector<PanelState>& panels) {
    // Fresh panels alone make a bus of their own.
    const std::size_t least = raw.fresh > 0 && !raw.placed ? 0 : 1;
    // An explicit --panels wins; otherwise the count is the longest of the address and mode lists,
    // and at least least.
    const std::size_t count =
        raw.panels ? static_cast<std::size_t>(*raw.panels)
                   : std::max<std::size_t>({least, raw.addresses.size(), raw.modes.size()});
    if (raw.addresses.size() > count) return "--address lists more addresses than --panels allows";
    if (raw.modes.size() > count) return "--mode lists more modes than --panels allows";
    int address = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Panels without an address of their own count on from the one before.
        address = i < raw.addresses.size() ? raw.addresses[i] : (address % kLastAddress) + 1;
        panels.push_back(
            makePanel(static_cast<std::uint8_t>(address),
                      static_cast<std::uint8_t>(i < raw.modes.size() ? raw.modes[i] : 0)));
    }
    return {};
}

// Every panel at the address gets the change; an address of no panel is an error.
template <class Change>
std::string changeAt(const char* option, int address, std::vector<PanelState>& panels,
                     Change change) {
    bool named = false;
    for (PanelState& p : panels) {
        // Duplicate addresses are allowed, so one tweak can change several panels.
        if (p.address != address) continue;
        change(p);
        named = true;
    }
    return named ? std::string()
                 : std::string(option) + " names " + hexByte(static_cast<std::uint8_t>(address)) +
                       ", the address of no panel";
}

// Every name parseSimOptions accepts, apart from --help and -h, which are handled before the
// lookup.
const char* const kOptions[] = {"--port",       "--panels", "--address",   "--mode",
                                "--silent",     "--baud",   "--ports-dir", "--site",
                                "--bus",        "--late",   "--late-by",   "--other-mode",
                                "--answers-as", "--extra",  "--fresh",     "--walk",
                                "--log"};

// Takes the option's value; what the option takes when the value is not that.
std::string readValue(const std::string& name, const std::string& value, SimOptions& o, Raw& raw) {
    // The return value is empty when the value was taken; otherwise it is the wording of what the
    // option accepts, which parseSimOptions places after "takes". A repeated option replaces its
    // earlier value.
    const char* const addresses = "addresses of two hex digits, 00 to FE, separated by commas";
    const char* const pairs = "pairs XX=YY of two hex digits, separated by commas";
    PanelTweaks& t = o.tweaks;
    if (name == "--port") {
        const auto v = parseDecimal(value, 1, kMaxPort);
        if (v) o.port = *v;
        return v ? "" : "a port number from 1 to 999";
    }
    if (name == "--panels") {
        raw.panels = parseDecimal(value, 1, kMaxPanels);
        // placed is set even when the count is bad; parsing stops at that error anyway.
        raw.placed = true;
        return raw.panels ? "" : "a panel count from 1 to " + std::to_string(kMaxPanels);
    }
    if (name == "--address" || name == "--silent" || name == "--late") {
        const auto v = parseHexList(value, kLastAddress);
        // The three hex-list options share one parser, and the ternary picks the list that
        // receives the result.
        if (v) (name == "--address" ? raw.addresses : name == "--silent" ? t.silent : t.late) = *v;
        raw.placed = raw.placed || name == "--address";
        return v ? "" : addresses;
    }
    if (name == "--mode") {
        const auto v = parseHexList(value, kLastMode);
        if (v) raw.modes = *v;
        raw.placed = true;
        return v ? "" : "key modes 00 to 05, separated by commas";
    }
    if (name == "--other-mode" || name == "--extra") {
        const bool extra = name == "--extra";
        const auto v = parsePairs(value, kLastAddress, kLastMode,
                                  extra ? std::optional<int>(0) : std::nullopt);
        if (v) (extra ? t.extra : t.otherMode) = *v;
        return v       ? ""
               : extra ? "addresses XX or XX=MM (a key mode 00 to 05), separated by commas"
                       : "pairs XX=MM of an address and a key mode 00 to 05, separated by commas";
    }
    if (name == "--answers-as") {
        const auto v = parsePairs(value, kLastAddress, kLastAddress, std::nullopt);
        if (v) t.answersAs = *v;
        return v ? "" : pairs;
    }
    if (name == "--fresh") {
        const auto v = parseDecimal(value, 1, kMaxPanels);
        if (v) t.fresh = *v;
        return v ? "" : "a panel count from 1 to " + std::to_string(kMaxPanels);
    }
    if (name == "--walk") {
        const auto v = parseDecimal(value, 1, 60000);
        if (v) o.walkMs = *v;
        return v ? "" : "a pace from 1 to 60000 ms";
    }
    if (name == "--late-by") {
        const auto v = parseDecimal(value, 1, 1000);
        if (v) t.lateByMs = *v;
        return v ? "" : "a time from 1 to 1000 ms";
    }
    if (name == "--baud") {
        const auto v = parseDecimal(value, 0, 115200);
        // The wide range only checks that the value is a number; only the four listed rates are
        // kept.
        const bool known = v && (*v == 9600 || *v == 19200 || *v == 38400 || *v == 115200);
        if (known) t.baud = *v;
        return known ? "" : "one of 9600, 19200, 38400 and 115200";
    }
    // The only options still unhandled here are --ports-dir, --site, --log and --bus, so the last
    // wording belongs to --bus.
    if (value.empty())
        return name == "--ports-dir" ? "a folder"
               : name == "--site"    ? "a site file"
               : name == "--log"     ? "a file"
                                     : "a bus's label";
    if (name == "--ports-dir") o.portsDir = value;
    if (name == "--site") o.sitePath = value;
    if (name == "--bus") o.bus = value;
    if (name == "--log") o.logPath = value;
    return {};
}

}  // namespace

std::string applyTweaks(const PanelTweaks& t, std::vector<PanelState>& panels) {
    // The total is checked before anything is added, so on error the panels are left unchanged.
    if (panels.size() + t.extra.size() + static_cast<std::size_t>(t.fresh) >
        static_cast<std::size_t>(kMaxPanels)) {
        return "more than " + std::to_string(kMaxPanels) + " panels";
    }
    for (const auto& [address, mode] : t.extra) {
        panels.push_back(
            makePanel(static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(mode)));
    }
    // Extra and fresh panels are added before the address tweaks run, so --silent and the others
    // can name an extra panel's address.
    for (int i = 0; i < t.fresh; ++i) panels.push_back(makeFreshPanel());
    for (PanelState& p : panels) p.baudRate = t.baud;
    std::string error;
    // Only the first failing tweak is reported; once error is set, later changes are skipped.
    const auto each = [&](const char* option, int address, auto change) {
        if (error.empty()) error = changeAt(option, address, panels, change);
    };
    for (const int a : t.silent) each("--silent", a, [](PanelState& p) { p.silent = true; });
    for (const int a : t.late) {
        // lateByMs is read here, after all parsing, so --late-by works whether it comes before or
        // after --late.
        each("--late", a,
             [&t](PanelState& p) { p.replyDelay = std::chrono::milliseconds(t.lateByMs); });
    }
    for (const auto& [a, mode] : t.otherMode) {
        each("--other-mode", a,
             [mode = mode](PanelState& p) { p.keyMode = static_cast<std::uint8_t>(mode); });
    }
    for (const auto& [a, named] : t.answersAs) {
        each("--answers-as", a,
             [named = named](PanelState& p) { p.replyAddress = static_cast<std::uint8_t>(named); });
    }
    return error;
}

SimOptionsResult parseSimOptions(const std::vector<std::string>& args) {
    SimOptionsResult result;
    SimOptions& o = result.options;
    Raw raw;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only arguments starting with "--" are split at '=', so "--port=9" and "--port 9" are
        // equivalent.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "--help" || name == "-h") {
            o.help = true;
            return result;
        }
        // Unknown names are reported as typed, including any "=value".
        if (std::find(std::begin(kOptions), std::end(kOptions), name) == std::end(kOptions)) {
            result.error = "unknown option " + args[i];
            return result;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                result.error = name + " needs a value";
                return result;
            }
            // The next argument is taken as the value even when it looks like an option, so
            // "--port --panels" fails because of the port value.
            value = args[++i];
        }
        if (const std::string bad = readValue(name, *value, o, raw); !bad.empty()) {
            result.error = name + " takes " + bad + ", not \"" + *value + "\"";
            return result;
        }
    }
    // With a site file, the function returns before building panels, which leaves panels empty and
    // the tweaks unapplied.
    if (!o.sitePath.empty()) {
        // The site places the panels; the tweaks wait for them.
        if (raw.placed) result.error = "--site does not go with --panels, --address or --mode";
        return result;
    }
    if (o.bus) {
        result.error = "--bus needs --site";
        return result;
    }
    // fresh is copied here because --fresh may come after the placement options.
    raw.fresh = o.tweaks.fresh;
    result.error = buildPanels(raw, o.panels);
    if (result.error.empty()) result.error = applyTweaks(o.tweaks, o.panels);
    return result;
}

// The ranges and defaults described here repeat those checked in readValue and set in the header
// constants, so a change to one needs the other.
std::string simHelpText() {
    return R"(Usage: panel-sim [options]

A bus of virtual four-key wall switch panels for the configuration tool, for
learning the tool and preparing a learning table without an adapter.

panel-sim opens a pseudo-terminal and publishes the tool's side of it as the
link ports/COM<n> in the tool's data folder. Type that number n as the port
number in the tool (and the baud rate the panels listen at, 9600 unless
changed) and click 启动. panel-sim runs until it is interrupted, then removes
its link again.

Options:
  --port N             port number n of the link COM<n>, 1 to 999 (default 9)
  --panels K           number of panels on the bus, 1 to 254 (default: 1, or as
                       many as --address or --mode list)
  --address XX[,XX...] bus addresses of the panels in hex, 00 to FE; panels
                       without one count on from the one before (default 01,
                       02, ...)
  --mode XX[,XX...]    key modes of the panels, 00 to 05 (default 00):
                       00 custom A code, 01 custom AB code, 02 fixed A code,
                       03 fixed AB code, 04 Modbus mode, 05 single/double-click
  --site FILE          put the panels a site file plans on the bus instead: each
                       panel with an address, at that address and its key
                       mode (00 where none is planned)
  --bus LABEL          with --site: only the panels of that bus (its 总线)
  --silent XX[,XX...]  the panels at these addresses never answer the read
                       command (a broken transmitter); they obey every
                       frame all the same
  --late XX[,XX...]    the panels at these addresses answer late: --late-by
                       milliseconds after the frame instead of 5
  --late-by MS         how late --late panels answer, 1 to 1000 (default 50)
  --other-mode XX=MM[,...]
                       the panel at XX has key mode MM instead (as if it had
                       been set up wrongly)
  --answers-as XX=YY[,...]
                       the panel at XX answers naming the address YY
  --extra XX[=MM][,...]
                       one panel more at XX, key mode MM (default 00): a panel
                       nobody planned
  --baud R             the rate every panel listens at: 9600, 19200, 38400 or
                       115200 (default 9600); a panel ignores a line that the
                       tool runs at another rate
  --fresh K            K panels more as they come out of the box, not yet
                       addressed: at address 00 (no bus address), key mode
                       00, outside configuration state; alone, the bus holds
                       only them
  --walk MS            press every learnt key of every panel in turn, one
                       press every MS milliseconds, round and round (panels
                       learn their keys from the tool's write)
  --ports-dir DIR      make the link in DIR instead of the ports folder of the
                       data folder (the program's folder when writable, else
                       the user's configuration folder)
  --log FILE           also write every frame on the bus to FILE as it comes,
                       as CSV in the columns of the tool's bus log:
                       时间,间隔 ms,方向,字节,含义 (收 what the panels received,
                       发 what they sent; the meaning in the words below)
  -h, --help           show this text

Each panel starts outside configuration state with an empty learning table,
four keys, multi-data interval 1E and double-click constant 46.

While it runs, panel-sim prints every frame it receives, decoded in words, and
what each panel did with it, for example
  received FD 66 66 66 66 AA AA AA CF: enter configuration state, every panel
    panel 01: enters configuration state
Frames are told apart by the silence between them (3 ms); frames that the
pseudo-terminal delivers together are taken apart when that is unambiguous
("no silence in ..."). A panel in configuration state answers the read
command after 5 ms; answers of several panels at once collide on the bus,
their bytes interleaved.

Commands while running:
  s + Enter, or the signal SIGUSR1   print every panel's state and learning table
  press XX K A + Enter               the panel at XX has key K (1 to 4) pressed
                                     with action A (0 off, 1 on, 2 single click,
                                     3 double click, 4 long press): it sends its
                                     learnt data for them, its multi-data
                                     interval between two items
  q + Enter, Ctrl+C or SIGTERM       quit and remove the link
)";
}

}  // namespace sim
