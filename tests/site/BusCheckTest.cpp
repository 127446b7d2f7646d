// The plan held against a scan's answers, pure: a table of plans and answers
// with the result each panel gets, the addresses asked a second time, and the
// CSV and the records that come of it.

#include <gtest/gtest.h>

#include "BusCheck.h"
#include "SiteTestText.h"

namespace {

using protocol::BusScan::AddressResult;
using protocol::BusScan::Verdict;
using site::CheckResult;

// Builds one scan answer; only Found and OtherAddress fill in a replied address and key mode code,
// so Silent and Conflict answers carry neither. With replied left at -1 the panel is taken to
// reply with its own address: answer(0x05, Found) replies 0x05, while naming(0x05, 0x06, 3)
// replies 0x06.
AddressResult answer(int address, Verdict verdict, int replied = -1, int mode = 0) {
    AddressResult r;
    r.address = static_cast<std::uint8_t>(address);
    r.verdict = verdict;
    if (verdict == Verdict::Found || verdict == Verdict::OtherAddress) {
        r.repliedAddress = static_cast<std::uint8_t>(replied < 0 ? address : replied);
        r.keyModeCode = static_cast<std::uint8_t>(mode);
    }
    return r;
}
AddressResult found(int address, int mode) { return answer(address, Verdict::Found, -1, mode); }
AddressResult silent(int address) { return answer(address, Verdict::Silent); }
// garbled gives a Conflict verdict with no mode code, which is why every Conflict case expects
// busMode to be nullopt.
AddressResult garbled(int address) { return answer(address, Verdict::Conflict); }
AddressResult naming(int address, int other, int mode) {
    return answer(address, Verdict::OtherAddress, other, mode);
}

// An address or mode left as nullopt means the plan does not set it. Names and bus names go
// through gbk like every site text in these tests.
site::PlannedPanel planned(const char* name, const char* bus, std::optional<int> address,
                           std::optional<int> mode) {
    site::PlannedPanel p;
    p.name = gbk(name);
    p.bus = gbk(bus);
    p.config.settings.address = address;
    p.config.settings.keyMode = mode;
    return p;
}

// Every address of 01..10 silent but those given.
site::ScanAnswers scanOf(std::vector<AddressResult> heard, int last = 0x10) {
    // One entry per address from 1 to last, in ascending order, so the vector's index is address
    // minus one. Each address starts silent and takes a heard answer with the same address; the
    // inner loop keeps the last match, so a later duplicate wins. With the default last = 0x10,
    // scanOf({found(0x05, 3)}) has 16 entries, and entry 4 is Found.
    site::ScanAnswers all;
    for (int a = 1; a <= last; ++a) {
        AddressResult r = silent(a);
        for (const AddressResult& h : heard) {
            if (h.address == a) r = h;
        }
        all.push_back(r);
    }
    return all;
}

// A nullopt result means the panel was not checked, either because it plans no address or because
// its address lies outside the range. busMode is the mode code the bus reported, and is nullopt
// when no readable reply came back.
struct CheckCase {
    const char* name;
    site::PlannedPanel panel;
    std::vector<AddressResult> heard;
    std::optional<CheckResult> result;
    std::optional<int> busMode;
};

class ComparePanel : public testing::TestWithParam<CheckCase> {};

// Each case puts its single panel into a site, makes no bus choice ({}) and scans the range
// 01..10, so only the planned values and the heard answers change from row to row.
TEST_P(ComparePanel, GetsItsResult) {
    site::Site s;
    s.panels = {GetParam().panel};
    const site::CheckOutcome outcome =
        site::compareWithBus(s, {}, {0x01, 0x10}, scanOf(GetParam().heard));
    ASSERT_EQ(outcome.panels.size(), 1u);
    EXPECT_EQ(outcome.panels[0].result, GetParam().result);
    EXPECT_EQ(outcome.panels[0].busMode, GetParam().busMode);
}

// The rows trace these rules. A panel that plans no mode accepts any mode and reports it (4). An
// unknown mode code such as 7 is still ModeDiffers. An OtherAddress reply gives AddressDiffers,
// keeping the mode from the reply. An answer at 06 leaves the panel's 05 silent, so the result is
// NoAnswer. Address 0x20 lies beyond 0x10, so that panel is not checked at all.
INSTANTIATE_TEST_SUITE_P(
    Table, ComparePanel,
    testing::Values(
        CheckCase{"ok", planned("甲", "1", 0x05, 3), {found(0x05, 3)}, CheckResult::Ok, 3},
        CheckCase{
            "no mode planned", planned("甲", "1", 0x05, {}), {found(0x05, 4)}, CheckResult::Ok, 4},
        CheckCase{"other mode",
                  planned("甲", "1", 0x05, 3),
                  {found(0x05, 2)},
                  CheckResult::ModeDiffers,
                  2},
        CheckCase{"unknown mode code",
                  planned("甲", "1", 0x05, 3),
                  {found(0x05, 7)},
                  CheckResult::ModeDiffers,
                  7},
        CheckCase{"other address",
                  planned("甲", "1", 0x05, 3),
                  {naming(0x05, 0x06, 3)},
                  CheckResult::AddressDiffers,
                  3},
        CheckCase{"conflict",
                  planned("甲", "1", 0x05, 3),
                  {garbled(0x05)},
                  CheckResult::Conflict,
                  std::nullopt},
        CheckCase{"silent",
                  planned("甲", "1", 0x05, 3),
                  {found(0x06, 3)},
                  CheckResult::NoAnswer,
                  std::nullopt},
        CheckCase{"no address planned",
                  planned("甲", "1", {}, 3),
                  {found(0x05, 3)},
                  std::nullopt,
                  std::nullopt},
        CheckCase{
            "outside the range", planned("甲", "1", 0x20, 3), {}, std::nullopt, std::nullopt}),
    caseName<testing::TestParamInfo<CheckCase>>);

// Bus 1号 plans 甲 01 (mode 0), 乙 02 (mode 3), 丁 04 (no mode) and 戊 08 (mode 1); 丙 03 is alone on
// 2号.
site::Site busSite() {
    site::Site s;
    s.panels = {planned("甲", "1号", 0x01, 0), planned("乙", "1号", 0x02, 3),
                planned("丙", "2号", 0x03, 0), planned("丁", "1号", 0x04, {}),
                planned("戊", "1号", 0x08, 1)};
    return s;
}

// With a bus chosen, only that bus's panels are compared. There are four of five, in site order,
// so the outcome's index differs from the site index.
TEST(BusCheck, OneBusAndItsUnplannedAnswers) {
    const site::Site s = busSite();
    const site::BusChoice bus{gbk("1号")};
    // 03 belongs to the other bus: on this bus it is unplanned.
    const site::ScanAnswers answers = scanOf({found(0x01, 0), found(0x02, 5), found(0x03, 0),
                                              garbled(0x08), found(0x0A, 2), garbled(0x0C)});
    // Unplanned answers are addresses heard that no panel on this bus plans, in ascending order:
    // 03 (planned only on 2号), 0A, and 0C, whose Conflict leaves no bus mode.
    const site::CheckOutcome outcome = site::compareWithBus(s, bus, {0x01, 0x10}, answers);
    ASSERT_EQ(outcome.panels.size(), 4u);
    EXPECT_EQ(outcome.panels[0].result, CheckResult::Ok);
    EXPECT_EQ(outcome.panels[1].result, CheckResult::ModeDiffers);
    // panel holds the site index: 丁 is site panel 3 but outcome entry 2.
    EXPECT_EQ(outcome.panels[2].panel, 3u);
    EXPECT_EQ(outcome.panels[2].result, CheckResult::NoAnswer);
    EXPECT_EQ(outcome.panels[3].result, CheckResult::Conflict);
    ASSERT_EQ(outcome.unplanned.size(), 3u);
    EXPECT_EQ(outcome.unplanned[0].address, 0x03);
    EXPECT_EQ(outcome.unplanned[1].address, 0x0A);
    EXPECT_EQ(outcome.unplanned[1].busMode, 2);
    EXPECT_EQ(outcome.unplanned[2].address, 0x0C);
    EXPECT_EQ(outcome.unplanned[2].busMode, std::nullopt);
    // Any result other than Ok, or any unplanned answer, makes the outcome differ from the plan.
    EXPECT_FALSE(outcome.asPlanned());

    // Checked panels come first, then the unplanned lines, which have an empty name and planned
    // mode and take the chosen bus's name. Addresses print as two upper-case hex digits, and lines
    // end with CRLF. Mode codes print by name, traced from these lines: 0 自定义A码, 3 固定AB码, 5 单双击模式,
    // 1 自定义AB码, 2 固定A码.
    EXPECT_EQ(utf8(site::checkCsv(s, bus, outcome)),
              "名称,总线,地址,计划模式,结果,总线模式\r\n"
              "甲,1号,01,自定义A码,正常,自定义A码\r\n"
              "乙,1号,02,固定AB码,模式不符,单双击模式\r\n"
              "丁,1号,04,,未应答,\r\n"
              "戊,1号,08,自定义AB码,地址冲突,\r\n"
              ",1号,03,,计划外,自定义A码\r\n"
              ",1号,0A,,计划外,固定A码\r\n"
              ",1号,0C,,计划外,\r\n");
    // The counts appear in a fixed order, even when one is 0. Each unplanned address is followed
    // by its bus mode when there is one, so 0C stands alone.
    EXPECT_EQ(utf8(site::summaryText(outcome)),
              "正常 1，模式不符 1，地址不符 0，地址冲突 1，未应答 1，计划外 3（03 自定义A码，0A 固定A码，0C）");
}

TEST(BusCheck, EveryBusWithoutAChoice) {
    const site::Site s = busSite();
    // With no bus choice, all five panels are compared regardless of bus, and every heard address
    // is planned by some panel, so nothing is unplanned.
    const site::CheckOutcome outcome = site::compareWithBus(
        s, {}, {0x01, 0x10},
        scanOf({found(0x01, 0), found(0x02, 3), found(0x03, 0), found(0x04, 2), found(0x08, 1)}));
    EXPECT_EQ(outcome.panels.size(), 5u);
    EXPECT_TRUE(outcome.unplanned.empty());
    EXPECT_TRUE(outcome.asPlanned());
    // Unplanned lines name no bus when every bus was asked.
    const site::CheckOutcome extra =
        site::compareWithBus(s, {}, {0x01, 0x10}, scanOf({found(0x09, 0)}));
    // Searching with the leading CRLF checks that the unplanned line starts a record with an empty
    // name and an empty bus.
    const std::string csv = utf8(site::checkCsv(s, {}, extra));
    EXPECT_NE(csv.find("\r\n,,09,,计划外,自定义A码\r\n"), std::string::npos) << csv;
}

TEST(BusCheck, ANarrowedRangeChecksOnlyItsPanels) {
    const site::Site s = busSite();
    // The answers here cover only 02 and 03 rather than a full scanOf list. Panels outside the
    // range still appear, with a nullopt result. 丙 on bus 2号 counts as Ok here because no bus was
    // chosen.
    const site::CheckOutcome outcome =
        site::compareWithBus(s, {}, {0x02, 0x03}, {found(0x02, 3), found(0x03, 0)});
    ASSERT_EQ(outcome.panels.size(), 5u);
    EXPECT_EQ(outcome.panels[0].result, std::nullopt);
    EXPECT_EQ(outcome.panels[1].result, CheckResult::Ok);
    EXPECT_EQ(outcome.panels[3].result, std::nullopt);
    // Panels left unchecked by the narrowed range do not count against the plan.
    EXPECT_TRUE(outcome.asPlanned());
}

// again is the expected list of addresses to ask a second time, in ascending order.
struct AgainCase {
    const char* name;
    std::vector<AddressResult> heard;
    std::vector<int> again;
};

class AskAgain : public testing::TestWithParam<AgainCase> {};

// busSite's bus 1号 plans 01, 02, 04 and 08.
TEST_P(AskAgain, WhatMayBeALateAnswer) {
    // Only bus 1号 is planned against, so 丙's 03 counts as unplanned here.
    EXPECT_EQ(
        site::addressesToAskAgain(busSite(), {gbk("1号")}, {0x01, 0x10}, scanOf(GetParam().heard)),
        GetParam().again);
}

// Tracing the rows: a silent planned address is asked again, as 04 is. Next to a garbled 02, the
// silent 01 is asked as well. An unplanned Found answer such as 09 is taken at its word, while an
// OtherAddress or Conflict answer at an unplanned address is asked again. A wrong mode is still an
// answer, so it leads to no new question.
INSTANTIATE_TEST_SUITE_P(
    Table, AskAgain,
    testing::Values(
        AgainCase{
            "all answered", {found(0x01, 0), found(0x02, 3), found(0x04, 0), found(0x08, 1)}, {}},
        AgainCase{"planned and silent", {found(0x01, 0), found(0x02, 3), found(0x08, 1)}, {0x04}},
        // A late answer from 01 lands at 02, garbled with 02's own.
        AgainCase{"late panel and its neighbour",
                  {garbled(0x02), found(0x04, 0), found(0x08, 1)},
                  {0x01, 0x02}},
        // Unplanned addresses are asked again only when their answer may not be theirs.
        AgainCase{"unplanned",
                  {found(0x01, 0), found(0x02, 3), found(0x04, 0), found(0x08, 1), found(0x09, 0),
                   naming(0x0A, 0x09, 0), garbled(0x0B)},
                  {0x0A, 0x0B}},
        AgainCase{"mode differs is an answer",
                  {found(0x01, 5), found(0x02, 3), found(0x04, 0), found(0x08, 1)},
                  {}}),
    caseName<testing::TestParamInfo<AgainCase>>);

TEST(BusCheck, SecondAnswersTakeThePlaceOfTheFirst) {
    // Second answers replace first ones by address, even a worse one (02 goes from garbled to
    // silent). An address that was not asked again, such as 03, keeps its first answer. The size
    // and order of the first list are kept.
    const site::ScanAnswers merged = site::withSecondAnswers(
        {silent(0x01), garbled(0x02), found(0x03, 1)}, {found(0x01, 0), silent(0x02)});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].verdict, Verdict::Found);
    EXPECT_EQ(merged[1].verdict, Verdict::Silent);
    EXPECT_EQ(merged[2].verdict, Verdict::Found);
}

