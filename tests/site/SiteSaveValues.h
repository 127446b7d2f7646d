#pragma once
// Two sites for the save tests, told apart by their fill: sixty panels with full tables
// and a foreign section that makes each save long.

#include <string>

#include "Site.h"

inline site::Site bigSite(char fill) {
    site::Site s;
    s.name = std::string(8, fill);
    // 2 MB in values short enough to be read back whole.
    site::ForeignSection notes{"notes", {}};
    for (int k = 0; k < 200; ++k)
        notes.keys.push_back({"k" + std::to_string(k), std::string(10000, fill)});
    s.foreignSections.push_back(notes);
    for (int p = 0; p < 60; ++p) {
        site::PlannedPanel planned;
        planned.name = std::string(1, fill) + std::to_string(p);
        planned.bus = "1";
        planned.config.settings.address = p + 1;
        for (auto& row : planned.config.rows) row = {fill % 5, fill % 4, std::string(58, fill)};
        s.panels.push_back(planned);
    }
    return s;
}
