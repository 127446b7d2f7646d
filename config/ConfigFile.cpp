/*
 * Maps a panel's configuration to and from the keys of an INI file. buildEntries builds the
 * ordered key table once, and configEntries and learningEntries hand it out. entryText and
 * setEntry convert one key's value in each direction, with rowOf turning the 1-based row into a
 * vector index. readConfig fills a fresh configuration from every key of the parsed file, and
 * writeConfig sets each key inside the bytes that replaceFile passes in.
 */
#include "ConfigFile.h"

#include <cstdio>

#include "GbkCodec.h"
#include "GbkTextRules.h"
#include "IniProfile.h"

namespace {

// Zero-padded: row 7 gives "07", so the key reads 数据07. The buffer holds two digits and the
// terminator, which is enough for rows 1..99.
std::string twoDigits(int row) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", row);
    return digits;
}

std::vector<ConfigEntry> buildEntries() {
    using Field = ConfigEntry::Field;
    // Section and key names are converted once here, so they are held as GBK bytes, the same
    // encoding the file uses.
    const std::string serial = Gbk::fromUtf8("串口配置");
    const std::string learning = Gbk::fromUtf8("学习区配置");
    std::vector<ConfigEntry> entries;
    // Two port keys plus three groups of kRowCount rows: with 48 rows, that is 146 entries.
    entries.reserve(2 + 3 * panel::kRowCount);
    entries.push_back({serial, Gbk::fromUtf8("端口号"), Field::PortText, 0});
    entries.push_back({serial, Gbk::fromUtf8("波特率"), Field::BaudText, 0});
    const struct {
        const char* prefix;
        Field field;
    } groups[] = {
        {"数据", Field::Data}, {"按键框", Field::KeyIndex}, {"按键状态框", Field::ActionIndex}};
    // Groups are the outer loop and rows the inner one, so every 数据 key comes before any 按键框 key.
    for (const auto& group : groups) {
        const std::string prefix = Gbk::fromUtf8(group.prefix);
        for (int row = 1; row <= panel::kRowCount; ++row) {
            entries.push_back({learning, prefix + twoDigits(row), group.field, row});
        }
    }
    return entries;
}

// Rows are numbered from 1, so row 1 is rows[0]. The switches call this only for learning fields,
// whose row is never 0.
panel::LearningRow& rowOf(const ConfigEntry& entry, panel::PanelConfig& values) {
    return values.rows[static_cast<std::size_t>(entry.row - 1)];
}

const panel::LearningRow& rowOf(const ConfigEntry& entry, const panel::PanelConfig& values) {
    return values.rows[static_cast<std::size_t>(entry.row - 1)];
}

}  // namespace

const std::vector<ConfigEntry>& configEntries() {
    // Built on the first call only; C++11 makes the initialisation of a function-local static
    // thread-safe.
    static const std::vector<ConfigEntry> entries = buildEntries();
    return entries;
}

const std::vector<ConfigEntry>& learningEntries() {
    static const std::vector<ConfigEntry> entries = [] {
        std::vector<ConfigEntry> learning;
        for (const ConfigEntry& entry : configEntries()) {
            // A row of 0 marks the two port keys; every other entry is a learning key, and the
            // order is kept.
            if (entry.row > 0) learning.push_back(entry);
        }
        return learning;
    }();
    return entries;
}

std::string entryText(const ConfigEntry& entry, const panel::PanelConfig& values) {
    using Field = ConfigEntry::Field;
    switch (entry.field) {
        case Field::PortText:
            return values.port.portNumber;
        case Field::BaudText:
            return values.port.baudRate;
        case Field::Data:
            return rowOf(entry, values).data;
        case Field::KeyIndex:
            return std::to_string(rowOf(entry, values).keyIndex);
        case Field::ActionIndex:
            return std::to_string(rowOf(entry, values).actionIndex);
    }
    return {};
}

void setEntry(const ConfigEntry& entry, std::string text, panel::PanelConfig& values) {
    using Field = ConfigEntry::Field;
    switch (entry.field) {
        case Field::PortText:
            values.port.portNumber = std::move(text);
            break;
        case Field::BaudText:
            values.port.baudRate = std::move(text);
            break;
        case Field::Data:
            rowOf(entry, values).data = std::move(text);
            break;
        case Field::KeyIndex:
            rowOf(entry, values).keyIndex = protocol::textToInteger(text);
            break;
        case Field::ActionIndex:
            rowOf(entry, values).actionIndex = protocol::textToInteger(text);
            break;
    }
}

bool sameFileContent(const panel::PanelConfig& a, const panel::PanelConfig& b) {
    return a.port == b.port && a.rows == b.rows;
}

panel::PanelConfig readConfig(const QString& path) {
    std::string bytes;
    // A failed read parses as an empty document, so every key reads as empty and the configuration
    // comes back blank rather than partly filled.
    if (!readWholeFile(path, bytes)) bytes.clear();
    const IniDocument document(std::move(bytes));
    panel::PanelConfig values;
    for (const ConfigEntry& entry : configEntries()) {
        setEntry(entry, document.value(entry.section, entry.key), values);
    }
    return values;
}

bool writeConfig(const QString& path, const panel::PanelConfig& values) {
    // make receives the file's present bytes, which are empty when there is no file yet, so lines
    // outside the key table are carried into the replacement.
    return replaceFile(path, [&values](std::string present) {
        IniDocument document(std::move(present));
        for (const ConfigEntry& entry : configEntries()) {
            document.setValue(entry.section, entry.key, entryText(entry, values));
        }
        return document.bytes();
    });
}
