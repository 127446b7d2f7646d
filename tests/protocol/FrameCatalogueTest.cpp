/*
 * Checks each FrameCatalogue builder two ways: the hex text it returns, and the bytes that text
 * gives through HexCodec. The expected bytes are parsed separately by expected::bytes, so a text
 * that is right but pairs into the wrong bytes is still caught. The rows cover fixed frames,
 * builders that take an address, builders that pick from a list by index and return an optional,
 * and learn entry frames. Two further tests pin the edges. List builders give nothing outside
 * their index range, and the other builders splice in whatever they are handed without checking
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpectedText.h"
#include "FrameCatalogue.h"
#include "HexCodec.h"

using namespace protocol;
namespace fc = protocol::FrameCatalogue;

namespace {

// One row of the table: the catalogue's text, the text the frame tables give for it, and the
// spaced bytes that text must decode to.
struct FrameCase {
    const char* name;
    std::string text;          // what the catalogue gives
    const char* expectedText;  // as the frame tables give it
    // Spaced two-digit pairs. An odd-length text ends in a half byte padded with 0, so data "ABC"
    // is expected as AB C0.
    const char* expectedBytes;
};

// Turns a missing list frame into the text "(none)" so the row fails its text comparison with a
// readable value instead of reading an empty optional.
std::string orEmpty(std::optional<std::string_view> text) {
    return text ? std::string(*text) : std::string("(none)");
}

TEST(FrameCatalogue, EveryFrameHasItsTextAndBytes) {
    // 58 digits, the longest data text checkDataText calls legal; after the four-byte FD CF 30 44
    // header it decodes to 29 FF bytes.
    const std::string maxData(58, 'F');
    // Address "00" means all panels, and for it the enter/exit frames end at CF; any other address
    // is appended after CF. Learn entries are FD CF, the row as two hex digits (48 -> 30, 10 ->
    // 0A), the key and action digits, and then the data.
    const std::vector<FrameCase> cases = {
        {"read info", std::string(fc::ReadInfoFrame), "FD66666666DDDDDDCF",
         "FD 66 66 66 66 DD DD DD CF"},
        {"erase", std::string(fc::EraseFrame), "FD66666666AABBF1CF", "FD 66 66 66 66 AA BB F1 CF"},
        {"write begin", std::string(fc::WriteBeginFrame), "FD66666666AAABA1CF",
         "FD 66 66 66 66 AA AB A1 CF"},
        {"write end", std::string(fc::WriteEndFrame), "FD66666666AAABB1CF",
         "FD 66 66 66 66 AA AB B1 CF"},

        {"enter, all panels", fc::EnterConfigFrame("00"), "FD66666666AAAAAACF",
         "FD 66 66 66 66 AA AA AA CF"},
        {"enter, address 05", fc::EnterConfigFrame("05"), "FD66666666AAAAAACF05",
         "FD 66 66 66 66 AA AA AA CF 05"},
        {"enter, address 1E", fc::EnterConfigFrame("1E"), "FD66666666AAAAAACF1E",
         "FD 66 66 66 66 AA AA AA CF 1E"},
        {"exit, all panels", fc::ExitConfigFrame("00"), "FD66666666AAAABBCF",
         "FD 66 66 66 66 AA AA BB CF"},
        {"exit, address FE", fc::ExitConfigFrame("FE"), "FD66666666AAAABBCFFE",
         "FD 66 66 66 66 AA AA BB CF FE"},

        {"set address 00", fc::SetAddressFrame("00"), "FD66666688DDFF00CF",
         "FD 66 66 66 88 DD FF 00 CF"},
        {"set address 1E", fc::SetAddressFrame("1E"), "FD66666688DDFF1ECF",
         "FD 66 66 66 88 DD FF 1E CF"},
        {"data interval 1E", fc::DataIntervalFrame("1E"), "FD66666688DDCC1ECF",
         "FD 66 66 66 88 DD CC 1E CF"},
        {"double click 46", fc::DoubleClickFrame("46"), "FD66666688DDEE46CF",
         "FD 66 66 66 88 DD EE 46 CF"},

        {"9600", orEmpty(fc::BaudRateFrame(0)), "FD66666666960000CF", "FD 66 66 66 66 96 00 00 CF"},
        {"19200", orEmpty(fc::BaudRateFrame(1)), "FD66666666192000CF",
         "FD 66 66 66 66 19 20 00 CF"},
        {"38400", orEmpty(fc::BaudRateFrame(2)), "FD66666666384000CF",
         "FD 66 66 66 66 38 40 00 CF"},
        {"115200", orEmpty(fc::BaudRateFrame(3)), "FD66666666115200CF",
         "FD 66 66 66 66 11 52 00 CF"},

        {"two keys", orEmpty(fc::KeyCountFrame(0)), "FD66666688DDBB00CF",
         "FD 66 66 66 88 DD BB 00 CF"},
        {"three keys", orEmpty(fc::KeyCountFrame(1)), "FD66666688DDBB01CF",
         "FD 66 66 66 88 DD BB 01 CF"},
        {"four keys", orEmpty(fc::KeyCountFrame(2)), "FD66666688DDBB02CF",
         "FD 66 66 66 88 DD BB 02 CF"},

        {"mode 0", orEmpty(fc::SetModeFrame(0)), "FD666666666666AACF",
         "FD 66 66 66 66 66 66 AA CF"},
        {"mode 1", orEmpty(fc::SetModeFrame(1)), "FD666666666666ABCF",
         "FD 66 66 66 66 66 66 AB CF"},
        {"mode 2", orEmpty(fc::SetModeFrame(2)), "FD666666666688AACF",
         "FD 66 66 66 66 66 88 AA CF"},
        {"mode 3", orEmpty(fc::SetModeFrame(3)), "FD666666666688ABCF",
         "FD 66 66 66 66 66 88 AB CF"},
        {"mode 4", orEmpty(fc::SetModeFrame(4)), "FD666666666688BBCF",
         "FD 66 66 66 66 66 88 BB CF"},
        {"mode 5", orEmpty(fc::SetModeFrame(5)), "FD666666666688CCCF",
         "FD 66 66 66 66 66 88 CC CF"},

        {"entry row 1", fc::LearnEntryFrame(1, 2, 3, "0102"), "FDCF01230102", "FD CF 01 23 01 02"},
        {"entry row 48", fc::LearnEntryFrame(48, 4, 4, "FF"), "FDCF3044FF", "FD CF 30 44 FF"},
        {"entry row 10, no data", fc::LearnEntryFrame(10, 1, 0, ""), "FDCF0A10", "FD CF 0A 10"},
        {"entry, odd data", fc::LearnEntryFrame(1, 1, 1, "ABC"), "FDCF0111ABC",
         "FD CF 01 11 AB C0"},
        {"entry, longest", fc::LearnEntryFrame(48, 4, 4, maxData),
         "FDCF3044FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
         "FD CF 30 44 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF "
         "FF FF FF FF"},
    };
    // SCOPED_TRACE names the failing row, since the loop alone would only report a position in the
    // vector.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expectedText);
        EXPECT_EQ(HexCodec::hexTextToBytes(c.text), expected::bytes(c.expectedBytes));
    }
}

// Baud rate takes indexes 0..3, key count 0..2 and mode 0..5. Negatives, the next index up and a
// very large index must all give an empty optional, never a frame.
TEST(FrameCatalogue, ListFramesOfferNothingOutsideTheirLists) {
    const std::vector<std::pair<const char*, std::optional<std::string_view>>> cases = {
        {"rate -1", fc::BaudRateFrame(-1)},       {"rate 4", fc::BaudRateFrame(4)},
        {"keys -1", fc::KeyCountFrame(-1)},       {"keys 3", fc::KeyCountFrame(3)},
        {"mode -1", fc::SetModeFrame(-1)},        {"mode 6", fc::SetModeFrame(6)},
        {"mode huge", fc::SetModeFrame(1 << 30)},
    };
    for (const auto& [name, frame] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(frame.has_value());
    }
}

// The builders do no checking. An empty address yields the same frame as "00", a one-digit address
// leaves the text at odd length, and an empty address for SetAddressFrame leaves no digits before
// CF. Row 256 has no two-digit form and disappears, and key -1 is written out as "-1".
TEST(FrameCatalogue, BuildersInsertWhatTheyAreGiven) {
    const std::vector<std::pair<std::string, const char*>> cases = {
        {fc::EnterConfigFrame(""), "FD66666666AAAAAACF"},
        {fc::EnterConfigFrame("0"), "FD66666666AAAAAACF0"},
        {fc::SetAddressFrame(""), "FD66666688DDFFCF"},
        {fc::LearnEntryFrame(256, 1, 0, "01"), "FDCF1001"},
        {fc::LearnEntryFrame(1, -1, 0, ""), "FDCF01-10"},
    };
    for (const auto& [text, expectedText] : cases) {
        SCOPED_TRACE(expectedText);
        EXPECT_EQ(text, expectedText);
    }
}

}  // namespace
