/*
 * Matches the bytes of a key walk against every panel's learnt data. Matcher builds one pattern
 * per panel, key and action by joining its rows' carried data in row order. match flattens the
 * reads into timed bytes and, at each position, takes the longest pattern that fits. Walk collects
 * reads in an open batch and settles that batch once a long silence arrives. The last helpers turn
 * a result into each panel's confirmed rows and record fields.
 */
#include "WalkTest.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <utility>

#include "CarriedRows.h"
#include "Record.h"

namespace site::walk {

namespace {

struct TimedByte {
    std::uint8_t value;
    Micros at;
};

std::vector<TimedByte> flatten(const std::vector<Read>& reads) {
    std::vector<TimedByte> stream;
    for (const Read& read : reads) {
        // Every byte takes its read's arrival time, so bytes of one read are zero apart and only
        // the gaps between reads count.
        for (const std::uint8_t b : read.bytes) stream.push_back({b, read.at});
    }
    return stream;
}

bool fitsAt(const std::vector<TimedByte>& stream, std::size_t at, const protocol::Bytes& bytes,
            Micros longestGap) {
    // Checks the room left first; because match passes at below size, the subtraction cannot wrap.
    if (stream.size() - at < bytes.size()) return false;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (stream[at + k].value != bytes[k]) return false;
        // The gap is checked between consecutive bytes, so a press split over many reads still
        // fits when each step is within longestGap.
        if (k > 0 && stream[at + k].at - stream[at + k - 1].at > longestGap) return false;
    }
    return true;
}

}  // namespace

// rowsWithData_ holds one set per panel, indexed like site.panels.
Matcher::Matcher(const Site& site) : rowsWithData_(site.panels.size()) {
    for (std::size_t p = 0; p < site.panels.size(); ++p) {
        const panel::PanelConfig& config = site.panels[p].config;
        const int interval = config.settings.dataInterval.value_or(kDefaultDataInterval);
        // Key and action -> the press's pattern, rows in row order.
        std::map<std::pair<int, int>, Pattern> byKey;
        for (int r = 1; r <= panel::kRowCount; ++r) {
            const panel::LearningRow& row = config.rows[static_cast<std::size_t>(r - 1)];
            protocol::Bytes data = carriedData(r, row);
            if (data.empty()) continue;
            rowsWithData_[p].insert(r);
            // Rows with the same key and action share one pattern; the map orders a panel's
            // patterns by key, then action.
            Pattern& pattern = byKey[{row.keyIndex, row.actionIndex}];
            // The first row sets the candidate's panel, key and action; later rows only append
            // their row number, data and item.
            if (pattern.items.empty())
                pattern.candidate = {static_cast<int>(p), row.keyIndex, row.actionIndex, {}};
            pattern.candidate.rows.push_back(r);
            pattern.bytes.insert(pattern.bytes.end(), data.begin(), data.end());
            pattern.items.push_back(std::move(data));
            // The gap is the same for every row of a panel: the default 0x1E gives 30 ms + 60 ms =
            // 90 ms.
            pattern.longestGap = std::chrono::milliseconds(interval) + kPressSlack;
        }
        for (auto& [key, pattern] : byKey) patterns_.push_back(std::move(pattern));
    }
}

