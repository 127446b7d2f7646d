/*
 * Converts between GBK bytes and UTF-16 or UTF-8. Each direction first hands the whole text to the
 * system converter. When that fails, it retries one character at a time, so a bad character costs
 * only itself: '?' on the way to GBK, U+FFFD on the way from it. UTF-8 never meets the converter
 * directly: fromUtf8 decodes it to UTF-16 first, and toUtf8 encodes what toUtf16 gives.
 */
#include "GbkText.h"

#include <utility>

#include "GbkSystemConverter.h"

namespace Gbk {

namespace {

constexpr char kSubstituteByte = '?';
constexpr char16_t kReplacement = u'\uFFFD';

// A byte in this range starts a two-byte GBK sequence.
bool isLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A code point (at most U+10FFFF, no surrogate) in UTF-16.
void appendUtf16(char32_t point, std::u16string& out) {
    if (point < 0x10000) {
        out += static_cast<char16_t>(point);
    } else {
        // For example, U+1F600 minus 0x10000 is 0xF600. Its top ten bits, 0x3D, give 0xD83D, and
        // its low ten bits, 0x200, give 0xDE00.
        point -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (point >> 10));
        out += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
    }
}

void appendUtf8(char32_t point, std::string& out) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        // For example, U+4E2D gives the bytes 0xE4, 0xB8, 0xAD.
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// The code point starting at utf8[pos] and its length in bytes; an invalid
// or cut-short sequence is one byte long and gives the replacement character.
std::pair<char32_t, std::size_t> nextUtf8(std::string_view utf8, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t point = 0;
    char32_t least = 0;
    // C0 and C1 are left out because they only start overlong two-byte forms; F5 and above would
    // go past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, point = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, point = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, point = lead & 0x07, least = 0x10000;
    } else {
        return {kReplacement, 1};
    }
    // A fault consumes one byte only, so the byte after it is read again as a possible lead.
    if (pos + length > utf8.size()) return {kReplacement, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(utf8[pos + i]);
        if ((next & 0xC0) != 0x80) return {kReplacement, 1};
        point = (point << 6) | (next & 0x3F);
    }
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    // least rejects overlong forms such as E0 80 80, which decodes to 0 although a three-byte form
    // is only needed from U+0800.
    if (point < least || point > 0x10FFFF || surrogate) return {kReplacement, 1};
    return {point, length};
}

}  // namespace

bool isAvailable() { return SystemConverter::available(); }

std::string fromUtf16(std::u16string_view text) {
    std::string gbk;
    if (SystemConverter::encode(text, gbk)) return gbk;
    // Clearing starts the fallback from empty, whatever the failed call left in gbk.
    gbk.clear();
    // One character at a time: a surrogate pair is one character, a lone
    // surrogate one that GBK lacks.
    for (std::size_t pos = 0; pos < text.size();) {
        const bool pair = isHighSurrogate(text[pos]) && pos + 1 < text.size() &&
                          isLowSurrogate(text[pos + 1]);
        const std::size_t length = pair ? 2 : 1;
        const bool lone = !pair && (isHighSurrogate(text[pos]) || isLowSurrogate(text[pos]));
        std::string one;
        if (!lone && SystemConverter::encode(text.substr(pos, length), one)) {
            gbk += one;
        } else {
            gbk += kSubstituteByte;
        }
        pos += length;
    }
    return gbk;
}

std::u16string toUtf16(std::string_view gbk) {
    std::u16string text;
    if (SystemConverter::decode(gbk, text)) return text;
    text.clear();
    // One character at a time: a lead byte and the byte after it, or one byte.
    for (std::size_t pos = 0; pos < gbk.size();) {
        const bool lead = isLeadByte(static_cast<unsigned char>(gbk[pos]));
        // A lead byte that is the very last byte is tried alone.
        const std::size_t length = lead && pos + 1 < gbk.size() ? 2 : 1;
        std::u16string one;
        if (SystemConverter::decode(gbk.substr(pos, length), one)) {
            text += one;
            pos += length;
        } else {
            // The byte after a lead byte that is no trail byte starts afresh.
            text += kReplacement;
            pos += 1;
        }
    }
    return text;
}

std::string fromUtf8(std::string_view utf8) {
    std::u16string text;
    // UTF-16 never needs more units than the UTF-8 has bytes, so this reserve is enough.
    text.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto [point, length] = nextUtf8(utf8, pos);
        appendUtf16(point, text);
        pos += length;
    }
    return fromUtf16(text);
}

std::string toUtf8(std::string_view gbk) {
    const std::u16string text = toUtf16(gbk);
    std::string utf8;
    // Each UTF-16 unit gives at most three UTF-8 bytes; a surrogate pair's two units give four.
    utf8.reserve(text.size() * 3);
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        char32_t point = text[pos];
        if (isHighSurrogate(text[pos]) && pos + 1 < text.size() && isLowSurrogate(text[pos + 1])) {
            point = 0x10000 + ((point - 0xD800) << 10) + (text[++pos] - 0xDC00);
        } else if (isHighSurrogate(text[pos]) || isLowSurrogate(text[pos])) {
            // A surrogate without its partner is no code point, so U+FFFD is written in its place.
            point = kReplacement;
        }
        appendUtf8(point, utf8);
    }
    return utf8;
}

}  // namespace Gbk
