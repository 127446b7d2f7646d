/*
 * Turns the site's state into the page's texts and list items. The bus list is rebuilt from the
 * panels' buses, keeping its choice where it can. Refusals become a short text for the page and a
 * longer tool tip. The editing and file lines are empty while no site is open. Each function reads
 * only what it is given and keeps no state.
 */
#include "SitePageLines.h"

#include <QComboBox>
#include <QStringList>

#include "GbkCodec.h"
#include "SiteText.h"

namespace SitePageLines {

namespace {

// Refusals written on the page under the heading line; the others appear only in the tool tip.
constexpr std::size_t kShownRefusals = 2;
// At most this many refusals are described at all, though the heading still counts every one: with
// 60 refusals the heading says 60, the page shows 2 and the tool tip 50.
constexpr std::size_t kToolTipRefusals = 50;


}  // namespace

QString panelLabel(std::size_t index, const site::PlannedPanel& panel) {
    return QStringLiteral("[%1]「%2」").arg(Gbk::toQString(site::panelSection(index)), Gbk::toQString(panel.name));
}

void showBuses(QComboBox& list, const site::Site& site) {
    const QVariant before = list.currentData();
    const bool hadChoice = list.currentIndex() >= 0;
    QStringList buses;
    for (const site::PlannedPanel& p : site.panels) {
        // Duplicates are dropped by comparing the decoded text, so the first panel on a bus fixes
        // that bus's place in the list.
        if (!buses.contains(Gbk::toQString(p.bus))) buses << Gbk::toQString(p.bus);
    }
    // Signals stay blocked while the list is cleared, refilled and given its choice, so neither
    // the passing choices nor the final one reach the page as signals.
    list.blockSignals(true);
    list.clear();
    for (const QString& bus : buses) {
        // A panel with no bus written shows as （未填总线）, while its item still carries the bus text
        // itself as data.
        list.addItem(bus.isEmpty() ? QStringLiteral("（未填总线）") : bus, bus);
    }
    if (!buses.isEmpty()) list.addItem(QStringLiteral("全部总线"), QVariant());
    const int again = hadChoice ? list.findData(before) : -1;
    list.setCurrentIndex(again >= 0 ? again : (buses.isEmpty() ? -1 : 0));
    list.blockSignals(false);
}

Refusals refusals(const std::vector<site::Refusal>& refusals, const site::Site& site) {
    if (refusals.empty()) return {};
    QStringList lines{
        QStringLiteral("计划无法实施（共 %1 处），不能核对总线或导出报告：").arg(refusals.size())};
    QStringList all;
    for (std::size_t i = 0; i < refusals.size() && i < kToolTipRefusals; ++i) {
        const QString line = Gbk::toQString(site::describe(refusals[i], site));
        if (i < kShownRefusals) lines << line;
        all << line;
    }
    return {lines.join(QLatin1Char('\n')), all.join(QLatin1Char('\n'))};
}

QString editing(const site::Site* site, std::optional<int> edited) {
    if (!site) return {};
    // An index at or past the panel count counts as no panel edited.
    if (!edited || *edited >= static_cast<int>(site->panels.size())) {
        return QStringLiteral(
            "没有在编辑的面板：选中一行，点“编辑面板”，按键学习区和配置栏即显示该面板");
    }
    const auto index = static_cast<std::size_t>(*edited);
    return QStringLiteral(
               "正在编辑面板 %1：按键学习区的表和配置栏的设置属于此面板，"
               "回到本页、保存现场或核对时写回现场")
        .arg(panelLabel(index, site->panels[index]));
}

QString file(const site::Site* site, const QString& path, bool modified) {
    if (!site) return {};
    const QString file =
        path.isEmpty() ? QStringLiteral("文件：尚未保存") : QStringLiteral("文件：%1").arg(path);
    return modified ? file + QStringLiteral("（有未保存的修改）") : file;
}

}  // namespace SitePageLines
