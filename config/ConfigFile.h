#pragma once
// The configuration file: a panel's two port texts and 48 learning rows as
// 146 keys of an INI-form GBK file. A panel's configuration in and out; the
// settings are not in the file, and the window decides how a read index
// becomes a selection.

#include <QString>
#include <string>
#include <vector>

#include "PanelConfig.h"

// One key of the file, in the order in which the file holds it.
struct ConfigEntry {
    enum class Field { PortText, BaudText, Data, KeyIndex, ActionIndex };
    std::string section;  // GBK
    std::string key;      // GBK
    Field field;
    int row;  // 1..48 for the learning keys, 0 for the port texts
};

// The 146 keys: 端口号 and 波特率 in 串口配置, then 数据01..48, 按键框01..48
// and 按键状态框01..48 in 学习区配置.
const std::vector<ConfigEntry>& configEntries();

// True when the path (through links) is a regular file small enough to be a
// configuration file; nothing else is read or replaced.
bool canHoldConfig(const QString& path);

// Why a save into the path would be refused before anything is written.
enum class ConfigFault {
    None,        // a file that can be replaced, or no file yet
    Folder,      // a folder has the name
    NotAFile,    // a FIFO, a device or a socket
    TooLarge,    // larger than any configuration file
    ReadOnly,    // no write bit for anyone
    NoAccess,    // cannot be opened for reading and writing
    BrokenLink,  // a link that leads to no file (dangling, or a loop)
};
ConfigFault configFault(const QString& path);

// Whether the two configurations make the same file: the port texts and the
// rows; the settings are not in it.
bool sameFileContent(const panel::PanelConfig& a, const panel::PanelConfig& b);

// Every key's value; a missing or unreadable file, section or key reads as the
// empty text, which gives empty texts and indexes of 0. Indexes are the raw
// integers of their texts (any range); no setting is planned. Never creates
// or changes the file.
panel::PanelConfig readConfig(const QString& path);

// Updates the 146 keys of the file, keeping every other line, and replaces the
// file in one step (a new file written beside it, then renamed). A missing
// file is created, a missing folder is not. Returns false, with the file as it
// was, when configFault() names a fault or the new file cannot be put in its
// place. The new file keeps the old one's mode.
// The settings are not written.
bool writeConfig(const QString& path, const panel::PanelConfig& values);
