#pragma once
// What keeps a site's plan from being built on the bus: two panels of one bus
// with one address, an address outside 01..FE, and a learning row that the
// write would refuse (the write's own rule, with its row and message). A plan
// with refusals can still be edited and saved; the bus actions and the
// reports refuse it.

#include <cstddef>
#include <string>
#include <vector>

#include "Site.h"

namespace site {

struct Refusal {
    std::size_t panel = 0;  // index into the site's panels
    std::string section;    // 面板<n>, GBK
    std::string key;        // 地址, 数据05, ... GBK
    int row = 0;            // 1..48 for a learning row, else 0
    std::string reason;     // GBK, one line
};

// Every refusal, panel by panel in file order, each panel's address first.
std::vector<Refusal> planRefusals(const Site& site);

// "[面板3]「3层 302 门口」 地址：..." (GBK, one line).
std::string describe(const Refusal& refusal, const Site& site);

}  // namespace site
