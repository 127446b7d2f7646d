/*
 * Converts between bytes and the upper-case hex texts of frames, renders bytes as spaced cells,
 * and checks data text. Parsing never fails: a missing or non-digit character counts as 0.
 */
#include "HexCodec.h"

namespace protocol::HexCodec {

namespace {

constexpr char kUpperDigits[] = "0123456789ABCDEF";

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Lower-case letters are not digits here: the panel texts are upper case.
unsigned digitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return 0;
}

}  // namespace

std::uint8_t hexPairToByte(std::string_view text) {
    // A short text pads with 0: "A" gives 0xA0, and "" gives 0.
    const unsigned high = text.size() > 0 ? digitValue(text[0]) : 0;
    const unsigned low = text.size() > 1 ? digitValue(text[1]) : 0;
    return static_cast<std::uint8_t>(high * 16 + low);
}

Bytes hexTextToBytes(std::string_view text) {
    Bytes bytes;
    bytes.reserve((text.size() + 1) / 2);
    // Steps by two, so an odd length leaves a single last digit: "ABC" gives AB C0.
    for (std::size_t pos = 0; pos < text.size(); pos += 2) {
        bytes.push_back(hexPairToByte(text.substr(pos, 2)));
    }
    return bytes;
}

std::string byteToHexCell(std::uint8_t value) {
    // Each cell is two digits and a space, e.g. 0x3C gives "3C "; callers that need only the
    // digits take the first two characters.
    return {kUpperDigits[value >> 4], kUpperDigits[value & 0x0F], ' '};
}

std::string bytesToHexCells(const std::uint8_t* bytes, std::size_t size) {
    std::string cells;
    cells.reserve(3 * size);
    for (std::size_t i = 0; i < size; ++i) cells += byteToHexCell(bytes[i]);
    return cells;
}

std::string rowNumberToHex(int n) {
    // Two digits reach only 255: 48 gives "30", while -1 or 256 give empty text.
    if (n < 0 || n > 255) return {};
    return {kUpperDigits[n >> 4], kUpperDigits[n & 0x0F]};
}

DataVerdict checkDataText(std::string_view text) {
    // Length is checked before content, so an overlong text with bad characters reports TooLong;
    // an empty text is Legal.
    if (text.size() > kMaxDataTextLength) return DataVerdict::TooLong;
    for (char c : text) {
        if (!isHexDigit(c)) return DataVerdict::Illegal;
    }
    return DataVerdict::Legal;
}

std::string_view verdictText(DataVerdict verdict) {
    switch (verdict) {
        case DataVerdict::Legal:
            return "\xba\xcf\xb7\xa8";  // 合法
        case DataVerdict::Illegal:
            return "\xb7\xc7\xb7\xa8";  // 非法
        case DataVerdict::TooLong:
            return "\xca\xfd\xbe\xdd\xb3\xac\xb3\xa4";  // 数据超长
    }
    return {};
}

}  // namespace protocol::HexCodec
