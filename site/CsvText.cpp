/*
 * Writes CSV cells and lines: csvLine joins each csvCell with commas and ends the line with CR LF.
 */
#include "CsvText.h"

namespace site {

std::string csvCell(const std::string& text) {
    std::string cell = text;
    // The apostrophe goes in before quoting is decided, so "-1,2" becomes "'-1,2" in quotation
    // marks.
    if (!cell.empty() && std::string("=+-@\t\r").find(cell.front()) != std::string::npos) {
        cell.insert(cell.begin(), '\'');
    }
    // Each quotation mark inside is doubled: a"b becomes "a""b".
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string quoted = "\"";
    for (const char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string csvLine(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += ',';
        line += csvCell(cells[i]);
    }
    return line + "\r\n";
}

}  // namespace site
