#pragma once
// CSV as the tool writes it (RFC 4180): cells separated by commas, lines
// ending in CR LF, a cell in quotation marks when it holds a comma, a
// quotation mark (doubled) or a line break. A cell that begins with =, +, -,
// @, a tab or a CR gets an apostrophe in front, so that a spreadsheet program
// shows it as the text it is instead of evaluating it as a formula (the
// defence OWASP describes against CSV injection); the apostrophe is visible
// to scripts that read the file. Works on GBK and UTF-8 texts alike: neither
// puts these ASCII bytes inside a character.

#include <string>
#include <vector>

namespace site {

std::string csvCell(const std::string& text);
std::string csvLine(const std::vector<std::string>& cells);

}  // namespace site
