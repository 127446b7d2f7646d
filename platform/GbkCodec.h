#pragma once
// The one place where GBK byte strings meet the widgets' QString: a thin
// layer over the Qt-free GbkText, whose conversions it shares.

#include <QString>
#include <string>
#include <string_view>

#include "GbkText.h"

namespace Gbk {

std::string fromQString(const QString& text);
QString toQString(std::string_view gbk);

}  // namespace Gbk
