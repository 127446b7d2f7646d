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

std::optional<int> parseDecimal(const std::string& text, int low, int high) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 9) {
        return std::nullopt;
    }
    const int v = std::atoi(text.c_str());
    if (v < low || v > high) return std::nullopt;
    return v;
}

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
    while (std::getline(in, item, ',')) {
        auto v = parseHexByte(item, high);
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    if (out.empty() || text.back() == ',') return std::nullopt;
    return out;
}

struct Raw {
    std::optional<int> panels;
    std::vector<int> addresses;
    std::vector<int> modes;
    std::vector<int> silent;
    int baud = 9600;
};

std::string buildPanels(const Raw& raw, std::vector<PanelState>& panels) {
    const std::size_t count =
        raw.panels ? static_cast<std::size_t>(*raw.panels)
                   : std::max<std::size_t>({1, raw.addresses.size(), raw.modes.size()});
    if (raw.addresses.size() > count) return "--address lists more addresses than --panels allows";
    if (raw.modes.size() > count) return "--mode lists more modes than --panels allows";
    int address = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Panels without an address of their own count on from the one before.
        address = i < raw.addresses.size() ? raw.addresses[i] : (address % kLastAddress) + 1;
        PanelState p =
            makePanel(static_cast<std::uint8_t>(address),
                      static_cast<std::uint8_t>(i < raw.modes.size() ? raw.modes[i] : 0));
        p.baudRate = raw.baud;
        p.silent = std::find(raw.silent.begin(), raw.silent.end(), address) != raw.silent.end();
        panels.push_back(p);
    }
    for (const int address : raw.silent) {
        const bool named = std::any_of(panels.begin(), panels.end(),
                                       [&](const PanelState& p) { return p.address == address; });
        if (!named)
            return "--silent names " + hexByte(static_cast<std::uint8_t>(address)) +
                   ", the address of no panel";
    }
    return {};
}

}  // namespace

SimOptionsResult parseSimOptions(const std::vector<std::string>& args) {
    SimOptionsResult result;
    Raw raw;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "--help" || name == "-h") {
            result.options.help = true;
            return result;
        }
        const bool known = name == "--port" || name == "--panels" || name == "--address" ||
                           name == "--mode" || name == "--silent" || name == "--baud" ||
                           name == "--ports-dir" || name == "--log";
        if (!known) {
            result.error = "unknown option " + args[i];
            return result;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                result.error = name + " needs a value";
                return result;
            }
            value = args[++i];
        }
        std::string bad;
        if (name == "--port") {
            auto v = parseDecimal(*value, 1, kMaxPort);
            if (v)
                result.options.port = *v;
            else
                bad = "a port number from 1 to 999";
        } else if (name == "--panels") {
            raw.panels = parseDecimal(*value, 1, kMaxPanels);
            if (!raw.panels) bad = "a panel count from 1 to 16";
        } else if (name == "--address" || name == "--silent") {
            auto v = parseHexList(*value, kLastAddress);
            if (v)
                (name == "--address" ? raw.addresses : raw.silent) = *v;
            else
                bad = "addresses of two hex digits, 00 to FE, separated by commas";
        } else if (name == "--mode") {
            auto v = parseHexList(*value, kLastMode);
            if (v)
                raw.modes = *v;
            else
                bad = "key modes 00 to 05, separated by commas";
        } else if (name == "--baud") {
            auto v = parseDecimal(*value, 0, 115200);
            if (v && (*v == 9600 || *v == 19200 || *v == 38400 || *v == 115200))
                raw.baud = *v;
            else
                bad = "one of 9600, 19200, 38400 and 115200";
        } else if (value->empty()) {
            bad = name == "--log" ? "a file" : "a folder";
        } else if (name == "--log") {
            result.options.logPath = *value;
        } else {
            result.options.portsDir = *value;
        }
        if (!bad.empty()) {
            result.error = name + " takes " + bad + ", not \"" + *value + "\"";
            return result;
        }
    }
    result.error = buildPanels(raw, result.options.panels);
    return result;
}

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
  --panels K           number of panels on the bus, 1 to 16 (default: 1, or as
                       many as --address or --mode list)
  --address XX[,XX...] bus addresses of the panels in hex, 00 to FE; panels
                       without one count on from the one before (default 01,
                       02, ...)
  --mode XX[,XX...]    key modes of the panels, 00 to 05 (default 00):
                       00 custom A code, 01 custom AB code, 02 fixed A code,
                       03 fixed AB code, 04 Modbus mode, 05 single/double-click
  --silent XX[,XX...]  the panels at these addresses never answer the read
                       command (a broken transmitter); they obey every
                       frame all the same
  --baud R             the rate every panel listens at: 9600, 19200, 38400 or
                       115200 (default 9600); a panel ignores a line that the
                       tool runs at another rate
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
  q + Enter, Ctrl+C or SIGTERM       quit and remove the link
)";
}

}  // namespace sim
