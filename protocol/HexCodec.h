#pragma once
// Conversions between hex text and bytes, and the check of learning data.
// Pure functions: every input, however malformed, gives a defined result.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace protocol {

using Bytes = std::vector<std::uint8_t>;

namespace HexCodec {

// A learning data text holds at most 58 hex digits (29 data bytes).
inline constexpr std::size_t kMaxDataTextLength = 58;

enum class DataVerdict { Legal, Illegal, TooLong };

// First two characters as high and low digit; a non-digit (lower case
// included) or a missing character counts as 0.
std::uint8_t hexPairToByte(std::string_view text);

// ceil(n / 2) bytes; a lone last digit X gives the byte X0.
Bytes hexTextToBytes(std::string_view text);

// Two upper-case digits and one blank: always three characters.
std::string byteToHexCell(std::uint8_t value);
// The cells of size bytes, one after another, as the receive box spells a burst.
std::string bytesToHexCells(const std::uint8_t* bytes, std::size_t size);

// 0..255 as two upper-case hex digits; empty above 255 (and below 0).
std::string rowNumberToHex(int n);

// Data with its spaces already removed: too long wins over bad characters.
DataVerdict checkDataText(std::string_view text);

// The verdict's own text in GBK: "合法", "非法" or "数据超长".
std::string_view verdictText(DataVerdict verdict);

}  // namespace HexCodec
}  // namespace protocol
