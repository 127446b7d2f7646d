/*
 * Builds a lookup from a frame's data bytes to the planned learning rows that carry them.
 * carriedData takes the entry frame the write rules produce for a row and cuts off its four head
 * bytes. The index constructor runs carriedData over every row of every panel and groups rows with
 * equal data in one map entry, then fills each entry's meaning once with carriedMeaning. find,
 * rowsCarrying and meaning all answer from that map. receivedMeaning wraps a shared index in a
 * function that falls back to the reply's own words.
 */
#include "CarriedRows.h"

#include <memory>

#include "FrameNames.h"
#include "GbkCodec.h"
#include "SiteText.h"
#include "WriteRules.h"

namespace site {

namespace {

// The bytes of a learning entry frame before its data: FD CF, the row, the
// key and action.
constexpr std::size_t kEntryHead = 4;

// Section and quoted name, then the address part only when the panel plans one, then the row, key
// and action words for the row.
std::string rowInWords(const Site& site, const CarriedRow& carried) {
    const PlannedPanel& planned = site.panels[carried.panel];
    std::string text = "[" + panelSection(carried.panel) + "]" + Gbk::fromUtf8("「") +
                       planned.name + Gbk::fromUtf8("」");
    if (const std::optional<int>& address = planned.config.settings.address) {
        text += " " + Gbk::fromUtf8("地址") + hexByte(*address);
    }
    return text + " " + protocol::FrameNames::rowWords(carried.row, carried.key, carried.action);
}

}  // namespace

protocol::Bytes carriedData(int row, const panel::LearningRow& values) {
    const std::optional<std::string> frame = panel::WriteRules::entryFrame(row, values);
    if (!frame) return {};
    protocol::Bytes data = protocol::HexCodec::hexTextToBytes(*frame);
    // A frame of four bytes or fewer has nothing after its head, so it counts as carrying nothing,
    // like a row the write would not build.
    if (data.size() <= kEntryHead) return {};
    data.erase(data.begin(), data.begin() + kEntryHead);
    return data;
}

// Panels and rows are walked in ascending order, so each map entry lists its rows in file order.
// Rows without data are skipped.
CarriedRowIndex::CarriedRowIndex(const Site& site) {
    for (std::size_t p = 0; p < site.panels.size(); ++p) {
        const panel::LearningRows& rows = site.panels[p].config.rows;
        for (int r = 1; r <= panel::kRowCount; ++r) {
            const panel::LearningRow& values = rows[static_cast<std::size_t>(r - 1)];
            const protocol::Bytes data = carriedData(r, values);
            if (data.empty()) continue;
            byData_[data].rows.push_back({p, r, values.keyIndex, values.actionIndex});
        }
    }
    // Meanings are filled in a second pass, after all rows are grouped, so each text names every
    // row of its group.
    for (auto& [data, carried] : byData_) carried.meaning = carriedMeaning(site, carried.rows);
}

const CarriedRowIndex::Carried* CarriedRowIndex::find(const protocol::Bytes& frame) const {
    const auto found = byData_.find(frame);
    return found == byData_.end() ? nullptr : &found->second;
}

const std::vector<CarriedRow>& CarriedRowIndex::rowsCarrying(const protocol::Bytes& frame) const {
    // A reference is returned, so bytes no row carries get a static empty vector rather than a
    // temporary.
    static const std::vector<CarriedRow> none;
    const Carried* carried = find(frame);
    return carried ? carried->rows : none;
}

const std::string& CarriedRowIndex::meaning(const protocol::Bytes& frame) const {
    static const std::string none;
    const Carried* carried = find(frame);
    return carried ? carried->meaning : none;
}

// Builds a whole index for one lookup and returns a copy of its rows, since the index is gone at
// return.
std::vector<CarriedRow> rowsCarrying(const Site& site, const protocol::Bytes& frame) {
    return CarriedRowIndex(site).rowsCarrying(frame);
}

std::string carriedMeaning(const Site& site, const std::vector<CarriedRow>& rows) {
    std::string text;
    for (const CarriedRow& carried : rows) {
        // A row naming a panel index the site lacks is skipped, and no separator is added for it.
        if (carried.panel >= site.panels.size()) continue;
        if (!text.empty()) text += Gbk::fromUtf8("；");
        text += rowInWords(site, carried);
    }
    return text;
}

std::function<std::string(const protocol::Bytes&)> receivedMeaning(const Site& site) {
    // The index is captured, not the site, and copies of the function share it through the shared
    // pointer.
    auto index = std::make_shared<const CarriedRowIndex>(site);
    return [index](const protocol::Bytes& frame) {
        const std::string& carried = index->meaning(frame);
        // An empty meaning means no row carries the frame, so the panel's reply wording is used
        // instead.
        return carried.empty() ? protocol::FrameNames::replyMeaning(frame) : carried;
    };
}

}  // namespace site
