#include <windows.h>

#include "GbkSystemConverter.h"

namespace Gbk::SystemConverter {

namespace {
constexpr UINT kGbkCodePage = 936;
}

bool available() {
    CPINFO info{};
    return GetCPInfo(kGbkCodePage, &info) != 0;
}

bool decode(std::string_view gbk, std::u16string& out) {
    out.clear();
    if (gbk.empty()) return true;
    const int bytes = static_cast<int>(gbk.size());
    // MB_ERR_INVALID_CHARS: a byte that starts no character, or a lead byte
    // without its trail byte, fails the call instead of turning into a default.
    const int length = MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, gbk.data(), bytes,
                                           nullptr, 0);
    if (length <= 0) return false;
    out.resize(static_cast<std::size_t>(length));
    return MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, gbk.data(), bytes,
                               reinterpret_cast<wchar_t*>(out.data()), length) == length;
}

bool encode(std::u16string_view text, std::string& out) {
    out.clear();
    if (text.empty()) return true;
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int units = static_cast<int>(text.size());
    // WC_NO_BEST_FIT_CHARS: a character GBK lacks is not replaced by a
    // look-alike; the default character stands in and usedDefault says so.
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, units, nullptr,
                                           0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) return false;
    out.resize(static_cast<std::size_t>(length));
    return WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, units, out.data(), length,
                               nullptr, &usedDefault) == length &&
           !usedDefault;
}

}  // namespace Gbk::SystemConverter
