/*
 * Holds an INI file as its original bytes plus a list of pieces that point into them, so lines
 * that no update touches are written back unchanged. The constructor splits the bytes into lines,
 * classifies each with shapeOf, merges runs of unread lines and builds a sorted hash index of
 * headers. A section's keys are scanned only on its first lookup and then cached. setValue never
 * moves existing pieces: a changed line points at new text appended to store_, and new entries
 * live in added_, keyed by the piece they follow, which bytes() splices in while walking the
 * pieces in order.
 */
#include "IniProfile.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_set>

namespace {

// Marks a failed lookup; it is the largest size_t.
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A GBK lead byte takes the next byte with it, whatever that byte is.
bool isLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

// A lead byte in the last position has no partner and counts as one byte, so no walk steps past
// the end.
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
        // Example: "Port" folds to "port", while a two-byte character whose second byte is 'A' is
        // copied as it is.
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
    // Example: with limit 3 and "a" followed by two two-byte characters, end goes to 1, then 3,
    // and the next step would reach 5, so 3 bytes are kept.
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

std::size_t nameHash(std::string_view foldedName) {
    return std::hash<std::string_view>{}(foldedName);
}

// Indexed by the LineEnd value: None 0, Lf 1, CrLf 2.
std::string_view lineEndText(std::uint8_t end) {
    static constexpr std::string_view texts[] = {"", "\n", "\r\n"};
    return texts[end];
}

// The pairs whose first member is `hash`, in the order of their second.
template <typename Pairs>
auto withHash(const Pairs& pairs, std::size_t hash) {
    // The pairs are sorted by (hash, piece), so searching for (hash, 0) lands on the first pair
    // with that hash, and the range runs in file order; callers still compare names because
    // different names can share a hash.
    const auto from = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(hash, std::size_t{0}));
    auto to = from;
    while (to != pairs.end() && to->first == hash) ++to;
    return std::make_pair(from, to);
}

}  // namespace

IniDocument::IniDocument(std::string fileBytes) : store_(std::move(fileBytes)) {
    const std::string_view all(store_);
    std::size_t start = 0;
    while (start < all.size()) {
        // Empty lines, the commonest filler, are walked byte by byte: a search
        // per line would cost more than the line.
        std::size_t after = start;
        std::size_t lastEnd = start;
        // The run takes only empty LF and CR LF lines; a CR not followed by LF ends the run and
        // begins an ordinary line.
        while (after < all.size() &&
               (all[after] == '\n' || (all[after] == '\r' && after + 1 < all.size() &&
                                       all[after + 1] == '\n'))) {
            lastEnd = after;
            after += all[after] == '\n' ? 1 : 2;
        }
        if (after > start) {
            // Example: for "\n\r\n" the loop sets lastEnd to 0, then 1, and after to 3; the piece
            // covers byte 0 with a CR LF end, and writing it back gives "\n" then "\r\n".
            addPiece(Kind::Filler, start, lastEnd - start,
                     all[lastEnd] == '\n' ? LineEnd::Lf : LineEnd::CrLf);
            start = after;
            continue;
        }
        const std::size_t lf = all.find('\n', start);
        // A last line without LF keeps no line end, so a file that does not end in a line break
        // comes back that way.
        if (lf == std::string_view::npos) {
            addLine(all.substr(start), LineEnd::None, start);
            break;
        }
        // Only a CR right before the LF belongs to the line end; a CR anywhere else stays in the
        // line's text.
        const bool crlf = lf > start && all[lf - 1] == '\r';
        const std::size_t textEnd = crlf ? lf - 1 : lf;
        addLine(all.substr(start, textEnd - start), crlf ? LineEnd::CrLf : LineEnd::Lf, start);
        start = lf + 1;
    }
    // Sorted by hash, then piece, so among headers of one name the earliest comes first, which
    // makes the first matching section win.
    std::sort(headerIndex_.begin(), headerIndex_.end());
}

void IniDocument::addLine(std::string_view text, LineEnd end, std::size_t begin) {
    const Shape shape = shapeOf(text);
    if (shape.kind == Kind::Header) {
        // The folded name is hashed, so lookups ignore ASCII case.
        headerIndex_.emplace_back(nameHash(foldName(shape.name)), pieces_.size());
    }
    addPiece(shape.kind, begin, text.size(), end);
}

// Lines that are never read join the run before them when it is of their kind.
void IniDocument::addPiece(Kind kind, std::size_t begin, std::size_t length, LineEnd end) {
    // Headers and entries always stay pieces of their own, since lookups point at them by index.
    const bool neverRead = kind == Kind::Filler || kind == Kind::Body;
    if (neverRead && !pieces_.empty() && pieces_.back().kind == kind) {
        Piece& run = pieces_.back();
        // The merged piece spans from the run's start through this line's text, so the line ends
        // in between become plain bytes and only the last one is kept in run.end.
        const std::size_t joined = begin + length - run.begin;
        // A run that would pass the 32-bit length starts a new piece instead.
        if (joined <= std::numeric_limits<std::uint32_t>::max()) {
            run.length = static_cast<std::uint32_t>(joined);
            run.end = end;
            return;
        }
    }
    pieces_.push_back(Piece{begin, static_cast<std::uint32_t>(length), end, kind});
}

