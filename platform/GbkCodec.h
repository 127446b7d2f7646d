#pragma once
// The one place where GBK byte strings meet the widgets' QString. Uses the
// platform's converter (ICU through Qt here; code page 936 on Windows).

#include <QString>
#include <string>
#include <string_view>

namespace Gbk {

// False when this system has no GBK converter (a Qt built without ICU off
// Windows): every conversion would then give the empty text, and the tool
// would write empty values into its files.
bool isAvailable();

std::string fromQString(const QString& text);
QString toQString(std::string_view gbk);

// Convenience for source literals: the GBK bytes of a UTF-8 text.
std::string fromUtf8(std::string_view utf8);

}  // namespace Gbk