Result Matcher::match(const std::vector<Read>& reads) const {
    const std::vector<TimedByte> stream = flatten(reads);
    Result result;
    // Noise bytes that follow each other closely form one listed run.
    std::size_t noiseEnd = 0;
    auto addNoise = [&](std::size_t at) {
        const TimedByte& b = stream[at];
        // A noise byte joins the current run only if it directly follows the last noise byte and
        // lies within kPressSlack of it. Otherwise it starts a new run stamped with its own time.
        if (!result.unmatched.empty() && noiseEnd == at && at > 0 &&
            b.at - stream[at - 1].at <= Micros(kPressSlack)) {
            result.unmatched.back().bytes.push_back(b.value);
        } else {
            result.unmatched.push_back({b.at, {b.value}});
        }
        noiseEnd = at + 1;
    };
    std::size_t i = 0;
    while (i < stream.size()) {
        std::size_t longest = 0;
        std::vector<const Pattern*> found;
        for (const Pattern& pattern : patterns_) {
            const std::size_t length = pattern.bytes.size();
            // Shorter patterns are skipped early. Fits of equal length are collected, and a longer
            // fit replaces them.
            if (length < longest || !fitsAt(stream, i, pattern.bytes, pattern.longestGap)) continue;
            if (length > longest) found.clear();
            longest = length;
            found.push_back(&pattern);
        }
        if (found.empty()) {
            addNoise(i);
            ++i;
            continue;
        }
        // All found patterns fit the same bytes at the same length, so their bytes are identical
        // and the first one's stand for the press.
        Press press{stream[i].at, found.front()->bytes, {}};
        for (const Pattern* pattern : found) press.candidates.push_back(pattern->candidate);
        result.presses.push_back(std::move(press));
        // Bytes taken by a press are not looked at again, so a shorter pattern starting inside it
        // is never found.
        i += longest;
    }
    return result;
}

void Walk::add(Read read) {
    // After a silence longer than kSilenceNoPressSpans, the open reads are matched once and their
    // presses and noise moved into settled_. Later calls then never match them again.
    if (!open_.empty() && read.at - open_.back().at > kSilenceNoPressSpans) {
        Result done = matcher_.match(open_);
        std::move(done.presses.begin(), done.presses.end(), std::back_inserter(settled_.presses));
        std::move(done.unmatched.begin(), done.unmatched.end(),
                  std::back_inserter(settled_.unmatched));
        open_.clear();
    }
    open_.push_back(std::move(read));
}

Result Walk::result() const {
    Result all = settled_;
    // Each call matches only the open reads; the settled part is copied as it is.
    Result open = matcher_.match(open_);
    std::move(open.presses.begin(), open.presses.end(), std::back_inserter(all.presses));
    std::move(open.unmatched.begin(), open.unmatched.end(), std::back_inserter(all.unmatched));
    return all;
}

std::vector<std::set<int>> confirmedRows(const Result& result, std::size_t panels) {
    std::vector<std::set<int>> confirmed(panels);
    for (const Press& press : result.presses) {
        // A press with several candidates, or none, confirms nothing.
        if (press.ambiguous()) continue;
        const Candidate& c = press.candidates.front();
        // A candidate whose panel lies outside the given count is ignored rather than indexed.
        if (c.panel < 0 || static_cast<std::size_t>(c.panel) >= panels) continue;
        confirmed[static_cast<std::size_t>(c.panel)].insert(c.rows.begin(), c.rows.end());
    }
    return confirmed;
}

std::string tickText(std::size_t confirmed, std::size_t withData) {
    return std::to_string(confirmed) + "/" + std::to_string(withData);
}

std::string rowsText(const std::set<int>& rows) {
    std::string text;
    for (const int r : rows) {
        if (!text.empty()) text += ' ';
        char digits[8];
        // Each row is padded to two digits; the set keeps the rows ascending, so {5, 1, 2} gives
        // "01 02 05".
        std::snprintf(digits, sizeof digits, "%02d", r);
        text += digits;
    }
    return text;
}

void recordWalk(Site& site, const Matcher& matcher, const Result& result, const std::string& at) {
    const std::vector<std::set<int>> confirmed = confirmedRows(result, site.panels.size());
    for (std::size_t p = 0; p < site.panels.size(); ++p) {
        const std::size_t withData = matcher.rowsWithData()[p].size();
        // A panel with no data rows keeps its record untouched, including any earlier walk fields.
        if (withData == 0) continue;
        Record& record = site.panels[p].record;
        // For example, 3 rows confirmed of 12 with data are written as "3/12".
        record[RecordField::WalkTicks] = tickText(confirmed[p].size(), withData);
        record[RecordField::WalkRows] = rowsText(confirmed[p]);
        record[RecordField::WalkedAt] = at;
    }
}

}  // namespace site::walk
