#pragma once
// GBK text without Qt: GBK bytes to and from UTF-8 and UTF-16, alike on every
// platform. The system converts (iconv on Linux, code page 936 on Windows);
// what it refuses is settled here, the same everywhere: a character that GBK
// lacks (or a lone surrogate) becomes '?', and a byte that starts no
// character, or a lead byte without its trail byte, becomes U+FFFD.

#include <string>
#include <string_view>

namespace Gbk {

// False when this system has no GBK converter: every conversion would then
// give the empty text, and the tool would write empty values into its files.
bool isAvailable();

std::string fromUtf16(std::u16string_view text);
std::u16string toUtf16(std::string_view gbk);

// For source literals and files named in UTF-8; invalid UTF-8 bytes count as
// characters that GBK lacks.
std::string fromUtf8(std::string_view utf8);
std::string toUtf8(std::string_view gbk);

}  // namespace Gbk
