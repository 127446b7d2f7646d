#include "IniProfile.h"

namespace {

constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A GBK lead byte takes the next byte with it, whatever that byte is.
bool isLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

std::size_t charWidth(std::string_view text, std::size_t at) {
    return isLeadByte(text[at]) && at + 1 < text.size() ? 2 : 1;
}

std::string_view trimBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Lower-cases single-byte ASCII letters only: the second byte of a GBK
// character may lie in A..Z, and folding it would make two different
// characters equal.
std::string foldName(std::string_view name) {
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t width = charWidth(name, i);
        if (width == 1 && name[i] >= 'A' && name[i] <= 'Z') {
            folded += static_cast<char>(name[i] - 'A' + 'a');
        } else {
            folded.append(name.substr(i, width));
        }
        i += width;
    }
    return folded;
}

// Position of the first single-byte ']' at or after `from`; a ']' that is the
// second byte of a GBK character does not close a header.
std::size_t findClosingBracket(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); i += charWidth(text, i)) {
        if (text[i] == ']') return i;
    }
    return kNotFound;
}

// Cuts to at most `limit` bytes, dropping a two-byte character that would
// otherwise be split in half.
std::string_view cutToCharacters(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t width = charWidth(text, end);
        if (end + width > limit) break;
        end += width;
    }
    return text.substr(0, end);
}

std::string_view upToFirstOf(std::string_view text, std::string_view stops) {
    const std::size_t stop = text.find_first_of(stops);
    return stop == std::string_view::npos ? text : text.substr(0, stop);
}

}  // namespace

IniDocument::IniDocument(std::string_view fileBytes) {
    std::size_t start = 0;
    while (start < fileBytes.size()) {
        const std::size_t lf = fileBytes.find('\n', start);
        if (lf == std::string_view::npos) {
            lines_.push_back(makeLine(std::string(fileBytes.substr(start)), ""));
            break;
        }
        const bool crlf = lf > start && fileBytes[lf - 1] == '\r';
        const std::size_t textEnd = crlf ? lf - 1 : lf;
        lines_.push_back(
            makeLine(std::string(fileBytes.substr(start, textEnd - start)), crlf ? "\r\n" : "\n"));
        start = lf + 1;
    }
}

IniDocument::Line IniDocument::makeLine(std::string text, std::string end) {
    Line line;
    line.text = std::move(text);
    line.end = std::move(end);
    const std::string_view view(line.text);
    const std::string_view content = trimBlanks(view);
    if (content.empty()) {
        line.kind = Kind::Blank;
        return line;
    }
    if (content.front() == ';') {
        line.kind = Kind::Comment;
        return line;
    }
    const std::size_t contentStart = static_cast<std::size_t>(content.data() - view.data());
    if (content.front() == '[') {
        const std::size_t close = findClosingBracket(view, contentStart + 1);
        if (close != kNotFound) {
            line.kind = Kind::Header;
            line.name =
                std::string(trimBlanks(view.substr(contentStart + 1, close - contentStart - 1)));
            line.foldedName = foldName(line.name);
            return line;
        }
    }
    // '=' lies below the GBK trail-byte range, so a plain byte search is safe.
    const std::size_t equals = view.find('=');
    if (equals != std::string_view::npos) {
        line.kind = Kind::Entry;
        line.name = std::string(trimBlanks(view.substr(0, equals)));
        line.foldedName = foldName(line.name);
        line.valueStart = equals + 1;
    }
    return line;
}

std::size_t IniDocument::findSection(const std::string& foldedSection) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Header && lines_[i].foldedName == foldedSection) return i;
    }
    return kNotFound;
}

std::size_t IniDocument::sectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Header) ++i;
    return i;
}

std::string IniDocument::value(std::string_view section, std::string_view key) const {
    const std::size_t header = findSection(foldName(trimBlanks(section)));
    if (header == kNotFound) return {};
    const std::string foldedKey = foldName(trimBlanks(key));
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const Line& line = lines_[i];
        if (line.kind != Kind::Entry || line.foldedName != foldedKey) continue;
        std::string_view text = std::string_view(line.text).substr(line.valueStart);
        text = trimBlanks(upToFirstOf(text, std::string_view("\0", 1)));
        return std::string(cutToCharacters(text, kMaxValueBytes));
    }
    return {};
}

void IniDocument::ensureLineEndBefore(std::size_t position) {
    if (position > 0 && lines_[position - 1].end.empty()) lines_[position - 1].end = "\r\n";
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view sectionName = trimBlanks(section);
    const std::string_view keyName = trimBlanks(key);
    const std::string storedValue(upToFirstOf(value, std::string_view("\r\n\0", 3)));

    const std::size_t header = findSection(foldName(sectionName));
    if (header == kNotFound) {
        ensureLineEndBefore(lines_.size());
        lines_.push_back(makeLine("[" + std::string(sectionName) + "]", "\r\n"));
        lines_.push_back(makeLine(std::string(keyName) + "=" + storedValue, "\r\n"));
        return;
    }

    const std::string foldedKey = foldName(keyName);
    const std::size_t end = sectionEnd(header);
    std::size_t lastBodyLine = header;
    for (std::size_t i = header + 1; i < end; ++i) {
        Line& line = lines_[i];
        if (line.kind == Kind::Entry && line.foldedName == foldedKey) {
            line = makeLine(line.name + "=" + storedValue, line.end);
            return;
        }
        if (line.kind != Kind::Blank && line.kind != Kind::Comment) lastBodyLine = i;
    }
    const std::size_t position = lastBodyLine + 1;
    ensureLineEndBefore(position);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(position),
                  makeLine(std::string(keyName) + "=" + storedValue, "\r\n"));
}

std::string IniDocument::bytes() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += line.end;
    }
    return out;
}