IniDocument::Shape IniDocument::shapeOf(std::string_view view) {
    Shape shape;
    const std::string_view content = trimBlanks(view);
    // A ';' after leading blanks still makes a comment line.
    if (content.empty() || content.front() == ';') {
        shape.kind = Kind::Filler;
        return shape;
    }
    const std::size_t contentStart = static_cast<std::size_t>(content.data() - view.data());
    // A '[' with no ']' after it is not a header; the line falls through and is still an entry if
    // it holds '='.
    if (content.front() == '[') {
        const std::size_t close = findClosingBracket(view, contentStart + 1);
        if (close != kNotFound) {
            shape.kind = Kind::Header;
            shape.name = trimBlanks(view.substr(contentStart + 1, close - contentStart - 1));
            return shape;
        }
    }
    // '=' lies below the GBK trail-byte range, so a plain byte search is safe.
    const std::size_t equals = view.find('=');
    if (equals != std::string_view::npos) {
        shape.kind = Kind::Entry;
        shape.name = trimBlanks(view.substr(0, equals));
        shape.valueStart = equals + 1;
    }
    // A line with neither a header nor '=' keeps the default kind Body.
    return shape;
}

std::string_view IniDocument::textOf(const Piece& piece) const {
    return std::string_view(store_).substr(piece.begin, piece.length);
}

IniDocument::Piece& IniDocument::piece(PieceRef ref) {
    return ref.added ? added_[ref.index] : pieces_[ref.index];
}

const IniDocument::Piece& IniDocument::piece(PieceRef ref) const {
    return ref.added ? added_[ref.index] : pieces_[ref.index];
}

std::size_t IniDocument::findSection(const std::string& foldedSection) const {
    const auto [from, to] = withHash(headerIndex_, nameHash(foldedSection));
    for (auto it = from; it != to; ++it) {
        // The name is read again from the header's text and compared in full, since different
        // names can share a hash.
        if (foldName(shapeOf(textOf(pieces_[it->second])).name) == foldedSection) return it->second;
    }
    // Headers added by setValue are not in the sorted index; setValue adds one only when no header
    // matches, so a name is never found in both.
    const auto added = addedHeaders_.find(foldedSection);
    if (added != addedHeaders_.end()) return added->second;
    return kNotFound;
}

const IniDocument::Section& IniDocument::sectionAt(std::size_t header) const {
    const auto known = sections_.find(header);
    if (known != sections_.end()) return known->second;
    Section s;
    s.insertAfter = header;
    // The walk stops at the next header of any name, so entries under a later header of the same
    // name are never seen.
    for (std::size_t i = header + 1; i < pieces_.size() && pieces_[i].kind != Kind::Header; ++i) {
        const Kind kind = pieces_[i].kind;
        if (kind == Kind::Entry) {
            s.keys.emplace_back(nameHash(foldName(shapeOf(textOf(pieces_[i])).name)), i);
        }
        // Filler never moves insertAfter: with a header at piece 4, an entry at 5, a comment at 6
        // and a header at 7, insertAfter is 5, so new keys go above the comment.
        if (kind == Kind::Entry || kind == Kind::Body) s.insertAfter = i;
    }
    // Sorting by (hash, piece) makes the earliest of several equal keys win.
    std::sort(s.keys.begin(), s.keys.end());
    return sections_.emplace(header, std::move(s)).first->second;
}

bool IniDocument::findKey(std::size_t header, const std::string& foldedKey, PieceRef& found) const {
    const Section& s = sectionAt(header);
    const auto [from, to] = withHash(s.keys, nameHash(foldedKey));
    for (auto it = from; it != to; ++it) {
        if (foldName(shapeOf(textOf(pieces_[it->second])).name) == foldedKey) {
            found = PieceRef{false, it->second};
            return true;
        }
    }
    // Entries added to the section follow every entry of its own.
    const auto added = addedKeys_.find(addedKey(s.insertAfter, foldedKey));
    if (added == addedKeys_.end()) return false;
    found = PieceRef{true, added->second};
    return true;
}

std::string IniDocument::addedKey(std::size_t after, const std::string& foldedKey) {
    // The '\n' keeps number and key apart: piece 1 with key "2a" and piece 12 with key "a" give
    // different texts.
    return std::to_string(after) + '\n' + foldedKey;
}

std::string IniDocument::value(std::string_view section, std::string_view key) const {
    const std::size_t header = findSection(foldName(trimBlanks(section)));
    if (header == kNotFound) return {};
    PieceRef found;
    if (!findKey(header, foldName(trimBlanks(key)), found)) return {};
    const std::string_view line = textOf(piece(found));
    std::string_view text = line.substr(shapeOf(line).valueStart);
    // The NUL is given with an explicit length of one, since the literal alone would make an empty
    // view; example: "  on \0x" yields "on".
    text = trimBlanks(upToFirstOf(text, std::string_view("\0", 1)));
    return std::string(cutToCharacters(text, kMaxValueBytes));
}

