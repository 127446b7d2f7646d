/*
 * Checks IniDocument, which is built from a file's raw bytes, hands them back through bytes(),
 * reads entries with value(), edits them with setValue() and lists names with keyNames() and
 * sectionNames(). Parameterised tables cover, in turn, byte-exact round trips of documents that
 * are never edited, the lookup rules, the cut applied to long values, and what one setValue()
 * writes. Two plain tests then chain many setValue() calls. Each table row carries a name that
 * becomes the test's suffix, so the names must be unique and made only of letters, digits and
 * underscores.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "IniProfile.h"

using namespace std::string_literals;

namespace {

// GBK bytes of a few names, from iconv: 串口配置, 端口号.
const std::string kSerial = "\xB4\xAE\xBF\xDA\xC5\xE4\xD6\xC3";
const std::string kPort = "\xB6\xCB\xBF\xDA\xBA\xC5";

// PrintTo makes gtest print a failing case as its name alone, not as the raw file, which may hold
// NUL bytes and bytes that are not valid text.
struct FileCase {
    const char* name;
    std::string file;
    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

class IniUntouched : public ::testing::TestWithParam<FileCase> {};

// Nothing is edited, so the bytes must come back exactly: line ends of every kind, NUL bytes,
// invalid two-byte sequences and text before the first header are all kept.
TEST_P(IniUntouched, ComesBackByteForByte) {
    const IniDocument document(GetParam().file);
    EXPECT_EQ(document.bytes(), GetParam().file);
}

// The NulBytes entry needs the s suffix, because a plain literal converted to std::string would
// stop at its first NUL.
const FileCase kUntouchedFiles[] = {
    {"Empty", ""},
    {"CrLf", "[a]\r\nx=1\r\n\r\n; note\r\n[b]\r\ny = 2 \r\n"},
    {"LfOnly", "[a]\nx=1\n\n[b]\ny=2\n"},
    {"MixedLineEnds", "[a]\r\nx=1\ny=2\r\n"},
    {"NoFinalLineEnd", "[a]\r\nx=1"},
    {"OnlyLineEnds", "\r\n\n\r\n"},
    {"LoneCarriageReturns", "[a]\rx=1\r\r\n\r"},
    {"NulBytes", "[a]\r\nx=\0\0\r\n\0[b]\0\r\n"s},
    {"InvalidGbk", "[\x80\xFF]\r\nk=\x81\r\n\xFE\r\n\xFF"},
    {"TextBeforeFirstSection", "top=1\r\nfree text\r\n[a]\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, IniUntouched, ::testing::ValuesIn(kUntouchedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

struct LookupCase {
    const char* name;
    std::string file;
    std::string section;
    std::string key;
    std::string expected;
    friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
};

class IniLookup : public ::testing::TestWithParam<LookupCase> {};

// An absent section, an absent key and an empty value all read back as an empty string, so these
// cases cannot tell them apart.
TEST_P(IniLookup, FindsValue) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(IniDocument(c.file).value(c.section, c.key), c.expected);
}

// The rows fix the dialect. Names compare with ASCII case ignored, but a second byte of a two-byte
// character is never folded. Spaces and tabs around names and values are dropped, while inner ones
// are kept. The first matching section and the first matching key win, and a key is looked for
// only in that first section. Lines before any header, lines starting with ';' and lines without
// '=' are no entries. A value ends at NUL, and a lone carriage return stays in it.
const LookupCase kLookups[] = {
    {"Plain", "[a]\r\nx=1\r\ny=2\r\n", "a", "y", "2"},
    {"GbkNames", "[" + kSerial + "]\r\n" + kPort + "=COM3\r\n", kSerial, kPort, "COM3"},
    {"MissingSection", "[a]\r\nx=1\r\n", "b", "x", ""},
    {"MissingKey", "[a]\r\nx=1\r\n", "a", "y", ""},
    {"KeyOnlyInAnotherSection", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n", "a", "y", ""},
    {"EmptyValue", "[a]\r\nx=\r\n", "a", "x", ""},
    {"EmptyDocument", "", "a", "x", ""},
    {"AsciiCaseIgnored", "[Serial]\r\nPort=7\r\n", "sERIAL", "pORT", "7"},
    // 81 41 and 81 61 are two different characters; only their trail bytes
    // differ in ASCII case.
    {"GbkTrailByteNotFolded", "[\x81\x41]\r\nk=1\r\n", "\x81\x61", "k", ""},
    {"GbkTrailByteKeyNotFolded", "[a]\r\n\x81\x41=1\r\n", "a", "\x81\x61", ""},
    {"BlanksAroundValue", "[a]\r\nx= \t v a \t \r\n", "a", "x", "v a"},
    {"BlanksAroundNames", "  [ a ] \r\n\t x \t=1\r\n", "a", "x", "1"},
    {"BlanksAroundQueryNames", "[a]\r\nx=1\r\n", " a\t", "\tx ", "1"},
    {"InnerBlanksInNameCount", "[a]\r\nx y=1\r\n", "a", "xy", ""},
    {"EqualsInsideValue", "[a]\r\nx=b=c\r\n", "a", "x", "b=c"},
    {"QuotesKept", "[a]\r\nx=\"q\"\r\n", "a", "x", "\"q\""},
    {"FirstKeyWins", "[a]\r\nx=1\r\nX=2\r\n", "a", "x", "1"},
    {"FirstSectionWins", "[a]\r\nx=1\r\n[A]\r\nx=2\r\n", "a", "x", "1"},
    {"KeyOnlyInDuplicateSection", "[a]\r\ny=1\r\n[a]\r\nx=2\r\n", "a", "x", ""},
    {"KeysBeforeFirstSectionIgnored", "x=1\r\n[a]\r\n", "a", "x", ""},
    {"CommentIsNoEntry", "[a]\r\n;x=1\r\n  ; x=2\r\nx=3\r\n", "a", "x", "3"},
    {"LineWithoutEqualsIsNoEntry", "[a]\r\nx\r\nx=4\r\n", "a", "x", "4"},
    {"HeaderWithTrailingText", "[a] ; first\r\nx=1\r\n", "a", "x", "1"},
    {"UnclosedBracketIsNoHeader", "[a]\r\nx=1\r\n[b\r\nx=2\r\n", "b", "x", ""},
    // 81 5D is one character whose second byte is ']'.
    {"BracketAsTrailByteInName", "[\x81\x5D]\r\nx=1\r\n", "\x81\x5D", "x", "1"},
    {"BracketAsTrailByteDoesNotClose", "[\x81\x5D\r\nx=1\r\n", "\x81", "x", ""},
    {"LfOnly", "[a]\nx=1\ny=2\n", "a", "y", "2"},
    {"NoFinalLineEnd", "[a]\r\nx=1\r\ny=2", "a", "y", "2"},
    {"LoneCarriageReturnStaysInValue", "[a]\r\nx=1\r\r\n", "a", "x", "1\r"},
    {"ValueEndsAtNul", "[a]\r\nx=ab \0cd\r\n"s, "a", "x", "ab"},
    {"NulBeforeValue", "[a]\r\nx=\0cd\r\n"s, "a", "x", ""},
    {"InvalidGbkValueVerbatim", "[a]\r\nx=\x80\xFF\x81\r\n", "a", "x", "\x80\xFF\x81"},
    {"InvalidGbkInOtherLines", "\xFF\xFF\r\n[a]\r\n\x80=\x80\r\nx=5\r\n", "a", "x", "5"},
};

INSTANTIATE_TEST_SUITE_P(Dialect, IniLookup, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return std::string(info.param.name); });

struct LengthCase {
    const char* name;
    std::string value;
    std::string expected;
    friend void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }
};

class IniValueLength : public ::testing::TestWithParam<LengthCase> {};

// The size is compared first, so a failure reports two lengths before the long string comparison.
TEST_P(IniValueLength, IsCutToBufferSize) {
    const IniDocument document("[a]\r\nx=" + GetParam().value + "\r\n");
    const std::string read = document.value("a", "x");
    EXPECT_EQ(read.size(), GetParam().expected.size());
    EXPECT_EQ(read, GetParam().expected);
}

// B0 A1 is one two-byte character.
const LengthCase kLengths[] = {
    {"Exactly10239", std::string(10239, 'A'), std::string(10239, 'A')},
    {"Exactly10240", std::string(10240, 'A'), std::string(10239, 'A')},
    {"Longer", std::string(20000, 'B'), std::string(10239, 'B')},
    {"BlanksDroppedBeforeCut", " \t" + std::string(10239, 'A') + "  ", std::string(10239, 'A')},
    {"TwoByteCharacterEndsAt10239", std::string(10237, 'A') + "\xB0\xA1",
     std::string(10237, 'A') + "\xB0\xA1"},
    {"TwoByteCharacterAcrossTheCut", std::string(10238, 'A') + "\xB0\xA1", std::string(10238, 'A')},
};

// The rows show that a value reads back with at most 10239 bytes, with blanks trimmed before the
// cut, and that a two-byte character is kept whole or dropped whole. 10237 letters plus two bytes
// ends at byte 10239 and stays, while 10238 letters plus two bytes would need byte 10240, so both
// of those bytes go.
INSTANTIATE_TEST_SUITE_P(Limits, IniValueLength, ::testing::ValuesIn(kLengths),
                         [](const auto& info) { return std::string(info.param.name); });

struct UpdateCase {
    const char* name;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
    std::string readBack;
    friend void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }
};

class IniUpdate : public ::testing::TestWithParam<UpdateCase> {};

// The value is read from the edited object and again from a document parsed from its bytes, so the
// in-memory state and the written text must agree.
TEST_P(IniUpdate, ChangesOnlyItsLine) {
    const UpdateCase& c = GetParam();
    IniDocument document(c.before);
    document.setValue(c.section, c.key, c.value);
    EXPECT_EQ(document.bytes(), c.after);
    EXPECT_EQ(document.value(c.section, c.key), c.readBack);
    EXPECT_EQ(IniDocument(document.bytes()).value(c.section, c.key), c.readBack);
}

// An existing key's line is rewritten as the key's own spelling, '=' and the value, with no blanks
// and its old line end. A missing key goes in after the last line of its section that is neither
// blank nor a comment, or right after the header. A missing section is added at the end. Each
// added line ends in CRLF, and a last line without an end first gets one.
const UpdateCase kUpdates[] = {
    {"NewDocument", "", "a", "x", "1", "[a]\r\nx=1\r\n", "1"},
    {"NewDocumentEmptyValue", "", "a", "x", "", "[a]\r\nx=\r\n", ""},
    {"GbkNames", "", kSerial, kPort, "COM3", "[" + kSerial + "]\r\n" + kPort + "=COM3\r\n", "COM3"},
    {"ExistingKey", "[a]\r\nx=1\r\ny=2\r\n", "a", "x", "9", "[a]\r\nx=9\r\ny=2\r\n", "9"},
    {"ExistingKeyKeepsSpellingLosesBlanks", "[Sec]\r\n  KEY \t= old \r\n", "sec", "key", "new",
     "[Sec]\r\nKEY=new\r\n", "new"},
    {"ExistingKeyKeepsLfEnd", "[a]\nx=1\ny=2\n", "a", "x", "9", "[a]\nx=9\ny=2\n", "9"},
    {"ExistingKeyOnLastLineWithoutEnd", "[a]\r\nx=1", "a", "x", "9", "[a]\r\nx=9", "9"},
    {"ExistingKeyToEmpty", "[a]\r\nx=1\r\n", "a", "x", "", "[a]\r\nx=\r\n", ""},
    {"MissingKeyAfterLastEntry", "[a]\r\nx=1\r\n\r\n; about b\r\n[b]\r\ny=2\r\n", "a", "z", "3",
     "[a]\r\nx=1\r\nz=3\r\n\r\n; about b\r\n[b]\r\ny=2\r\n", "3"},
    {"MissingKeyAfterOtherText", "[a]\r\nx=1\r\nloose text\r\n; c\r\n", "a", "z", "3",
     "[a]\r\nx=1\r\nloose text\r\nz=3\r\n; c\r\n", "3"},
    {"MissingKeyInEmptySection", "[a]\r\n; c\r\n[b]\r\n", "a", "z", "3",
     "[a]\r\nz=3\r\n; c\r\n[b]\r\n", "3"},
    {"MissingKeyInLastSection", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n", "b", "z", "3",
     "[a]\r\nx=1\r\n[b]\r\ny=2\r\nz=3\r\n", "3"},
    {"MissingKeyGetsCrLfInLfFile", "[a]\nx=1\n", "a", "z", "3", "[a]\nx=1\nz=3\r\n", "3"},
    {"MissingKeyAfterLineWithoutEnd", "[a]\r\nx=1", "a", "z", "3", "[a]\r\nx=1\r\nz=3\r\n", "3"},
    {"MissingKeyAfterHeaderWithoutEnd", "[a]", "a", "z", "3", "[a]\r\nz=3\r\n", "3"},
    {"MissingSectionAtEnd", "[a]\r\nx=1\r\n\r\n", "b", "y", "2", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n",
     "2"},
    {"MissingSectionAfterLineWithoutEnd", "; note", "b", "y", "2", "; note\r\n[b]\r\ny=2\r\n", "2"},
    {"SectionNameCaseKept", "[Serial]\r\n", "SERIAL", "Port", "1", "[Serial]\r\nPort=1\r\n", "1"},
    {"FirstOfDuplicateSections", "[a]\r\n[a]\r\nx=1\r\n", "a", "x", "2",
     "[a]\r\nx=2\r\n[a]\r\nx=1\r\n", "2"},
    {"FirstOfDuplicateKeys", "[a]\r\nx=1\r\nx=2\r\n", "a", "x", "3", "[a]\r\nx=3\r\nx=2\r\n", "3"},
    {"CommentedKeyIsNotReused", "[a]\r\n;x=1\r\n", "a", "x", "2", "[a]\r\nx=2\r\n;x=1\r\n", "2"},
    {"KeysBeforeFirstSectionKept", "x=1\r\n", "a", "x", "2", "x=1\r\n[a]\r\nx=2\r\n", "2"},
    {"BlanksInValueWrittenAsGiven", "", "a", "x", " v ", "[a]\r\nx= v \r\n", "v"},
    {"QuotesWrittenAsGiven", "", "a", "x", "\"v\"", "[a]\r\nx=\"v\"\r\n", "\"v\""},
    {"LineBreakCannotAddLines", "[a]\r\nx=1\r\n", "a", "x", "AB\r\n[a]\r\nx=evil",
     "[a]\r\nx=AB\r\n", "AB"},
    {"LfCannotAddLines", "", "a", "x", "AB\nz=1", "[a]\r\nx=AB\r\n", "AB"},
    {"NulEndsValue", "", "a", "x", "AB\0CD"s, "[a]\r\nx=AB\r\n", "AB"},
    {"ForeignBytesKept", "\xFF\r\n[a]\r\n\0\r\n[b]\r\nk=\x80\r\n"s, "b", "z", "1",
     "\xFF\r\n[a]\r\n\0\r\n[b]\r\nk=\x80\r\nz=1\r\n"s, "1"},
};

// The value is written as given, blanks and quotes included, but cut at its first CR, LF or NUL,
// so it can never add lines; reading it back trims the blanks.
INSTANTIATE_TEST_SUITE_P(Rule, IniUpdate, ::testing::ValuesIn(kUpdates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniUpdateSequence, KeysGoInCallOrderAndSectionsStaySeparate) {
    IniDocument document("; header\r\n[b]\nold=1\n");
    document.setValue("a", "x", "1");
    document.setValue("b", "y", "2");
    document.setValue("a", "z", "3");
    document.setValue("B", "OLD", "4");
    document.setValue("a", "x", "5");
    EXPECT_EQ(document.bytes(), "; header\r\n[b]\nold=4\ny=2\r\n[a]\r\nx=5\r\nz=3\r\n");
}

// A site file's foreign keys all go into sections the update adds: many keys
// come back in the order they were set, each found again when set twice.
TEST(IniUpdateSequence, ManyKeysAddedToNewSectionsKeepTheirOrder) {
    // Even k go to a and odd k go to b, 25000 each, with a first. The second loop sets K0, K1000
    // and so on up to K49000 in a. Case is ignored, so each of these rewrites the existing k line
    // to 2 and adds no key, leaving k2000 at 2 and its neighbour k2002 at 1.
    constexpr int kKeys = 50000;
    IniDocument document;
    for (int k = 0; k < kKeys; ++k)
        document.setValue(k % 2 ? "b" : "a", "k" + std::to_string(k), "1");
    for (int k = 0; k < kKeys; k += 1000) document.setValue("a", "K" + std::to_string(k), "2");
    const std::string bytes = document.bytes();
    // Parsing the written bytes again checks the text, not the edited object.
    const IniDocument read(bytes);
    const std::vector<std::string> a = read.keyNames("a");
    ASSERT_EQ(a.size(), static_cast<std::size_t>(kKeys / 2));
    EXPECT_EQ(a[1], "k2");
    EXPECT_EQ(read.value("a", "k2000"), "2");
    EXPECT_EQ(read.value("a", "k2002"), "1");
    EXPECT_EQ(read.value("b", "k49999"), "1");
    EXPECT_EQ(read.sectionNames(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
