#pragma once
// An INI-form profile held as the bytes of its file (GBK text), read and
// updated the way the Windows profile functions do, while every line that an
// update does not touch comes back byte for byte.
//
// The dialect:
// - A line ends at LF; a CR right before the LF belongs to the line end. Kept
//   lines keep their own line end, new lines get CR LF, and a last line
//   without a line end gets CR LF only when a line is added after it.
// - A header is a line whose first non-blank character is '[' and that holds
//   a ']'; the name is what lies between '[' and the first ']' (anything after
//   the ']' is ignored). Lines before the first header belong to no section.
// - An entry is a line with '=' inside a section: the name before the first
//   '=', the value after it. A line whose first non-blank character is ';' is a
//   comment, never an entry; other lines without '=' are kept but never read.
// - Blanks (space and tab) around names and values are not part of them.
//   Names compare without regard to ASCII case; the two bytes of a GBK
//   character are compared as they are, so a trail byte is never case-folded.
// - The first matching section counts, and in it the first matching key.
// - Quotation marks around a value are part of the value (Windows would drop
//   one matching pair), so that every text comes back as it was saved.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class IniDocument {
public:
    // A value read back holds at most this many bytes (the Windows reader's
    // 10,240-byte buffer less its terminating NUL).
    static constexpr std::size_t kMaxValueBytes = 10239;

    IniDocument() = default;
    explicit IniDocument(std::string_view fileBytes);

    // The key's value, or the empty text when the section or the key is
    // missing. The value ends at its first NUL byte (as a C-string reader sees
    // it), loses the blanks around it, and is cut to kMaxValueBytes without
    // splitting a two-byte character.
    std::string value(std::string_view section, std::string_view key) const;

    // An existing key keeps its line, spelled as in the file, and becomes
    // "key=value". A missing key goes right after the last line of its
    // section that is neither blank nor a comment (right after the header if
    // there is none), so blank lines and comments that close a section stay in
    // front of the next header, which they usually describe. A missing
    // section goes at the end of the file, header first.
    // A value cannot hold a line break or a NUL: it is cut before the first
    // CR, LF or NUL, which is also all that a reader would get back, and the
    // rest never becomes lines of its own. Names must be single-line texts
    // without '=' or ']' (the program's own key names).
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    // The file's bytes as they stand now.
    std::string bytes() const;

private:
    enum class Kind { Other, Blank, Comment, Header, Entry };

    struct Line {
        std::string text;  // without its line end
        std::string end;   // "\r\n", "\n", or "" for a last line without one
        Kind kind = Kind::Other;
        std::string name;        // trimmed, as spelled in the file
        std::string foldedName;  // name with ASCII letters in lower case
        std::size_t valueStart = 0;
    };

    static Line makeLine(std::string text, std::string end);
    std::size_t findSection(const std::string& foldedSection) const;
    std::size_t sectionEnd(std::size_t header) const;
    void ensureLineEndBefore(std::size_t position);

    std::vector<Line> lines_;
};
