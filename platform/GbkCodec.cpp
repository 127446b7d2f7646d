/*
 * Converts between QString and GBK bytes by handing QString's UTF-16 units to GbkText's fromUtf16
 * and toUtf16.
 */
#include "GbkCodec.h"

namespace Gbk {

std::string fromQString(const QString& text) {
    // QString's size counts UTF-16 units, which matches the view's length.
    return fromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<std::size_t>(text.size())));
}

QString toQString(std::string_view gbk) {
    const std::u16string text = toUtf16(gbk);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace Gbk
