#pragma once
// Helpers that let the tests write expectations the way people read them:
// bytes as "FD 66 66" and Chinese texts in UTF-8.

#include <cstdlib>
#include <string>
#include <string_view>

#include "GbkText.h"
#include "HexCodec.h"

namespace expected {

// "FD 66 CF" -> {0xFD, 0x66, 0xCF}; parsed by the C library, not by HexCodec.
inline protocol::Bytes bytes(std::string_view spaced) {
    protocol::Bytes result;
    const std::string text(spaced);
    const char* cursor = text.c_str();
    char* end = nullptr;
    for (;;) {
        const unsigned long value = std::strtoul(cursor, &end, 16);
        if (end == cursor) break;
        result.push_back(static_cast<std::uint8_t>(value));
        cursor = end;
    }
    return result;
}

inline std::string gbk(std::string_view utf8) { return Gbk::fromUtf8(utf8); }

}  // namespace expected