IniDocument::Piece IniDocument::storeLine(const std::string& text, Kind kind) {
    // The new text is appended to store_; any text it replaces stays in store_ but is no longer
    // referenced.
    const Piece stored{store_.size(), static_cast<std::uint32_t>(text.size()), LineEnd::CrLf, kind};
    store_ += text;
    return stored;
}

// Only the file's last line can lack a line end; a line added after it needs one.
void IniDocument::closeLastLineAt(std::size_t at) {
    // When entries were already added after this piece, the last of them follows it and was stored
    // with CR LF, so there is nothing to close.
    const auto added = addedAfter_.find(at);
    if (added != addedAfter_.end() && !added->second.empty()) return;
    if (pieces_[at].end == LineEnd::None) pieces_[at].end = LineEnd::CrLf;
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view sectionName = trimBlanks(section);
    const std::string_view keyName = trimBlanks(key);
    // The three-byte view includes the NUL, so the value is cut at the first CR, LF or NUL.
    const std::string storedValue(upToFirstOf(value, std::string_view("\r\n\0", 3)));

    const std::size_t header = findSection(foldName(sectionName));
    if (header == kNotFound) {
        // The new header follows the file's last piece, which may lack a line end.
        if (!pieces_.empty()) closeLastLineAt(pieces_.size() - 1);
        const std::size_t at = pieces_.size();
        // The header goes into pieces_ but not into headerIndex_, which must stay sorted;
        // addedHeaders_ finds it instead.
        pieces_.push_back(storeLine("[" + std::string(sectionName) + "]", Kind::Header));
        addedHeaders_.emplace(foldName(sectionName), at);
        added_.push_back(storeLine(std::string(keyName) + "=" + storedValue, Kind::Entry));
        // The entry is filed under the header's own index, which is what sectionAt later gives as
        // insertAfter for a header with no pieces after it, so findKey finds it there.
        addedAfter_[at].push_back(added_.size() - 1);
        addedKeys_.emplace(addedKey(at, foldName(keyName)), added_.size() - 1);
        return;
    }

    PieceRef found;
    if (findKey(header, foldName(keyName), found)) {
        Piece& line = piece(found);
        const std::string name(shapeOf(textOf(line)).name);
        const LineEnd end = line.end;
        // The piece is overwritten in place, so every index that points at it stays valid; the
        // name keeps the file's spelling and the line keeps its own end.
        line = storeLine(name + "=" + storedValue, Kind::Entry);
        line.end = end;
        return;
    }
    const std::size_t at = sectionAt(header).insertAfter;
    closeLastLineAt(at);
    // Entries added after the same piece are written in the order they were added.
    added_.push_back(storeLine(std::string(keyName) + "=" + storedValue, Kind::Entry));
    addedAfter_[at].push_back(added_.size() - 1);
    addedKeys_.emplace(addedKey(at, foldName(keyName)), added_.size() - 1);
}

std::string IniDocument::bytes() const {
    std::string out;
    out.reserve(store_.size());
    const auto put = [&](const Piece& piece) {
        out += textOf(piece);
        out += lineEndText(static_cast<std::uint8_t>(piece.end));
    };
    // addedAfter_ is ordered by piece, so one iterator moves along with i instead of a lookup per
    // piece.
    auto added = addedAfter_.begin();
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        put(pieces_[i]);
        if (added == addedAfter_.end() || added->first != i) continue;
        for (const std::size_t index : added->second) put(added_[index]);
        ++added;
    }
    return out;
}

std::vector<std::string> IniDocument::sectionNames() const {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const Piece& piece : pieces_) {
        if (piece.kind != Kind::Header) continue;
        const std::string_view name = shapeOf(textOf(piece)).name;
        // Added headers sit in pieces_ too, so they are listed where bytes() writes them, at the
        // end.
        if (seen.insert(foldName(name)).second) names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> IniDocument::keyNames(std::string_view section) const {
    std::vector<std::string> names;
    const std::size_t header = findSection(foldName(trimBlanks(section)));
    if (header == kNotFound) return names;
    std::unordered_set<std::string> seen;
    const auto take = [&](const Piece& piece) {
        const std::string_view name = shapeOf(textOf(piece)).name;
        if (seen.insert(foldName(name)).second) names.emplace_back(name);
    };
    for (std::size_t i = header + 1; i < pieces_.size() && pieces_[i].kind != Kind::Header; ++i) {
        if (pieces_[i].kind == Kind::Entry) take(pieces_[i]);
    }
    // Added entries follow the section's own entries, matching where bytes() writes them.
    const auto added = addedAfter_.find(sectionAt(header).insertAfter);
    if (added != addedAfter_.end()) {
        for (const std::size_t index : added->second) take(added_[index]);
    }
    return names;
}
