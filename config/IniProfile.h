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
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Loading, every lookup and update, and writing out cost time in proportion
// to the file (and to the values involved), never to its lines squared: runs
// of lines that are never read are held as one piece, and sections and keys
// are found through an index. Memory stays a small multiple of the file.
// Files up to 4 GiB (a configuration file is far smaller).
class IniDocument {
public:
    // A value read back holds at most this many bytes (the Windows reader's
    // 10,240-byte buffer less its terminating NUL).
    static constexpr std::size_t kMaxValueBytes = 10239;

    IniDocument() = default;
    explicit IniDocument(std::string fileBytes);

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
    // without '=' or ']' that begin with neither '[' nor ';' (the program's own
    // key names).
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    // The file's bytes as they stand now.
    std::string bytes() const;

    // The sections in the order of the file, each named once, as its first
    // header spells it (later headers of the same name are never read).
    std::vector<std::string> sectionNames() const;
    // The keys of the section in the order of the file, each named once, as
    // its first entry spells it; none when the section is missing.
    std::vector<std::string> keyNames(std::string_view section) const;

private:
    // Filler: blank and comment lines. Body: other lines that are no entry
    // (kept, never read). A run of filler or body lines is one piece.
    enum class Kind : std::uint8_t { Filler, Body, Header, Entry };
    enum class LineEnd : std::uint8_t { None, Lf, CrLf };

    struct Piece {
        std::size_t begin = 0;  // in store_; the text without its last line end
        std::uint32_t length = 0;
        LineEnd end = LineEnd::None;
        Kind kind = Kind::Filler;
    };
    // Where a piece lies: the file's own pieces, or entries added to a section.
    struct PieceRef {
        bool added = false;
        std::size_t index = 0;
    };
    // The keys of a section (the first header of its name), found on first use.
    struct Section {
        std::vector<std::pair<std::size_t, std::size_t>> keys;  // (name hash, piece), sorted
        std::size_t insertAfter = 0;  // the piece after which missing keys go
    };

    struct Shape {
        Kind kind = Kind::Body;
        std::string_view name;  // of a header or an entry, without blanks around it
        std::size_t valueStart = 0;
    };
    static Shape shapeOf(std::string_view text);

    void addLine(std::string_view text, LineEnd end, std::size_t begin);
    void addPiece(Kind kind, std::size_t begin, std::size_t length, LineEnd end);
    std::string_view textOf(const Piece& piece) const;
    Piece& piece(PieceRef ref);
    const Piece& piece(PieceRef ref) const;
    std::size_t findSection(const std::string& foldedSection) const;
    const Section& sectionAt(std::size_t header) const;
    bool findKey(std::size_t header, const std::string& foldedKey, PieceRef& found) const;
    Piece storeLine(const std::string& text, Kind kind);
    void closeLastLineAt(std::size_t piece);

    std::string store_;          // the file's bytes, then the texts of new and changed lines
    std::vector<Piece> pieces_;  // the file's lines in order, then added headers
    std::vector<Piece> added_;   // entries added to sections
    std::map<std::size_t, std::vector<std::size_t>> addedAfter_;     // piece -> added entries
    std::vector<std::pair<std::size_t, std::size_t>> headerIndex_;  // (name hash, piece), sorted
    std::unordered_map<std::string, std::size_t> addedHeaders_;     // folded name -> piece
    // (piece after which, folded key) -> added entry: an added key is found
    // without a walk over every key added before it.
    std::unordered_map<std::string, std::size_t> addedKeys_;
    static std::string addedKey(std::size_t after, const std::string& foldedKey);
    mutable std::unordered_map<std::size_t, Section> sections_;     // by header piece
};
