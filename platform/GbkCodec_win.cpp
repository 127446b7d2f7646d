/*
 * Converts between QString and GBK through the Windows code-page calls, each in two passes. The
 * first pass, with no buffer, returns the needed length, and the second fills a buffer of that
 * size.
 */
#include "GbkCodePage.h"

#include <windows.h>

namespace Gbk::CodePage {

namespace {
constexpr UINT kGbkCodePage = 936;
}

bool available() { return true; }

std::string encode(const QString& text) {
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int wideLength = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(kGbkCodePage, 0, wide, wideLength, nullptr, 0, nullptr, nullptr);
    // A length of 0, from empty input or a failed call, leaves the result empty and skips the
    // second pass.
    std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        WideCharToMultiByte(kGbkCodePage, 0, wide, wideLength, bytes.data(), length, nullptr,
                            nullptr);
    }
    return bytes;
}

QString decode(std::string_view gbk) {
    const int byteLength = static_cast<int>(gbk.size());
    const int length = MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), byteLength, nullptr, 0);
    // Sized before filling, so the second call writes into storage that the QString already owns.
    QString text(length > 0 ? length : 0, Qt::Uninitialized);
    if (length > 0) {
        MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), byteLength,
                            reinterpret_cast<wchar_t*>(text.data()), length);
    }
    return text;
}

}  // namespace Gbk::CodePage
