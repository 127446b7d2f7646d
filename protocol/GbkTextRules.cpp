#include "GbkTextRules.h"

#include <climits>

namespace protocol {

namespace {

constexpr unsigned char kFullWidthSpaceLead = 0xA1;
constexpr unsigned char kFullWidthSpaceTrail = 0xA1;
constexpr unsigned char kFullWidthFormsLead = 0xA3;

bool isLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// Length in bytes of the character that starts at pos: two for a lead byte
// followed by any byte, else one (a lone lead byte at the end included).
std::size_t characterLength(std::string_view text, std::size_t pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    return isLeadByte(byte) && pos + 1 < text.size() ? 2 : 1;
}

bool isFullWidthSpace(std::string_view character) {
    return character.size() == 2 &&
           static_cast<unsigned char>(character[0]) == kFullWidthSpaceLead &&
           static_cast<unsigned char>(character[1]) == kFullWidthSpaceTrail;
}

// The single byte a character reads as for number parsing; any other two-byte
// character reads as 0, which is no blank, sign or digit.
char asciiForm(std::string_view character) {
    if (character.size() == 1) return character[0];
    if (isFullWidthSpace(character)) return ' ';
    const auto lead = static_cast<unsigned char>(character[0]);
    const auto trail = static_cast<unsigned char>(character[1]);
    if (lead == kFullWidthFormsLead && trail >= 0xA1 && trail <= 0xFE) {
        return static_cast<char>(trail - 0x80);
    }
    return 0;
}

// The blanks of the C library's isspace in the "C" locale.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string stripSpaces(std::string_view gbk) {
    std::string result;
    result.reserve(gbk.size());
    for (std::size_t pos = 0; pos < gbk.size();) {
        const std::string_view character = gbk.substr(pos, characterLength(gbk, pos));
        pos += character.size();
        if (character == " " || isFullWidthSpace(character)) continue;
        result.append(character);
    }
    return result;
}

int textToInteger(std::string_view gbk) {
    std::size_t pos = 0;
    auto next = [&]() -> char {
        if (pos >= gbk.size()) return 0;
        const std::size_t length = characterLength(gbk, pos);
        const char c = asciiForm(gbk.substr(pos, length));
        pos += length;
        return c;
    };

    char c = next();
    while (isBlank(c)) c = next();
    const bool negative = c == '-';
    if (c == '+' || c == '-') c = next();

    // Accumulate towards the sign so INT_MIN is reachable; clamp instead of overflowing.
    long long value = 0;
    while (c >= '0' && c <= '9') {
        const int digit = c - '0';
        value = value * 10 + (negative ? -digit : digit);
        if (value > INT_MAX) return INT_MAX;
        if (value < INT_MIN) return INT_MIN;
        c = next();
    }
    return static_cast<int>(value);
}

}  // namespace protocol
