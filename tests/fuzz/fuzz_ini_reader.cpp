// The INI reader on any file and any section and key: the file comes back
// byte for byte, and a value read is what the reader documents (no NUL, no
// blanks around it, at most kMaxValueBytes).

#include "FuzzCheck.h"
#include "IniProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InputReader input(data, size);
    const std::string_view section = input.piece();
    const std::string_view key = input.piece();
    const std::string file(input.rest());

    const IniDocument document(file);
    FUZZ_CHECK(document.bytes() == file);
    for (const std::string& value : {document.value(section, key), document.value("", "")}) {
        FUZZ_CHECK(value.size() <= IniDocument::kMaxValueBytes);
        FUZZ_CHECK(value.find('\0') == std::string::npos);
        FUZZ_CHECK(value.find('\n') == std::string::npos);
        FUZZ_CHECK(value.empty() || (value.front() != ' ' && value.front() != '\t'));
        FUZZ_CHECK(value.empty() || (value.back() != ' ' && value.back() != '\t'));
    }
    return 0;
}
