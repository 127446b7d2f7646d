#include <errno.h>
#include <iconv.h>

#include "GbkSystemConverter.h"

namespace Gbk::SystemConverter {

namespace {

// UTF-16 in the machine's own byte order, as char16_t holds it.
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr const char* kUtf16 = "UTF-16BE";
#else
constexpr const char* kUtf16 = "UTF-16LE";
#endif
constexpr const char* kGbk = "GBK";

// One conversion of a whole input; a descriptor per call keeps it free of
// state between calls and threads.
template <typename Out>
bool convert(const char* to, const char* from, const void* input, std::size_t inputBytes,
             Out& out) {
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // GBK takes at most two bytes a UTF-16 unit, UTF-16 two bytes a GBK byte.
    std::string buffer(2 * inputBytes + 4, '\0');
    char* in = const_cast<char*>(static_cast<const char*>(input));
    std::size_t inLeft = inputBytes;
    char* outCursor = buffer.data();
    std::size_t outLeft = buffer.size();
    // An input cut short (a lead byte at the end) is an error too: iconv says
    // EINVAL and leaves it unconverted, which the check of inLeft catches.
    const bool ok = iconv(cd, &in, &inLeft, &outCursor, &outLeft) != static_cast<std::size_t>(-1) &&
                    inLeft == 0 &&
                    iconv(cd, nullptr, nullptr, &outCursor, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) return false;
    const std::size_t written = buffer.size() - outLeft;
    using Unit = typename Out::value_type;
    out.assign(reinterpret_cast<const Unit*>(buffer.data()), written / sizeof(Unit));
    return true;
}

}  // namespace

bool available() {
    const iconv_t cd = iconv_open(kGbk, kUtf16);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
}

bool decode(std::string_view gbk, std::u16string& out) {
    return convert(kUtf16, kGbk, gbk.data(), gbk.size(), out);
}

bool encode(std::u16string_view text, std::string& out) {
    return convert(kGbk, kUtf16, text.data(), text.size() * sizeof(char16_t), out);
}

}  // namespace Gbk::SystemConverter
