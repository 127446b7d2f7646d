#include "ConfigFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>

#include "GbkCodec.h"
#include "GbkTextRules.h"
#include "IniProfile.h"

namespace {

std::string twoDigits(int row) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", row);
    return digits;
}

std::vector<ConfigEntry> buildEntries() {
    using Field = ConfigEntry::Field;
    const std::string serial = Gbk::fromUtf8("串口配置");
    const std::string learning = Gbk::fromUtf8("学习区配置");
    std::vector<ConfigEntry> entries;
    entries.reserve(2 + 3 * panel::kRowCount);
    entries.push_back({serial, Gbk::fromUtf8("端口号"), Field::PortText, 0});
    entries.push_back({serial, Gbk::fromUtf8("波特率"), Field::BaudText, 0});
    const struct {
        const char* prefix;
        Field field;
    } groups[] = {
        {"数据", Field::Data}, {"按键框", Field::KeyIndex}, {"按键状态框", Field::ActionIndex}};
    for (const auto& group : groups) {
        const std::string prefix = Gbk::fromUtf8(group.prefix);
        for (int row = 1; row <= panel::kRowCount; ++row) {
            entries.push_back({learning, prefix + twoDigits(row), group.field, row});
        }
    }
    return entries;
}

// The whole file read straight into one string: no second copy of a large file.
std::string readAll(QFile& file) {
    std::string bytes(static_cast<std::size_t>(std::max<qint64>(file.size(), 0)), '\0');
    const qint64 got = file.read(bytes.data(), static_cast<qint64>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<qint64>(got, 0)));
    return bytes;
}

panel::LearningRow& rowOf(const ConfigEntry& entry, panel::PanelConfig& values) {
    return values.rows[static_cast<std::size_t>(entry.row - 1)];
}

const panel::LearningRow& rowOf(const ConfigEntry& entry, const panel::PanelConfig& values) {
    return values.rows[static_cast<std::size_t>(entry.row - 1)];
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

// The file's own mode bits. The "user" bits say what the running user may do
// (everything, for root) and would widen the mode if copied.
QFileDevice::Permissions modeOf(const QString& path) {
    return QFile::permissions(path) &
           ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

bool anyoneMayWrite(QFileDevice::Permissions mode) {
    return mode & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther);
}

}  // namespace

const std::vector<ConfigEntry>& configEntries() {
    static const std::vector<ConfigEntry> entries = buildEntries();
    return entries;
}

// A FIFO would block the window on opening and a device such as /dev/zero
// would never end; a real configuration file is a few kilobytes.
constexpr qint64 kLargestConfigFile = qint64{64} << 20;

bool canHoldConfig(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.size() <= kLargestConfigFile;
}

ConfigFault configFault(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return info.isSymLink() ? ConfigFault::BrokenLink : ConfigFault::None;
    if (info.isDir()) return ConfigFault::Folder;
    if (!info.isFile()) return ConfigFault::NotAFile;
    if (info.size() > kLargestConfigFile) return ConfigFault::TooLarge;
    // Root may open any file, so a file with no write bit for anyone counts
    // as read-only even when it opens.
    if (!anyoneMayWrite(modeOf(path))) return ConfigFault::ReadOnly;
    QFile file(path);
    return file.open(QIODevice::ReadWrite) ? ConfigFault::None : ConfigFault::NoAccess;
}

bool sameFileContent(const panel::PanelConfig& a, const panel::PanelConfig& b) {
    return a.port == b.port && a.rows == b.rows;
}

panel::PanelConfig readConfig(const QString& path) {
    std::string bytes;
    QFile file(path);
    if (canHoldConfig(path) && file.open(QIODevice::ReadOnly)) bytes = readAll(file);
    const IniDocument document(std::move(bytes));
    panel::PanelConfig values;
    for (const ConfigEntry& entry : configEntries()) {
        setEntry(entry, document.value(entry.section, entry.key), values);
    }
    return values;
}

bool writeConfig(const QString& path, const panel::PanelConfig& values) {
    // A file that cannot be read must not be replaced, or its other sections
    // would be lost, and a read-only file stays read-only even though its
    // folder would let a rename replace it.
    if (configFault(path) != ConfigFault::None) return false;
    std::string existing;
    const bool replacing = QFileInfo::exists(path);
    if (replacing) {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite)) return false;
        existing = readAll(file);
        if (file.error() != QFileDevice::NoError) return false;
    }
    IniDocument document(std::move(existing));
    for (const ConfigEntry& entry : configEntries()) {
        document.setValue(entry.section, entry.key, entryText(entry, values));
    }
    const std::string bytes = document.bytes();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (replacing && !out.setPermissions(modeOf(path))) {
        out.cancelWriting();
        return false;
    }
    const auto size = static_cast<qint64>(bytes.size());
    // Qt 6.4's commit() overlooks a failure while it flushes its buffer (a
    // full disk) and would put the short file in place: flush first.
    if (out.write(bytes.data(), size) != size || !out.flush()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}
