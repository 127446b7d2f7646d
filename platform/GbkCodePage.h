#pragma once
// GBK as the system's code page 936, for a Qt built without ICU, which knows no
// GBK by name. Only Windows has it: elsewhere available() is false and the
// conversions give the empty text.

#include <QString>
#include <string>
#include <string_view>

namespace Gbk::CodePage {

bool available();
std::string encode(const QString& text);
QString decode(std::string_view gbk);

}  // namespace Gbk::CodePage
