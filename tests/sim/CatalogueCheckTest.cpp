// The tool and the virtual panel know the frames from two sources of their
// own: the tool builds them (protocol/FrameCatalogue), the panel compares them
// with its table (sim/KnownFrames.h). Here every frame the tool can build is
// handed to the panel, which must take it as the frame it is meant to be, and
// frames the tool could get wrong must not pass for the frame they were meant
// to be.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "FrameCatalogue.h"
#include "HexCodec.h"
#include "KeyMode.h"
#include "PanelFrame.h"
#include "PanelInfoReply.h"
#include "VirtualPanel.h"

namespace {

namespace fc = protocol::FrameCatalogue;
using protocol::HexCodec::hexTextToBytes;
using sim::FrameKind;

// What a frame means to a panel.
struct Meaning {
    FrameKind kind = FrameKind::Unknown;
    int target = -1;  // the addressed panel; -1 for every panel
    int value = 0;
    int row = 0;
    sim::LearningEntry entry;

    bool operator==(const Meaning& o) const {
        return kind == o.kind && target == o.target && value == o.value && row == o.row &&
               entry == o.entry;
    }
    friend void PrintTo(const Meaning& m, std::ostream* os) {
        sim::PanelFrame f;
        f.kind = m.kind;
        if (m.target >= 0) f.target = static_cast<std::uint8_t>(m.target);
        f.value = m.value;
        f.row = m.row;
        f.entry = m.entry;
        *os << sim::describeFrame(f);
    }
};

Meaning meaningOf(const sim::Bytes& frame) {
    const sim::PanelFrame f = sim::parsePanelFrame(frame);
    Meaning m;
    m.kind = f.kind;
    m.target = f.target ? int(*f.target) : -1;
    m.value = f.value;
    m.row = f.row;
    m.entry = f.entry;
    return m;
}

// The bytes the tool puts on the wire for one of its frame texts.
Meaning meaningOf(const std::string& toolText) { return meaningOf(hexTextToBytes(toolText)); }

Meaning command(FrameKind kind, int value = 0, int target = -1) {
    Meaning m;
    m.kind = kind;
    m.target = target;
    m.value = value;
    return m;
}

std::string digits(int value) { return sim::hexByte(static_cast<std::uint8_t>(value)); }

// Learning entries: every row, trigger key 1..4 and action 0..4, with data of
// a length that changes from entry to entry (0 to 29 bytes).
constexpr int kEntries = 48 * 4 * 5;
struct Entry {
    int row;
    int key;
    int action;
    sim::Bytes data;
    std::string dataText;
};
Entry entry(int i) {
    Entry e{1 + i / 20, 1 + i / 5 % 4, i % 5, {}, {}};
    for (int k = 0; k < i % 30; ++k) {
        e.data.push_back(static_cast<std::uint8_t>(i * 7 + k));
        e.dataText += digits(e.data.back());
    }
    return e;
}

// One builder of the catalogue, over all its inputs 0..count-1, and what the
// frame for each input is meant to be.
struct BuilderCase {
    const char* name;
    int count;
    std::function<std::string(int)> build;
    std::function<Meaning(int)> meaning;
    friend void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.name; }
};

constexpr std::array<int, 4> kRatesOffered{9600, 19200, 38400, 115200};

