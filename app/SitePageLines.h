#pragma once
// What the page 现场调试 says about its site, as texts: the bus list, the
// plan's refusals, the panel being edited and the site's file.

#include <QString>

#include <optional>
#include <vector>

#include "PlanRules.h"
#include "Site.h"

class QComboBox;

namespace SitePageLines {

// "[面板3]「3层 302 门口」".
QString panelLabel(std::size_t index, const site::PlannedPanel& panel);

// The site's buses in 组合框151, each label once in file order (the item's
// data is the label), then 全部总线 (no data); the choice before stays where
// its bus is still there, else the first bus.
void showBuses(QComboBox& list, const site::Site& site);

// The first refusals on the page, all of them (up to 50) in the tool tip.
struct Refusals {
    QString text;
    QString toolTip;
};
Refusals refusals(const std::vector<site::Refusal>& refusals, const site::Site& site);

// The line that says which panel the learning page shows.
QString editing(const site::Site* site, std::optional<int> edited);

// The line beside the site's name: its file, and whether it has changes not saved.
QString file(const site::Site* site, const QString& path, bool modified);

}  // namespace SitePageLines
