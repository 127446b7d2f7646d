/*
 * Compares what a bus scan found with the panels a site plans for one bus, and turns the
 * comparison into results, records, a CSV and a summary. A caller can pass the first answers to
 * addressesToAskAgain, merge a second scan with withSecondAnswers, and hand the merged answers to
 * compareWithBus. recordCheck, checkCsv and summaryText all read the resulting CheckOutcome.
 * Panels are referred to by their index in site.panels, so an outcome belongs to the site it was
 * made from.
 */
#include "BusCheck.h"

#include <algorithm>
#include <map>
#include <set>

#include "CsvText.h"
#include "GbkCodec.h"

namespace site {

namespace {

using protocol::BusScan::AddressResult;
using protocol::BusScan::Verdict;

// Fixes the order of the summary's counts; each CheckResult appears once, so each gets a count
// even at zero.
constexpr CheckResult kResultsInOrder[] = {
    CheckResult::Ok,       CheckResult::ModeDiffers, CheckResult::AddressDiffers,
    CheckResult::Conflict, CheckResult::NoAnswer,    CheckResult::Unplanned};

// The planned addresses of the chosen bus that the range asks.
std::set<int> plannedAddresses(const Site& site, const BusChoice& bus, CheckRange range) {
    std::set<int> planned;
    for (const PlannedPanel& p : site.panels) {
        const auto& address = p.config.settings.address;
        // Panels without an address or outside the range are left out; the set keeps two panels
        // planned at one address as a single entry.
        if (bus.includes(p) && address && range.includes(*address)) planned.insert(*address);
    }
    return planned;
}

std::map<int, AddressResult> byAddress(const ScanAnswers& answers) {
    std::map<int, AddressResult> found;
    // A later answer for the same address overwrites an earlier one.
    for (const AddressResult& r : answers) found[r.address] = r;
    return found;
}

// Such answers are worth asking again whether or not the address is planned.
bool garbledOrOther(Verdict v) { return v == Verdict::Conflict || v == Verdict::OtherAddress; }

PanelCheck checkPanel(std::size_t index, const PlannedPanel& planned, CheckRange range,
                      const std::map<int, AddressResult>& answers) {
    PanelCheck check;
    check.panel = index;
    const auto& address = planned.config.settings.address;
    // A panel with no address, outside the range, or not asked keeps an empty result, which
    // asPlanned accepts and the CSV shows blank.
    if (!address || !range.includes(*address)) return check;
    const auto answer = answers.find(*address);
    if (answer == answers.end()) return check;
    const AddressResult& r = answer->second;
    // Silent and Conflict return before busMode and busAddress are set; OtherAddress and Found
    // fall through and keep what was replied.
    switch (r.verdict) {
        case Verdict::Silent:
            check.result = CheckResult::NoAnswer;
            return check;
        case Verdict::Conflict:
            check.result = CheckResult::Conflict;
            return check;
        case Verdict::OtherAddress:
            check.result = CheckResult::AddressDiffers;
            break;
        case Verdict::Found: {
            const auto& mode = planned.config.settings.keyMode;
            // A panel with no planned key mode is Ok whatever mode answered; planned 02 with an
            // answer of 03 gives ModeDiffers.
            check.result =
                mode && *mode != r.keyModeCode ? CheckResult::ModeDiffers : CheckResult::Ok;
            break;
        }
    }
    check.busMode = r.keyModeCode;
    check.busAddress = r.repliedAddress;
    return check;
}

// An empty code gives an empty cell instead of a name.
std::string modeText(const std::optional<int>& code) {
    return code ? keyModeName(*code) : std::string();
}

}  // namespace

std::string resultText(CheckResult result) {
    switch (result) {
        case CheckResult::Ok:
            return Gbk::fromUtf8("正常");
        case CheckResult::ModeDiffers:
            return Gbk::fromUtf8("模式不符");
        case CheckResult::AddressDiffers:
            return Gbk::fromUtf8("地址不符");
        case CheckResult::Conflict:
            return Gbk::fromUtf8("地址冲突");
        case CheckResult::NoAnswer:
            return Gbk::fromUtf8("未应答");
        case CheckResult::Unplanned:
            return Gbk::fromUtf8("计划外");
    }
    // Reached only for a value outside the enum's listed results.
    return {};
}

bool CheckOutcome::asPlanned() const {
    // A panel without a result does not spoil the outcome; any unplanned answer does.
    return unplanned.empty() && std::all_of(panels.begin(), panels.end(), [](const PanelCheck& c) {
               return !c.result || *c.result == CheckResult::Ok;
           });
}

std::vector<int> addressesToAskAgain(const Site& site, const BusChoice& bus, CheckRange range,
                                     const ScanAnswers& firstScan) {
    const std::set<int> planned = plannedAddresses(site, bus, range);
    std::set<int> again;
    for (const AddressResult& r : firstScan) {
        if (!range.includes(r.address)) continue;
        const bool isPlanned = planned.count(r.address) > 0;
        // Planned addresses are asked again unless found cleanly; unplanned ones only when garbled
        // or naming another address, so an unplanned silent address is skipped.
        if ((isPlanned && r.verdict != Verdict::Found) || garbledOrOther(r.verdict)) {
            again.insert(r.address);
        }
    }
    return {again.begin(), again.end()};
}

ScanAnswers withSecondAnswers(ScanAnswers first, const ScanAnswers& again) {
    for (const AddressResult& second : again) {
        for (AddressResult& r : first) {
            // Each second answer replaces the first one at the same address; addresses present
            // only in the second scan are not added.
            if (r.address == second.address) r = second;
        }
    }
    return first;
}

CheckOutcome compareWithBus(const Site& site, const BusChoice& bus, CheckRange range,
                            const ScanAnswers& answers) {
    CheckOutcome outcome;
    const std::map<int, AddressResult> found = byAddress(answers);
    // The index i is kept so each check points back to its panel in site.panels.
    for (std::size_t i = 0; i < site.panels.size(); ++i) {
        if (bus.includes(site.panels[i]))
            outcome.panels.push_back(checkPanel(i, site.panels[i], range, found));
    }
    const std::set<int> planned = plannedAddresses(site, bus, range);
    for (const auto& [address, r] : found) {
        // Silence at an unplanned address is not an extra; any other answer there inside the range
        // is.
        if (!range.includes(address) || r.verdict == Verdict::Silent || planned.count(address))
            continue;
        UnplannedAnswer extra{address, std::nullopt};
        // A Conflict leaves the mode empty; other verdicts report the code that was answered.
        if (r.verdict != Verdict::Conflict) extra.busMode = r.keyModeCode;
        outcome.unplanned.push_back(extra);
    }
    return outcome;
}

void recordCheck(Site& site, const CheckOutcome& outcome, const std::string& time) {
    for (const PanelCheck& check : outcome.panels) {
        // Checks without a result or with an index past site.panels leave the record untouched.
        if (!check.result || check.panel >= site.panels.size()) continue;
        Record& record = site.panels[check.panel].record;
        record[RecordField::CheckResult] = resultText(*check.result);
        record[RecordField::CheckedAt] = time;
        record[RecordField::CheckMode] = modeText(check.busMode);
        // An empty string is written when no address was replied.
        record[RecordField::CheckAddress] = check.busAddress ? hexByte(*check.busAddress) : "";
    }
}

std::string checkCsv(const Site& site, const BusChoice& bus, const CheckOutcome& outcome) {
    std::string csv =
        csvLine({Gbk::fromUtf8("名称"), Gbk::fromUtf8("总线"), Gbk::fromUtf8("地址"),
                 Gbk::fromUtf8("计划模式"), Gbk::fromUtf8("结果"), Gbk::fromUtf8("总线模式")});
    for (const PanelCheck& check : outcome.panels) {
        // check.panel indexes site.panels directly, so the outcome must come from this same site.
        const PlannedPanel& p = site.panels[check.panel];
        const auto& address = p.config.settings.address;
        csv += csvLine({p.name, p.bus, address ? hexByte(*address) : "",
                        modeText(p.config.settings.keyMode),
                        check.result ? resultText(*check.result) : "", modeText(check.busMode)});
    }
    for (const UnplannedAnswer& extra : outcome.unplanned) {
        // Unplanned rows have no name or planned mode; the bus column holds the chosen bus label,
        // or stays empty.
        csv += csvLine({"", bus.bus.value_or(""), hexByte(extra.address), "",
                        resultText(CheckResult::Unplanned), modeText(extra.busMode)});
    }
    return csv;
}

std::string summaryText(const CheckOutcome& outcome) {
    std::map<CheckResult, int> counts;
    for (const PanelCheck& check : outcome.panels) {
        if (check.result) ++counts[*check.result];
    }
    // The unplanned count comes from the unplanned list, since no PanelCheck carries that result.
    counts[CheckResult::Unplanned] = static_cast<int>(outcome.unplanned.size());
    std::string text;
    for (const CheckResult result : kResultsInOrder) {
        // Counts are joined by full-width commas, for example 正常 3，模式不符 0.
        if (!text.empty()) text += Gbk::fromUtf8("，");
        text += resultText(result) + " " + std::to_string(counts[result]);
    }
    // Which addresses answered unplanned, and with what, since no row shows them.
    for (std::size_t i = 0; i < outcome.unplanned.size(); ++i) {
        const UnplannedAnswer& extra = outcome.unplanned[i];
        // The first unplanned address opens a full-width parenthesis, later ones follow a comma,
        // and the last closes it; extras 05 and 07 give (05 mode，07 mode).
        text += Gbk::fromUtf8(i == 0 ? "（" : "，") + hexByte(extra.address);
        if (extra.busMode) text += " " + modeText(extra.busMode);
        if (i + 1 == outcome.unplanned.size()) text += Gbk::fromUtf8("）");
    }
    return text;
}

}  // namespace site