const std::vector<BuilderCase>& builderCases() {
    static const std::vector<BuilderCase> cases = {
        {"ReadInfo", 1, [](int) { return std::string(fc::ReadInfoFrame); },
         [](int) { return command(FrameKind::ReadInfo); }},
        {"Erase", 1, [](int) { return std::string(fc::EraseFrame); },
         [](int) { return command(FrameKind::Erase); }},
        {"WriteBegin", 1, [](int) { return std::string(fc::WriteBeginFrame); },
         [](int) { return command(FrameKind::WriteBegin); }},
        {"WriteEnd", 1, [](int) { return std::string(fc::WriteEndFrame); },
         [](int) { return command(FrameKind::WriteEnd); }},
        // Address 00 reaches every panel; 01..FE the one panel.
        {"EnterConfig", 0xFF, [](int a) { return fc::EnterConfigFrame(digits(a)); },
         [](int a) { return command(FrameKind::EnterConfig, 0, a == 0 ? -1 : a); }},
        {"ExitConfig", 0xFF, [](int a) { return fc::ExitConfigFrame(digits(a)); },
         [](int a) { return command(FrameKind::ExitConfig, 0, a == 0 ? -1 : a); }},
        {"SetAddress", 0xFF, [](int v) { return fc::SetAddressFrame(digits(v)); },
         [](int v) { return command(FrameKind::SetAddress, v); }},
        {"DataInterval", 0xFF, [](int v) { return fc::DataIntervalFrame(digits(v)); },
         [](int v) { return command(FrameKind::DataInterval, v); }},
        {"DoubleClick", 0xFF, [](int v) { return fc::DoubleClickFrame(digits(v)); },
         [](int v) { return command(FrameKind::DoubleClick, v); }},
        // The lists' items in order: two, three, four keys; the four rates;
        // the six key modes, whose item index is the code a panel reports.
        {"KeyCount", 3, [](int i) { return std::string(*fc::KeyCountFrame(i)); },
         [](int i) { return command(FrameKind::KeyCount, i); }},
        {"BaudRate", 4, [](int i) { return std::string(*fc::BaudRateFrame(i)); },
         [](int i) { return command(FrameKind::BaudRate, kRatesOffered[std::size_t(i)]); }},
        {"SetMode", 6, [](int i) { return std::string(*fc::SetModeFrame(i)); },
         [](int i) { return command(FrameKind::SetMode, i); }},
        {"KeyModeTable", 6,
         [](int i) { return std::string(protocol::keyModes()[std::size_t(i)].setModeFrame); },
         [](int i) {
             return command(
                 FrameKind::SetMode,
                 std::stoi(std::string(protocol::keyModes()[std::size_t(i)].code), nullptr, 16));
         }},
        {"LearnEntry", kEntries,
         [](int i) {
             const Entry e = entry(i);
             return fc::LearnEntryFrame(e.row, e.key, e.action, e.dataText);
         },
         [](int i) {
             const Entry e = entry(i);
             Meaning m = command(FrameKind::LearnEntry);
             m.row = e.row;
             m.entry = {static_cast<std::uint8_t>(e.key), static_cast<std::uint8_t>(e.action),
                        e.data};
             return m;
         }},
    };
    return cases;
}

class EveryCatalogueFrame : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(EveryCatalogueFrame, IsTakenAsTheFrameItIsMeantToBe) {
    const BuilderCase& c = GetParam();
    for (int i = 0; i < c.count; ++i) {
        const std::string text = c.build(i);
        EXPECT_EQ(meaningOf(text), c.meaning(i)) << "input " << i << ", the tool sends " << text;
    }
}

