// The GBK text rules on arbitrary bytes: stripSpaces removes whole blank
// characters only, and the text-to-integer rule reads full-width digits as
// their ASCII forms.

#include <climits>

#include "FuzzCheck.h"
#include "GbkTextRules.h"

namespace {

// The characters of a GBK text: a lead byte 0x81..0xFE takes the next byte.
std::size_t charLength(std::string_view text, std::size_t at) {
    const auto b = static_cast<unsigned char>(text[at]);
    return b >= 0x81 && b <= 0xFE && at + 1 < text.size() ? 2 : 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string stripped = protocol::stripSpaces(text);
    FUZZ_CHECK(stripped.size() <= text.size());
    FUZZ_CHECK(protocol::stripSpaces(stripped) == stripped);
    for (std::size_t i = 0; i < stripped.size(); i += charLength(stripped, i)) {
        FUZZ_CHECK(stripped[i] != ' ');
        FUZZ_CHECK(stripped.compare(i, 2, "\xA1\xA1") != 0);
    }

    const int any = protocol::textToInteger(text);
    FUZZ_CHECK(any >= INT_MIN && any <= INT_MAX);

    // The input's ASCII digits, at most nine: a value that cannot overflow.
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9' && digits.size() < 9) digits += c;
    }
    const long expected = digits.empty() ? 0 : std::stol(digits);
    std::string fullWidth;
    for (const char c : digits) fullWidth += std::string{'\xA3', static_cast<char>(0xB0 + c - '0')};
    FUZZ_CHECK(protocol::textToInteger(digits) == expected);
    FUZZ_CHECK(protocol::textToInteger(fullWidth) == expected);
    FUZZ_CHECK(protocol::textToInteger("\xA1\xA1-" + digits) == -expected);
    FUZZ_CHECK(protocol::textToInteger(digits + "x" + std::string(text)) == expected);
    return 0;
}
