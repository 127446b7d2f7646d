/*
 * Reads the panels a site file plans and turns them into panels for the bus. sectionsOf splits the
 * INI-style text into named sections of key=value entries. readSitePanels keeps only the sections
 * named by the panel prefix followed by a number, sorts them by that number and reads each one's
 * name, bus, address and key mode, stopping at the first bad value with a message. panelsOnBus
 * then takes the planned panels that have an address and, when a bus is named, belong to that bus,
 * and makes each one with key mode 0 where none is planned.
 */
#include "SitePanels.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace sim {

namespace {

// GBK bytes of the names the site file uses.
constexpr char kPanelPrefix[] = "\xc3\xe6\xb0\xe5";              // 面板
constexpr char kNameKey[] = "\xc3\xfb\xb3\xc6";                  // 名称
constexpr char kBusKey[] = "\xd7\xdc\xcf\xdf";                   // 总线
constexpr char kAddressKey[] = "\xb5\xd8\xd6\xb7";               // 地址
constexpr char kModeKey[] = "\xb0\xb4\xbc\xfc\xc4\xa3\xca\xbd";  // 按键模式

// The key modes' names by code, as the panel's documentation lists them.
constexpr std::array<const char*, 6> kModeNames{
    "\xd7\xd4\xb6\xa8\xd2\xe5\x41\xc2\xeb",      // 00 自定义A码
    "\xd7\xd4\xb6\xa8\xd2\xe5\x41\x42\xc2\xeb",  // 01 自定义AB码
    "\xb9\xcc\xb6\xa8\x41\xc2\xeb",              // 02 固定A码
    "\xb9\xcc\xb6\xa8\x41\x42\xc2\xeb",          // 03 固定AB码
    "Modbus\xc4\xa3\xca\xbd",                    // 04 Modbus模式
    "\xb5\xa5\xcb\xab\xbb\xf7\xc4\xa3\xca\xbd",  // 05 单双击模式
};

// Counts distinct section names; one more makes the whole read fail.
constexpr std::size_t kMaxSections = 4096;

std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    // Only spaces and tabs are trimmed, so other whitespace stays part of a name or value.
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

using Section = std::map<std::string, std::string>;

// Every section's keys; a later section or key of the same name is not read.
std::vector<std::pair<std::string, Section>> sectionsOf(const std::string& bytes,
                                                        std::string& error) {
    std::vector<std::pair<std::string, Section>> sections;
    std::map<std::string, std::size_t> seen;
    Section* current = nullptr;
    Section ignored;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        // Handles CRLF line endings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = trimmed(line);
        // Lines starting with ';' after trimming are comments.
        if (line.empty() || line[0] == ';') continue;
        const auto close = line.find(']');
        // A line that opens with '[' but has no ']' is read as an ordinary key line instead.
        if (line[0] == '[' && close != std::string::npos) {
            const std::string name = trimmed(line.substr(1, close - 1));
            if (seen.count(name)) {
                // The keys of a repeated section are collected in ignored, which is never
                // returned.
                current = &ignored;
                continue;
            }
            if (sections.size() == kMaxSections) {
                error = "more than " + std::to_string(kMaxSections) + " sections";
                return {};
            }
            seen[name] = sections.size();
            sections.emplace_back(name, Section{});
            // current is taken again after each emplace_back, because the vector may have moved
            // the earlier sections.
            current = &sections.back().second;
            continue;
        }
        const auto equals = line.find('=');
        // Key lines before the first section header are dropped.
        if (!current || equals == std::string::npos) continue;
        // emplace keeps the first value of a repeated key.
        current->emplace(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
    }
    return sections;
}

// The n of 面板<n>, or 0.
int panelNumber(const std::string& section) {
    const std::string prefix = kPanelPrefix;
    if (section.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::string digits = section.substr(prefix.size());
    // At most four digits keeps stoi within range, and a leading zero is refused, so "01" and "0"
    // are not panel numbers.
    if (digits.empty() || digits.size() > 4 || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    return std::stoi(digits);
}

std::string valueOf(const Section& section, const char* key) {
    const auto found = section.find(key);
    return found == section.end() ? std::string() : found->second;
}

}  // namespace

SitePanelsRead readSitePanels(const std::string& bytes) {
    SitePanelsRead read;
    std::vector<std::pair<int, Section>> numbered;
    // On error, sectionsOf returns nothing, so this loop does no work and the check below reports
    // the error.
    for (auto& [name, section] : sectionsOf(bytes, read.error)) {
        if (const int n = panelNumber(name)) numbered.emplace_back(n, std::move(section));
    }
    if (!read.error.empty()) return read;
    // No two sections share a number, because section names are unique and leading zeros are
    // refused, so the unstable sort still gives a fixed order.
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [n, section] : numbered) {
        SitePanel p;
        p.name = valueOf(section, kNameKey);
        p.bus = valueOf(section, kBusKey);
        const std::string address = valueOf(section, kAddressKey);
        if (!address.empty()) {
            // Exactly two hex digits of either case are accepted; "FF" gives 255 and is refused,
            // while "0a" gives 0A.
            const int high = address.size() == 2 ? hexDigit(address[0]) : -1;
            const int low = address.size() == 2 ? hexDigit(address[1]) : -1;
            if (high < 0 || low < 0 || high * 16 + low > 0xFE) {
                read.error = "panel " + std::to_string(n) + ": the address \"" + address +
                             "\" is no address 00 to FE";
                return read;
            }
            p.address = static_cast<std::uint8_t>(high * 16 + low);
        }
        const std::string mode = valueOf(section, kModeKey);
        if (!mode.empty()) {
            // The mode must match a name in the table byte for byte, and its position there is the
            // mode code.
            const auto known = std::find(kModeNames.begin(), kModeNames.end(), mode);
            if (known == kModeNames.end()) {
                read.error = "panel " + std::to_string(n) + ": no key mode of that name";
                return read;
            }
            p.keyMode = static_cast<std::uint8_t>(known - kModeNames.begin());
        }
        read.panels.push_back(std::move(p));
    }
    return read;
}

std::vector<PanelState> panelsOnBus(const std::vector<SitePanel>& planned,
                                    const std::optional<std::string>& bus) {
    std::vector<PanelState> panels;
    for (const SitePanel& p : planned) {
        // Panels without an address are left off the bus; the bus name must match exactly as
        // typed.
        if ((bus && p.bus != *bus) || !p.address) continue;
        panels.push_back(makePanel(*p.address, p.keyMode.value_or(0)));
    }
    return panels;
}

}  // namespace sim