// Any one byte of a frame changed makes it no longer the frame it was meant
// to be: the panel compares every byte, the value and the data included.
TEST_P(EveryCatalogueFrame, WithAnyByteChangedIsNotTakenAsMeant) {
    const BuilderCase& c = GetParam();
    for (int i : {0, c.count / 2, c.count - 1}) {
        const sim::Bytes bytes = hexTextToBytes(c.build(i));
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            for (std::uint8_t flip : {0x01, 0x10, 0x80}) {
                sim::Bytes wrong = bytes;
                wrong[at] ^= flip;
                EXPECT_FALSE(meaningOf(wrong) == c.meaning(i))
                    << "input " << i << ": " << sim::hexBytes(wrong)
                    << " passes for the frame meant";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryCatalogueFrame, ::testing::ValuesIn(builderCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Mistakes a frame builder could make, each applied to the catalogue's own
// text: the right text passes, the wrong one does not.
struct MistakeCase {
    const char* name;
    std::string right;
    std::function<std::string(std::string)> mistake;
    Meaning meant;
    friend void PrintTo(const MistakeCase& c, std::ostream* os) { *os << c.name; }
};

class CatalogueMistakes : public ::testing::TestWithParam<MistakeCase> {};

TEST_P(CatalogueMistakes, AreNotTakenAsTheFrameMeant) {
    const MistakeCase& c = GetParam();
    const std::string wrong = c.mistake(c.right);
    ASSERT_NE(wrong, c.right);
    EXPECT_EQ(meaningOf(c.right), c.meant) << c.right;
    EXPECT_FALSE(meaningOf(wrong) == c.meant) << wrong << " passes for the frame meant";
}

Meaning learnEntry(int row, int key, int action, sim::Bytes data) {
    Meaning m = command(FrameKind::LearnEntry);
    m.row = row;
    m.entry = {static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(action), std::move(data)};
    return m;
}

// text with the two digits at `from` moved to `to` (a position of the text without them)
std::string moveByte(const std::string& text, std::size_t from, std::size_t to) {
    std::string rest = text;
    const std::string byte = rest.substr(from, 2);
    rest.erase(from, 2);
    return rest.insert(to, byte);
}

INSTANTIATE_TEST_SUITE_P(
    Wrong, CatalogueMistakes,
    ::testing::Values(MistakeCase{"AddressBeforeTheCF", fc::EnterConfigFrame("05"),
                                  [](std::string t) { return moveByte(t, 18, 16); },
                                  command(FrameKind::EnterConfig, 0, 0x05)},
                      MistakeCase{"BroadcastWithAnAddressByte", fc::ExitConfigFrame("00"),
                                  [](std::string t) { return t + "00"; },
                                  command(FrameKind::ExitConfig)},
                      MistakeCase{"ValueBeforeTheCommandByte", fc::SetAddressFrame("1E"),
                                  [](std::string t) { return moveByte(t, 14, 12); },
                                  command(FrameKind::SetAddress, 0x1E)},
                      MistakeCase{"ValueAfterTheCF", fc::DoubleClickFrame("46"),
                                  [](std::string t) { return moveByte(t, 14, 16); },
                                  command(FrameKind::DoubleClick, 0x46)},
                      MistakeCase{"NoClosingCF", fc::DataIntervalFrame("1E"),
                                  [](std::string t) { return t.substr(0, t.size() - 2); },
                                  command(FrameKind::DataInterval, 0x1E)},
                      // Lower-case digits count as 0 when the text becomes bytes.
                      MistakeCase{"LowerCaseDigits", std::string(fc::ReadInfoFrame),
                                  [](std::string t) {
                                      for (char& ch : t) ch = static_cast<char>(std::tolower(ch));
                                      return t;
                                  },
                                  command(FrameKind::ReadInfo)},
                      MistakeCase{"RateAsAHexNumber", std::string(*fc::BaudRateFrame(0)),
                                  [](std::string t) { return t.replace(10, 6, "258000"); },
                                  command(FrameKind::BaudRate, 9600)},
                      MistakeCase{"ModeFramesSwapped", std::string(*fc::SetModeFrame(2)),
                                  [](std::string) { return std::string(*fc::SetModeFrame(3)); },
                                  command(FrameKind::SetMode, 2)},
                      MistakeCase{"RowNumberInDecimal", fc::LearnEntryFrame(10, 1, 0, "0102"),
                                  [](std::string t) { return t.replace(4, 2, "10"); },
                                  learnEntry(10, 1, 0, {0x01, 0x02})},
                      MistakeCase{"KeyAndActionSwapped", fc::LearnEntryFrame(1, 2, 3, "0102"),
                                  [](std::string t) { return t.replace(6, 2, "32"); },
                                  learnEntry(1, 2, 3, {0x01, 0x02})},
                      MistakeCase{"EntryClosedWithCF", fc::LearnEntryFrame(48, 4, 4, "FF"),
                                  [](std::string t) { return t + "CF"; },
                                  learnEntry(48, 4, 4, {0xFF})}),
    [](const auto& info) { return std::string(info.param.name); });

// The other way round: the panel's answer to the tool's read frame is what
// the tool's reply decoder reads, address and key mode.
TEST(CatalogueCheck, TheToolReadsEveryAnswerOfThePanel) {
    for (const int address : {0x01, 0x7F, 0xFE}) {
        for (int code = 0; code < 6; ++code) {
            sim::VirtualPanel panel(sim::makePanel(static_cast<std::uint8_t>(address),
                                                   static_cast<std::uint8_t>(code)));
            panel.handleFrame(hexTextToBytes(fc::EnterConfigFrame("00")));
            const sim::Bytes reply = panel.handleFrame(hexTextToBytes(fc::ReadInfoFrame)).reply;
            const auto decoded = protocol::decodePanelInfoReply(
                protocol::HexCodec::bytesToHexCells(reply.data(), reply.size()));
            ASSERT_TRUE(decoded) << sim::hexBytes(reply);
            EXPECT_EQ(decoded->address, digits(address));
            ASSERT_NE(decoded->mode, nullptr) << sim::hexBytes(reply);
            EXPECT_EQ(decoded->mode->comboIndex, code);
        }
    }
}

}  // namespace
