#pragma once
// Small text rules over GBK byte strings. They walk the text by characters:
// a lead byte 0x81..0xFE takes the next byte with it, so a trail byte is never
// read as a blank, a digit or the first half of A1 A1 / A3 xx.

#include <string>
#include <string_view>

namespace protocol {

// Removes every ASCII space (0x20) and full-width space (A1 A1); keeps
// everything else, tabs included.
std::string stripSpaces(std::string_view gbk);

// Full-width forms A3 A1..A3 FE count as their ASCII characters and A1 A1 as a
// blank; then read like the C library: blanks, one sign, digits. No digits
// gives 0; a value beyond the range of int saturates.
int textToInteger(std::string_view gbk);

}  // namespace protocol
