/*
 * Tests writeConfig, readConfig and canHoldConfig against real files in temporary folders. Saves
 * are checked byte for byte against text built from the GBK key names and rowLines. Loads are
 * checked value by value with expectSameValues, and refused or failing saves by comparing a
 * snapshot of the whole folder before and after. Parameterised suites run read cases, file modes
 * and broken paths. FileSizeLimit and watchReplacement make a disk-full save and a rename-only
 * replacement observable. Each test has its own QTemporaryDir, so no case sees another's files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ConfigFile.h"
#include "ReplaceWatch.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

// GBK bytes of the file's names, from iconv.
const std::string kSerialHeader = "[\xB4\xAE\xBF\xDA\xC5\xE4\xD6\xC3]\r\n";  // 串口配置
// These key names carry no row number; the learning-section keys get a two-digit row appended, so
// row 5's data key is kDataKey + "05".
const std::string kPortKey = "\xB6\xCB\xBF\xDA\xBA\xC5";                     // 端口号
const std::string kBaudKey = "\xB2\xA8\xCC\xD8\xC2\xCA";                     // 波特率
const std::string kLearningHeader = "[\xD1\xA7\xCF\xB0\xC7\xF8\xC5\xE4\xD6\xC3]\r\n";  // 学习区配置
const std::string kDataKey = "\xCA\xFD\xBE\xDD";                                       // 数据
const std::string kKeyBoxKey = "\xB0\xB4\xBC\xFC\xBF\xF2";                             // 按键框
const std::string kActionBoxKey = "\xB0\xB4\xBC\xFC\xD7\xB4\xCC\xAC\xBF\xF2";  // 按键状态框
const std::string kTest = "\xB2\xE2\xCA\xD4";                                  // 测试

using RowTexts = std::map<int, std::string>;

// Zero-padded row number: 5 gives "05" and 48 gives "48".
std::string twoDigits(int row) { return std::string{char('0' + row / 10), char('0' + row % 10)}; }

// 48 lines "<prefix>NN=<text>\r\n"; rows missing from `texts` get `otherwise`.
std::string rowLines(const std::string& prefix, const RowTexts& texts,
                     const std::string& otherwise) {
    std::string lines;
    // Rows in the file run from 1 to 48, while PanelConfig::rows is 0-based, so sampleValues'
    // rows[8] shows up here as row 9.
    for (int row = 1; row <= 48; ++row) {
        const auto found = texts.find(row);
        lines += prefix + twoDigits(row) + "=" +
                 (found != texts.end() ? found->second : otherwise) + "\r\n";
    }
    return lines;
}

// A failed open only records a failure, and readAll on the closed file gives no bytes, so the
// caller's comparison fails as well and the test goes on.
std::string readBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void writeBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    // ASSERT returns only from this helper, not from the test that called it; that test then fails
    // on its own later checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
}

// Every file and folder below `root`, with the bytes of the files.
std::map<QString, std::string> snapshot(const QString& root) {
    std::map<QString, std::string> entries;
    // Hidden and System also list dot files, FIFOs and sockets. Folders are stored as "<folder>",
    // so an added empty folder also changes the snapshot.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries[path] = it.fileInfo().isFile() ? readBytes(path) : "<folder>";
    }
    return entries;
}

panel::PanelConfig sampleValues() {
    // Row 1 has plain data. Row 9 has a blank inside its text and a box at 0. Row 10 has non-ASCII
    // text. Row 48 has a negative action and 60 characters of data.
    panel::PanelConfig values;
    values.port.portNumber = "3";
    values.port.baudRate = "9600";
    values.rows[0] = {1, 2, "FD0102030405"};
    values.rows[8] = {4, 0, "abc xyz"};
    values.rows[9] = {0, 4, kTest};
    values.rows[47] = {7, -3, std::string(60, '7')};
    return values;
}

void expectSameValues(const panel::PanelConfig& actual, const panel::PanelConfig& expected) {
    EXPECT_EQ(actual.port.portNumber, expected.port.portNumber);
    EXPECT_EQ(actual.port.baudRate, expected.port.baudRate);
    for (int row = 0; row < 48; ++row) {
        // Names the 1-based row, so a failure reads "row 10" for rows[9].
        SCOPED_TRACE("row " + std::to_string(row + 1));
        EXPECT_EQ(actual.rows[row].data, expected.rows[row].data);
        EXPECT_EQ(actual.rows[row].keyIndex, expected.rows[row].keyIndex);
        EXPECT_EQ(actual.rows[row].actionIndex, expected.rows[row].actionIndex);
    }
}

// What a file without any of the keys reads as.
panel::PanelConfig emptyRead() {
    panel::PanelConfig values;
    // Reading gives 0 for a missing box key, while a default PanelConfig saves its boxes as -1
    // (see DefaultValuesStillWriteEveryKey), so each row is set explicitly here.
    for (auto& row : values.rows) row = {0, 0, ""};
    return values;
}

class ConfigFileTest : public ::testing::Test {
protected:
    // Each test's QTemporaryDir is made with the fixture and removed with it.
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(ConfigFileTest, NewFileHoldsTheTwoSectionsAndAll146KeysInOrder) {
    ASSERT_TRUE(writeConfig(path("new.mbvek"), sampleValues()));
    // Order: serial section, port, baud, learning section, then all 48 data keys, 48 key-box keys
    // and 48 action-box keys: 2 + 144 = 146. Example: rows[8] = {4, 0, "abc xyz"} gives data
    // 09=abc xyz, key box 09=4 and action box 09=0.
    const std::string expected =
        kSerialHeader + kPortKey + "=3\r\n" + kBaudKey + "=9600\r\n" + kLearningHeader +
        rowLines(kDataKey,
                 {{1, "FD0102030405"}, {9, "abc xyz"}, {10, kTest}, {48, std::string(60, '7')}},
                 "") +
        rowLines(kKeyBoxKey, {{1, "1"}, {9, "4"}, {10, "0"}, {48, "7"}}, "-1") +
        rowLines(kActionBoxKey, {{1, "2"}, {9, "0"}, {10, "4"}, {48, "-3"}}, "-1");
    EXPECT_EQ(readBytes(path("new.mbvek")), expected);
}

TEST_F(ConfigFileTest, DefaultValuesStillWriteEveryKey) {
    ASSERT_TRUE(writeConfig(path("empty.mbvek"), panel::PanelConfig{}));
    // Port and baud are written with empty values, not left out; every box reads -1 and every data
    // key is empty.
    const std::string expected = kSerialHeader + kPortKey + "=\r\n" + kBaudKey + "=\r\n" +
                                 kLearningHeader + rowLines(kDataKey, {}, "") +
                                 rowLines(kKeyBoxKey, {}, "-1") + rowLines(kActionBoxKey, {}, "-1");
    EXPECT_EQ(readBytes(path("empty.mbvek")), expected);
}

TEST_F(ConfigFileTest, SaveThenLoadGivesEveryValueBack) {
    panel::PanelConfig values = sampleValues();
    // Quotes, a semicolon and '=' inside a value must come back unchanged after a save and a load.
    values.rows[20] = {-1, -1, "0x!g \"quoted\" ;semi=equals"};
    values.rows[30] = {3, 1, "  "};  // blanks only: loads as the empty text
    ASSERT_TRUE(writeConfig(path("round.mbvek"), values));
    values.rows[30].data.clear();
    expectSameValues(readConfig(path("round.mbvek")), values);
}

TEST_F(ConfigFileTest, MissingFileReadsEmptyAndIsNotCreated) {
    // A missing file reads like a file with no keys, and reading it must not create it.
    expectSameValues(readConfig(path("absent.mbvek")), emptyRead());
    EXPECT_FALSE(QFile::exists(path("absent.mbvek")));
}

TEST_F(ConfigFileTest, FolderAtThePathReadsEmpty) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.mbvek"));
    expectSameValues(readConfig(path("folder.mbvek")), emptyRead());
}

// Neither may block or run on forever: a FIFO nobody writes to, an endless device.
TEST_F(ConfigFileTest, FifoAndDeviceAreNeitherReadNorReplaced) {
    const QString fifo = path("fifo.mbvek");
    // Mode 0644 lets the owner write, so a refusal here does not come from permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    for (const QString& target : {fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_FALSE(canHoldConfig(target));
        expectSameValues(readConfig(target), emptyRead());
        EXPECT_FALSE(writeConfig(target, sampleValues()));
    }
    // Still the FIFO, not a saved file renamed over it.
    EXPECT_FALSE(QFileInfo(fifo).isFile());
}

TEST_F(ConfigFileTest, ReadingLeavesTheFileAsItWas) {
    // The value " 5 " loads as "5". The LF-only comment line, and a last line without any line
    // break, must come back byte for byte.
    const std::string bytes = "; mine\n" + kSerialHeader + kPortKey + "= 5 \r\nother=1";
    writeBytes(path("kept.mbvek"), bytes);
    EXPECT_EQ(readConfig(path("kept.mbvek")).port.portNumber, "5");
    EXPECT_EQ(readBytes(path("kept.mbvek")), bytes);
}

struct ReadCase {
    // Each case checks port, baud, row 5's data and key box, and row 12's action box, which are
    // rows[4] and rows[11].
    const char* name;
    std::string file;
    std::string port, baud, data05;
    int key05, action12;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ConfigRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ConfigRead, TakesValuesFromTheFile) {
    const ReadCase& c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath("read.mbvek");
    writeBytes(file, c.file);
    const panel::PanelConfig values = readConfig(file);
    EXPECT_EQ(values.port.portNumber, c.port);
    EXPECT_EQ(values.port.baudRate, c.baud);
    EXPECT_EQ(values.rows[4].data, c.data05);
    EXPECT_EQ(values.rows[4].keyIndex, c.key05);
    EXPECT_EQ(values.rows[11].actionIndex, c.action12);
    // A key that the file lacks reads as the empty text.
    EXPECT_EQ(values.rows[0].data, "");
    EXPECT_EQ(values.rows[0].keyIndex, 0);
    EXPECT_EQ(values.rows[0].actionIndex, 0);
}

std::string learningFile(const std::string& key05, const std::string& action12) {
    // Only the learning header and two box keys, so port, baud and row 5's data read empty and
    // every other box reads 0.
    return kLearningHeader + kKeyBoxKey + "05=" + key05 + "\r\n" + kActionBoxKey +
           "12=" + action12 + "\r\n";
}

// Examples: "+12x" reads 12 and "3 4" reads 3. "abc" reads 0. 7 stays 7. In "5\0junk" the value
// ends at the NUL and gives "5". A data value of 10240 characters keeps 10239. The s suffix keeps
// the embedded NULs inside the std::string.
const ReadCase kReads[] = {
    {"LfOnlyWithBlanks",
     "[\xB4\xAE\xBF\xDA\xC5\xE4\xD6\xC3]\n" + kPortKey + "= 4 \n" + kBaudKey + "=\t19200\n" +
         "[\xD1\xA7\xCF\xB0\xC7\xF8\xC5\xE4\xD6\xC3]\n" + kDataKey + "05=  ab cd  \n" + kKeyBoxKey +
         "05=2\n" + kActionBoxKey + "12=9\n",
     "4", "19200", "ab cd", 2, 9},
    {"AboveTheListKeepsItsNumber", learningFile("7", "5"), "", "", "", 7, 5},
    {"Negative", learningFile("-3", "-1"), "", "", "", -3, -1},
    {"EmptyIsZero", learningFile("", " "), "", "", "", 0, 0},
    {"LettersAreZero", learningFile("abc", "x1"), "", "", "", 0, 0},
    {"DigitsUpToTheFirstOther", learningFile("+12x", "3 4"), "", "", "", 12, 3},
    // A3 AB A3 B3 is full-width ＋３, A3 AD A3 B1 full-width －１, A1 A1 the full-width space.
    {"FullWidthForms", learningFile("\xA3\xAB\xA3\xB3", "\xA1\xA1\xA3\xAD\xA3\xB1"), "", "", "", 3,
     -1},
    {"NulBytes",
     "\0\0\r\n"s + kSerialHeader + kPortKey + "=5\0junk\r\n"s + "\0=\0\r\n"s + kBaudKey +
         "=4800\r\n",
     "5", "4800", "", 0, 0},
    {"InvalidGbk", "\xFF\xFE\x80\r\n" + learningFile("3", "2") + "\x81", "", "", "", 3, 2},
    {"AnotherKindOfFile",
     "\x7F"
     "ELF\x02\x01\x01\0\0\0[x]\nkey=value\n"s,
     "", "", "", 0, 0},
    {"LongDataCut", kLearningHeader + kDataKey + "05=" + std::string(10240, 'C') + "\r\n", "", "",
     std::string(10239, 'C'), 0, 0},
};

// The case name becomes the test name, e.g. Files/ConfigRead.TakesValuesFromTheFile/NulBytes.
INSTANTIATE_TEST_SUITE_P(Files, ConfigRead, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigFileTest, SaveKeepsForeignSectionsKeysAndLines) {
    writeBytes(path("mixed.mbvek"), "; made by hand\n[Other]\r\na=1\r\n" + kSerialHeader +
                                        kPortKey + "=old\r\nextra=keep\r\n\r\n[Tail]\r\nz=9");
    panel::PanelConfig values;
    values.port.portNumber = "5";
    values.port.baudRate = "115200";
    ASSERT_TRUE(writeConfig(path("mixed.mbvek"), values));
    // The comment line and [Other] stay, the existing port is replaced in place, and extra=keep
    // stays. The missing baud key is added after the section's last key, before its blank line.
    // "z=9" gains a \r\n, and the learning section is added at the end.
    const std::string expected = "; made by hand\n[Other]\r\na=1\r\n" + kSerialHeader + kPortKey +
                                 "=5\r\nextra=keep\r\n" + kBaudKey +
                                 "=115200\r\n\r\n[Tail]\r\nz=9\r\n" + kLearningHeader +
                                 rowLines(kDataKey, {}, "") + rowLines(kKeyBoxKey, {}, "-1") +
                                 rowLines(kActionBoxKey, {}, "-1");
    EXPECT_EQ(readBytes(path("mixed.mbvek")), expected);
}

TEST_F(ConfigFileTest, SavingOverOwnFileEqualsAFreshSaveAndLeavesNoOtherFile) {
    ASSERT_TRUE(writeConfig(path("twice.mbvek"), panel::PanelConfig{}));
    ASSERT_TRUE(writeConfig(path("twice.mbvek"), sampleValues()));
    ASSERT_TRUE(writeConfig(path("fresh.mbvek"), sampleValues()));
    // Saving over an old file must equal a fresh save. The sorted listing must also show no
    // temporary or backup file left next to them.
    EXPECT_EQ(readBytes(path("twice.mbvek")), readBytes(path("fresh.mbvek")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"fresh.mbvek", "twice.mbvek"}));
}

// A save never writes into the file it replaces: the old file is only read,
// and the new one takes its name in one rename. Watched through inotify, the
// old file sees no change to its bytes (IN_MODIFY, which a write or a
// truncation gives), and the folder sees the name come by a rename alone,
// never removed, created or written under it. (Opening the old file for
// writing, which the save does to prove that it may, changes nothing.)
TEST_F(ConfigFileTest, SaveReplacesTheFileWithoutWritingIntoIt) {
    const QString file = path("watched.mbvek");
    writeBytes(file, "[Notes]\r\nkept=1\r\n");
    bool saved = false;
    const ReplaceSeen seen =
        watchReplacement(file, [&] { saved = writeConfig(file, sampleValues()); });
    // A false watched means nothing was observed, so the counts below would prove nothing.
    ASSERT_TRUE(seen.watched);
    ASSERT_TRUE(saved);
    EXPECT_EQ(seen.oldFileModified, 0);
    EXPECT_EQ(seen.underItsName, std::vector<std::string>{"renamed in"});
    // Port "3" comes from sampleValues, so this shows that the renamed-in file holds the new
    // content.
    EXPECT_EQ(readConfig(file).port.portNumber, "3");
}

struct ModeCase {
    // Every mode without the owner's write bit is refused, even though the folder itself stays
    // writable.
    const char* name;
    QFileDevice::Permissions mode;
    bool saved;  // replaced, keeping its mode; otherwise left as it was
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class ConfigSaveMode : public ::testing::TestWithParam<ModeCase> {};

// The "user" bits describe whoever runs the test (root may do anything), not the file.
QFileDevice::Permissions fileMode(const QString& path) {
    return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

TEST_P(ConfigSaveMode, KeepsTheModeAndLeavesReadOnlyFilesAlone) {
    QTemporaryDir dir;
    const QString file = dir.filePath("mode.mbvek");
    writeBytes(file, "[a]\r\n");
    ASSERT_TRUE(QFile::setPermissions(file, GetParam().mode));
    EXPECT_EQ(writeConfig(file, sampleValues()), GetParam().saved);
    // The mode must be the same whether the file was replaced or refused.
    EXPECT_EQ(fileMode(file), GetParam().mode);
    // Gives the owner read access so that readConfig works even after NoBitsAtAll. Port "3" then
    // means saved; "" means the old "[a]" file is still there.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner));
    EXPECT_EQ(readConfig(file).port.portNumber, GetParam().saved ? "3" : "");
}

const ModeCase kModes[] = {
    {"OwnerOnly", QFile::ReadOwner | QFile::WriteOwner, true},
    {"GroupMayRead", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup, true},
    {"SharedWithGroup",
     QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther,
     true},
    {"ReadOnlyForAll", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther, false},
    {"ReadOnlyForOwner", QFile::ReadOwner, false},
    {"NoBitsAtAll", QFileDevice::Permissions(), false},
};

INSTANTIATE_TEST_SUITE_P(Modes, ConfigSaveMode, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigFileTest, SaveThroughALinkUpdatesItsTarget) {
    writeBytes(path("target.mbvek"), "[a]\r\nx=1\r\n");
    // link.mbvek is a symbolic link to target.mbvek; the save must follow it and not replace the
    // link with a plain file.
    ASSERT_TRUE(QFile::link(path("target.mbvek"), path("link.mbvek")));
    ASSERT_TRUE(writeConfig(path("link.mbvek"), sampleValues()));
    EXPECT_TRUE(QFileInfo(path("link.mbvek")).isSymLink());
    EXPECT_EQ(readConfig(path("target.mbvek")).port.portNumber, "3");
    // The target's first 10 bytes, its own section and key, must stay in front of what the save
    // adds.
    EXPECT_EQ(readBytes(path("target.mbvek")).substr(0, 10), "[a]\r\nx=1\r\n");
}

TEST_F(ConfigFileTest, DataWithLineBreaksCannotAddKeys) {
    panel::PanelConfig values;
    values.port.portNumber = "2";
    // Data that holds line breaks is cut at the first break on loading. The port keeps "2", not
    // the 9 written into the data, and row 1's key box reads the default -1, not 4.
    values.rows[0].data = "AB\r\n" + kSerialHeader + kPortKey + "=9\r\n";
    values.rows[1].data = "CD\n" + kKeyBoxKey + "01=4";
    ASSERT_TRUE(writeConfig(path("inject.mbvek"), values));
    const panel::PanelConfig read = readConfig(path("inject.mbvek"));
    EXPECT_EQ(read.port.portNumber, "2");
    EXPECT_EQ(read.rows[0].data, "AB");
    EXPECT_EQ(read.rows[1].data, "CD");
    EXPECT_EQ(read.rows[0].keyIndex, -1);
}

// While it lives, files can grow to `bytes` only and a write beyond fails,
// as on a full disk (this holds for root too).
class FileSizeLimit {
public:
    // Only the soft limit is lowered and the hard limit is kept, so the destructor can set the old
    // limit back.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        // active_ stays false when the limit could not be set, and the test then stops at its
        // ASSERT.
        active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool active() const { return active_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
    bool active_ = false;
};

TEST_F(ConfigFileTest, DiskFullDuringSaveKeepsTheOldFile) {
    const std::string old = "[a]\r\nx=1\r\n" + kSerialHeader + kPortKey + "=7\r\n";
    writeBytes(path("full.mbvek"), old);
    const auto before = snapshot(dir.path());
    {
        // The new file is about 2,900 bytes long.
        const FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(writeConfig(path("full.mbvek"), sampleValues()));
    }
    // Equal snapshots mean the old file is untouched and no partly written file was left behind.
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_EQ(readBytes(path("full.mbvek")), old);
}

struct FailureCase {
    const char* name;
    // Prepares the temp folder and returns the path to save into.
    std::function<QString(const QTemporaryDir&)> prepare;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class ConfigWriteFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ConfigWriteFailure, IsReportedAndChangesNothing) {
    QTemporaryDir dir;
    // A file that is not the target, which a failing save must leave as it is.
    writeBytes(dir.filePath("bystander.mbvek"), "[a]\r\nx=1\r\n");
    const QString target = GetParam().prepare(dir);
    const auto before = snapshot(dir.path());
    EXPECT_FALSE(writeConfig(target, sampleValues()));
    EXPECT_EQ(snapshot(dir.path()), before);
}

const FailureCase kFailures[] = {
    {"FolderMissing", [](const QTemporaryDir& d) { return d.filePath("gone/config.mbvek"); }},
    {"FolderIsAFile",
     [](const QTemporaryDir& d) {
         // The parent on the path is a regular file, not a folder.
         writeBytes(d.filePath("plain"), "not a folder");
         return d.filePath("plain/config.mbvek");
     }},
    {"PathIsAFolder",
     [](const QTemporaryDir& d) {
         QDir(d.path()).mkpath("taken.mbvek");
         // The folder at the target path holds a file, so its contents are part of both snapshots.
         writeBytes(d.filePath("taken.mbvek/inside"), "x");
         return d.filePath("taken.mbvek");
     }},
};

// As with the read cases, the parameter's name becomes the test name.
INSTANTIATE_TEST_SUITE_P(Paths, ConfigWriteFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