TEST(BusCheck, ResultsGoIntoTheRecordsOfTheCheckedPanels) {
    site::Site s = busSite();
    // A result placed in advance on the 2号 panel shows that recordCheck leaves unchecked panels
    // alone.
    s.panels[2].record[site::RecordField::CheckResult] = gbk("正常");
    const site::CheckOutcome outcome = site::compareWithBus(
        s, {gbk("1号")}, {0x01, 0x10}, scanOf({found(0x01, 0), naming(0x02, 0x12, 4)}));
    // recordCheck writes the result, the given time text, the bus mode's name and the replied
    // address into each checked panel's record.
    site::recordCheck(s, outcome, "2026-12-13 10:42:05");
    const auto record = [&](std::size_t panel, site::RecordField field) {
        return utf8(s.panels[panel].record[field]);
    };
    EXPECT_EQ(record(0, site::RecordField::CheckResult), "正常");
    EXPECT_EQ(record(0, site::RecordField::CheckedAt), "2026-12-13 10:42:05");
    EXPECT_EQ(record(0, site::RecordField::CheckMode), "自定义A码");
    EXPECT_EQ(record(0, site::RecordField::CheckAddress), "01");
    EXPECT_EQ(record(1, site::RecordField::CheckResult), "地址不符");
    EXPECT_EQ(record(1, site::RecordField::CheckMode), "Modbus模式");
    EXPECT_EQ(record(1, site::RecordField::CheckAddress), "12");
    // A panel that gave no answer gets its result, but its mode is left empty.
    EXPECT_EQ(record(3, site::RecordField::CheckResult), "未应答");
    EXPECT_EQ(record(3, site::RecordField::CheckMode), "");
    // The other bus's panel was not checked: its record stays.
    EXPECT_EQ(record(2, site::RecordField::CheckResult), "正常");
    // An empty CheckedAt shows the 2号 panel's record was not touched at all.
    EXPECT_EQ(record(2, site::RecordField::CheckedAt), "");
}

}  // namespace
