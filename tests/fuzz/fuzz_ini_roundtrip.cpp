// Values written into any file read back as written, cut exactly as the
// writer and the reader document: before the first CR, LF or NUL, without the
// blanks around it, and to kMaxValueBytes without halving a GBK character.
// Names are the kind the program uses: lower-case ASCII letters, digits and
// whole GBK characters.

#include <map>
#include <utility>

#include "FuzzCheck.h"
#include "IniProfile.h"

namespace {

bool isLead(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

// Maps each byte of a piece onto the names' alphabet; never empty.
std::string nameFrom(std::string_view raw) {
    static constexpr std::string_view kAscii = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name;
    for (std::size_t i = 0; i < raw.size() && name.size() < 12; ++i) {
        const auto b = static_cast<unsigned char>(raw[i]);
        if (isLead(raw[i]) && i + 1 < raw.size()) {
            const auto trail = static_cast<unsigned char>(raw[++i]);
            name += raw[i - 1];
            name += static_cast<char>(trail < 0x40 || trail == 0x7F ? 0x40 : trail);
        } else {
            name += kAscii[b % kAscii.size()];
        }
    }
    return name.empty() ? std::string("k") : name;
}

std::string expectedReadBack(std::string_view written) {
    written = written.substr(0, written.find_first_of(std::string_view("\r\n\0", 3)));
    while (!written.empty() && (written.front() == ' ' || written.front() == '\t'))
        written.remove_prefix(1);
    while (!written.empty() && (written.back() == ' ' || written.back() == '\t'))
        written.remove_suffix(1);
    std::size_t end = 0;
    while (end < written.size()) {
        const std::size_t width = isLead(written[end]) && end + 1 < written.size() ? 2 : 1;
        if (end + width > IniDocument::kMaxValueBytes) break;
        end += width;
    }
    return std::string(written.substr(0, end));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InputReader input(data, size);
    const std::size_t writes = input.byte() % 8;
    std::vector<std::pair<std::string, std::string>> names;
    std::vector<std::string> values;
    for (std::size_t i = 0; i < writes; ++i) {
        const std::string section = nameFrom(input.piece());
        names.emplace_back(section, nameFrom(input.piece()));
        values.emplace_back(input.piece());
    }
    const std::string file(input.rest());

    IniDocument document(file);
    std::map<std::pair<std::string, std::string>, std::string> expected;
    for (std::size_t i = 0; i < writes; ++i) {
        document.setValue(names[i].first, names[i].second, values[i]);
        expected[names[i]] = expectedReadBack(values[i]);
    }
    const IniDocument reread(document.bytes());
    for (const auto& [name, value] : expected) {
        FUZZ_CHECK(document.value(name.first, name.second) == value);
        FUZZ_CHECK(reread.value(name.first, name.second) == value);
    }
    if (writes == 0) FUZZ_CHECK(document.bytes() == file);
    return 0;
}
