#pragma once
// The text of the help page "使用说明".

#include <QString>
#include <string>

namespace HelpText {

// GBK bytes, eighteen lines joined by CR LF, no line break after the last.
const std::string& gbk();

// The same text for a text widget: "\n" between the lines.
QString forDisplay();

}  // namespace HelpText
