/*
 * Builds the hex texts of the bus frames. Fixed frames come straight from constants or tables.
 * Value frames are spliced together from a prefix, the caller's digits and CF. The set-mode frames
 * are taken from the key-mode list. The index lookups return nullopt outside their table rather
 * than a frame.
 */
#include "FrameCatalogue.h"

#include <array>

#include "HexCodec.h"
#include "KeyMode.h"

namespace protocol::FrameCatalogue {

namespace {

constexpr std::string_view kEnterConfigText = "FD66666666AAAAAACF";
constexpr std::string_view kExitConfigText = "FD66666666AAAABBCF";

// The one-value frames share FD 66 66 66 88 DD and differ in the command byte.
constexpr std::string_view kSetAddressPrefix = "FD66666688DDFF";
constexpr std::string_view kDataIntervalPrefix = "FD66666688DDCC";
constexpr std::string_view kDoubleClickPrefix = "FD66666688DDEE";
constexpr std::string_view kFrameEnd = "CF";

// The rate's decimal digits, left-aligned in six digits and zero-padded.
constexpr std::array<std::string_view, 4> kBaudRateFrames{
    "FD66666666960000CF",  // 9600
    "FD66666666192000CF",  // 19200
    "FD66666666384000CF",  // 38400
    "FD66666666115200CF",  // 115200
};

constexpr std::array<std::string_view, 3> kKeyCountFrames{
    "FD66666688DDBB00CF",  // two keys
    "FD66666688DDBB01CF",  // three keys
    "FD66666688DDBB02CF",  // four keys
};

// The address of a configuration-state frame follows the CF; address 00 is
// the broadcast form and carries no address byte.
std::string withOptionalAddress(std::string_view fixedText, std::string_view addressDigits) {
    std::string text(fixedText);
    // Only the exact text "00" is left out: address "05" gives "FD66666666AAAAAACF05", while "0"
    // or "000" would be appended as given.
    if (addressDigits != "00") text.append(addressDigits);
    return text;
}

std::string oneValueFrame(std::string_view prefix, std::string_view valueDigits) {
    std::string text(prefix);
    text.append(valueDigits);
    // SetAddressFrame("05") yields "FD66666688DDFF05CF"; the value sits between the command byte
    // of the prefix and the closing CF.
    text.append(kFrameEnd);
    return text;
}

template <std::size_t N>
std::optional<std::string_view> pick(const std::array<std::string_view, N>& table, int index) {
    // The index is checked before the unsigned cast, so -1 fails as well as N; for the four-entry
    // baud table, index 4 gives nullopt, not a frame.
    if (index < 0 || static_cast<std::size_t>(index) >= N) return std::nullopt;
    return table[static_cast<std::size_t>(index)];
}

}  // namespace

std::string EnterConfigFrame(std::string_view addressDigits) {
    return withOptionalAddress(kEnterConfigText, addressDigits);
}

std::string ExitConfigFrame(std::string_view addressDigits) {
    return withOptionalAddress(kExitConfigText, addressDigits);
}

std::string SetAddressFrame(std::string_view valueDigits) {
    return oneValueFrame(kSetAddressPrefix, valueDigits);
}

std::string DataIntervalFrame(std::string_view valueDigits) {
    return oneValueFrame(kDataIntervalPrefix, valueDigits);
}

std::string DoubleClickFrame(std::string_view valueDigits) {
    return oneValueFrame(kDoubleClickPrefix, valueDigits);
}

std::optional<std::string_view> BaudRateFrame(int rateIndex) {
    return pick(kBaudRateFrames, rateIndex);
}

std::optional<std::string_view> KeyCountFrame(int countIndex) {
    return pick(kKeyCountFrames, countIndex);
}

std::optional<std::string_view> SetModeFrame(int modeIndex) {
    const auto& modes = keyModes();
    // Same range rule as pick, but the bound is the size of the list that keyModes() returns.
    if (modeIndex < 0 || static_cast<std::size_t>(modeIndex) >= modes.size()) return std::nullopt;
    return modes[static_cast<std::size_t>(modeIndex)].setModeFrame;
}

std::string LearnEntryFrame(int row, int keyIndex, int actionIndex, std::string_view data) {
    std::string text = "FDCF";
    // Row 7 gives "07"; a row outside 0..255 gives empty text, and so no row digits.
    text += HexCodec::rowNumberToHex(row);
    // Key and action are written in decimal, one digit each for 0..9, so row 7, key 2, action 2
    // and data "A1B2" give "FDCF0722A1B2".
    text += std::to_string(keyIndex);
    text += std::to_string(actionIndex);
    text.append(data);
    return text;
}

}  // namespace protocol::FrameCatalogue
