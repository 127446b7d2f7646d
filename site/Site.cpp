/*
 * Equality for planned panels and sites, plus small helpers: one builds a planned panel from a
 * learning page's configuration, and the others turn rows and settings into the counts and texts
 * that the site file and reports show.
 */
#include "Site.h"

#include <cstdio>
#include <tuple>

#include "KeyMode.h"
#include "WriteRules.h"

namespace site {

bool PlannedPanel::operator==(const PlannedPanel& other) const {
    // Compares the record and the kept foreign keys too. Two panels that differ only in a key the
    // tool does not know are therefore unequal.
    return std::tie(name, bus, config, record, foreignKeys) ==
           std::tie(other.name, other.bus, other.config, other.record, other.foreignKeys);
}

bool Site::operator==(const Site& other) const {
    return std::tie(name, foreignKeys, panels, foreignSections) ==
           std::tie(other.name, other.foreignKeys, other.panels, other.foreignSections);
}

PlannedPanel panelFrom(const panel::PanelConfig& config, std::string name, std::string bus) {
    PlannedPanel planned;
    planned.name = std::move(name);
    planned.bus = std::move(bus);
    // Only rows and settings are copied. The port texts keep their defaults, and the record and
    // foreign keys start empty.
    planned.config.rows = config.rows;
    planned.config.settings = config.settings;
    return planned;
}

int learningRowCount(const panel::PanelConfig& config) {
    int count = 0;
    for (int r = 1; r <= panel::kRowCount; ++r) {
        // entryFrame yields a frame only for a row the write would send. Each has_value adds 0 or
        // 1, so the count ranges from 0 to kRowCount.
        count += panel::WriteRules::entryFrame(r, config.rows[static_cast<std::size_t>(r - 1)])
                     .has_value();
    }
    return count;
}

std::string hexByte(int value) {
    char digits[3];
    // Masking to the low byte keeps the output to two digits, so the three-char buffer fits them
    // and the terminator: 0x105 prints 05 and -1 prints FF.
    std::snprintf(digits, sizeof digits, "%02X", value & 0xFF);
    return digits;
}

std::string keyModeName(int code) {
    for (const protocol::KeyMode& mode : protocol::keyModes()) {
        // The first mode whose combo index equals the code wins; a code that no mode has gives an
        // empty string.
        if (mode.comboIndex == code) return std::string(mode.itemText);
    }
    return {};
}

}  // namespace site
