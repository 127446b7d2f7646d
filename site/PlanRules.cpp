/*
 * Collects what blocks a plan. For each panel in turn, its planned address is checked first: it is
 * refused when it lies outside 01..FE or equals an earlier panel's address on the same bus label.
 * Then each row the write rules refuse is added. One map, keyed by bus and address and kept for
 * the whole pass, remembers the first panel to take each pair. A clash is therefore reported on
 * the later panel and names the earlier one. describe turns a refusal into one line.
 */
#include "PlanRules.h"

#include <map>
#include <utility>

#include "ConfigFile.h"
#include "GbkCodec.h"
#include "GbkTextRules.h"
#include "HexCodec.h"
#include "SiteKeys.h"
#include "SiteText.h"
#include "WriteRules.h"

namespace site {

namespace {

constexpr int kFirstAddress = 0x01;
constexpr int kLastAddress = 0xFE;

std::string quoted(const std::string& name) {
    return Gbk::fromUtf8("「") + name + Gbk::fromUtf8("」");
}

// The write's messages break their line before the data; here they are one line.
std::string oneLine(std::string text) {
    // Search resumes at the replaced position; the single space written there cannot start a CR
    // LF, so the loop moves on.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.replace(at, 2, " ");
    }
    return text;
}

// The key of the row that the refusal is about: the data key when the data
// fails the check, else the list that has no selection.
std::string rowKey(int row, const panel::LearningRow& values) {
    using protocol::HexCodec::DataVerdict;
    // Data that fails the hex check is blamed first. Otherwise the refusal goes to the trigger key
    // when none is chosen (index below zero), else to the action.
    const bool dataFails =
        protocol::HexCodec::checkDataText(protocol::stripSpaces(values.data)) != DataVerdict::Legal;
    ConfigEntry::Field field = ConfigEntry::Field::Data;
    if (!dataFails) {
        field =
            values.keyIndex < 0 ? ConfigEntry::Field::KeyIndex : ConfigEntry::Field::ActionIndex;
    }
    // Finds the file key for that row and field; empty when the entry list has no match.
    for (const ConfigEntry& entry : learningEntries()) {
        if (entry.row == row && entry.field == field) return entry.key;
    }
    return {};
}

void addressRefusals(const Site& site, std::size_t index,
                     std::map<std::pair<std::string, int>, std::size_t>& taken,
                     std::vector<Refusal>& out) {
    const PlannedPanel& planned = site.panels[index];
    const std::optional<int>& address = planned.config.settings.address;
    if (!address) return;
    const std::string& key = keys::settingKey(&panel::PanelSettings::address).key;
    const std::string section = panelSection(index);
    // An out-of-range address is refused and never entered in the map, so it cannot also be
    // reported as a clash.
    if (*address < kFirstAddress || *address > kLastAddress) {
        out.push_back(
            {index, section, key, 0,
             Gbk::fromUtf8("地址 ") + hexByte(*address) + Gbk::fromUtf8(" 不在 01 到 FE 之间")});
        return;
    }
    // emplace keeps the first panel for a bus and address. Example: indices 1 and 4, both on bus A
    // with address 05: index 1 is stored, and index 4 gets the refusal naming index 1. The same
    // address on another bus label is no clash.
    const auto [first, isNew] = taken.emplace(std::make_pair(planned.bus, *address), index);
    if (isNew) return;
    const std::size_t other = first->second;
    out.push_back({index, section, key, 0,
                   Gbk::fromUtf8("与 [") + panelSection(other) + "]" +
                       quoted(site.panels[other].name) + Gbk::fromUtf8(" 同在总线") +
                       quoted(planned.bus) + Gbk::fromUtf8("上，地址都是 ") + hexByte(*address)});
}

}  // namespace

std::vector<Refusal> planRefusals(const Site& site) {
    std::vector<Refusal> out;
    std::map<std::pair<std::string, int>, std::size_t> taken;
    for (std::size_t i = 0; i < site.panels.size(); ++i) {
        addressRefusals(site, i, taken, out);
        const panel::LearningRows& rows = site.panels[i].config.rows;
        for (int r = 1; r <= panel::kRowCount; ++r) {
            const panel::LearningRow& values = rows[static_cast<std::size_t>(r - 1)];
            if (auto message = panel::WriteRules::refusal(r, values)) {
                // The key names the row; the write's message says what is wrong.
                out.push_back({i, panelSection(i), rowKey(r, values), r, oneLine(*message)});
            }
        }
    }
    return out;
}

std::string describe(const Refusal& refusal, const Site& site) {
    std::string text = "[" + refusal.section + "]";
    // A refusal whose panel index is out of range still prints its section and reason, without a
    // name.
    if (refusal.panel < site.panels.size()) text += quoted(site.panels[refusal.panel].name);
    return text + " " + refusal.key + Gbk::fromUtf8("：") + refusal.reason;
}

}  // namespace site
