#pragma once
// The panels a site file plans, as the virtual bus reads them: a small INI
// reader of its own (sections, key=value, blanks around either dropped, the
// first section and key of a name counting) and its own table of the key
// modes' names, so that the bus builds the planned site without any of the
// tool's code. The file is GBK; names and labels stay GBK bytes.

#include <optional>
#include <string>
#include <vector>

#include "VirtualPanel.h"

namespace sim {

struct SitePanel {
    std::string name;  // 名称
    std::string bus;   // 总线
    std::optional<std::uint8_t> address;
    std::optional<std::uint8_t> keyMode;
};

struct SitePanelsRead {
    std::vector<SitePanel> panels;  // in the order of the sections' numbers
    std::string error;              // empty when the file could be read
};

// The sections 面板<n> of the file's bytes.
SitePanelsRead readSitePanels(const std::string& bytes);

// The panels of the bus (every bus without one) that plan an address, at
// their address and key mode (00 where none is planned).
std::vector<PanelState> panelsOnBus(const std::vector<SitePanel>& planned,
                                    const std::optional<std::string>& bus);

}  // namespace sim
