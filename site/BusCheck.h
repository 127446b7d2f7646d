#pragma once
// The plan held against the bus (核对总线), as pure functions over the site and
// the answers of a scan: per planned panel of the chosen bus 正常 (answered
// once, planned address, planned key mode or none planned), 模式不符 (another
// key mode), 地址不符 (a clean answer naming another address), 地址冲突 (two or
// more panels answered at once) or 未应答; per address nobody planned that
// answered, 计划外.
//
// A first scan listens a short reply window per address. An answer that comes
// later than that counts for the address after it, and the late panel, left in
// configuration state, answers there too: so every address whose first answer
// was missing for a planned panel, garbled, or named another address is asked
// once more, alone on the bus and with a longer window, and that second answer
// is the one that counts.

#include <optional>
#include <string>
#include <vector>

#include "BusScan.h"
#include "Site.h"

namespace site {

enum class CheckResult { Ok, ModeDiffers, AddressDiffers, Conflict, NoAnswer, Unplanned };

// 正常, 模式不符, 地址不符, 地址冲突, 未应答, 计划外 (GBK).
std::string resultText(CheckResult result);

// The panels a check is about: those of one bus, or every panel of the site.
struct BusChoice {
    std::optional<std::string> bus;  // GBK label; none for every bus
    bool includes(const PlannedPanel& planned) const { return !bus || planned.bus == *bus; }
};

// The addresses a check asks, both 01..FE.
struct CheckRange {
    int first = protocol::BusScan::kFirstAddress;
    int last = protocol::BusScan::kLastAddress;
    bool includes(int address) const { return address >= first && address <= last; }
};

struct PanelCheck {
    std::size_t panel = 0;  // index into the site's panels
    std::optional<CheckResult>
        result;                     // none: not checked (no planned address, or outside the range)
    std::optional<int> busMode;     // the key-mode code the bus answered with
    std::optional<int> busAddress;  // the address the answer named
};

struct UnplannedAnswer {
    int address = 0;
    std::optional<int> busMode;  // none for a garbled answer
};

struct CheckOutcome {
    std::vector<PanelCheck> panels;          // the chosen bus's panels, in file order
    std::vector<UnplannedAnswer> unplanned;  // in address order
    // Every checked panel 正常 and nothing unplanned answered.
    bool asPlanned() const;
};

using ScanAnswers = std::vector<protocol::BusScan::AddressResult>;

// The addresses to ask once more, in ascending order.
std::vector<int> addressesToAskAgain(const Site& site, const BusChoice& bus, CheckRange range,
                                     const ScanAnswers& firstScan);

// The first scan's answers with each second answer in the place of its address's first.
ScanAnswers withSecondAnswers(ScanAnswers first, const ScanAnswers& again);

CheckOutcome compareWithBus(const Site& site, const BusChoice& bus, CheckRange range,
                            const ScanAnswers& answers);

// Each checked panel's record takes its result, the time (as the record
// writes it, "2026-12-13 10:42:05"), the mode and the address the bus
// answered with; panels not checked keep their record.
void recordCheck(Site& site, const CheckOutcome& outcome, const std::string& time);

// 名称,总线,地址,计划模式,结果,总线模式, one line per panel of the outcome, then
// one per unplanned answer (empty name, the chosen bus's label). GBK, CR LF.
std::string checkCsv(const Site& site, const BusChoice& bus, const CheckOutcome& outcome);

// "正常 5，模式不符 1，地址不符 0，地址冲突 1，未应答 1，计划外 1（0C 固定A码）" (GBK):
// the counts, then each unplanned address with the mode it answered with.
std::string summaryText(const CheckOutcome& outcome);

}  // namespace site
