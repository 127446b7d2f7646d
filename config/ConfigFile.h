#pragma once
// The configuration file: a panel's two port texts and 48 learning rows as
// 146 keys of an INI-form GBK file. A panel's configuration in and out; the
// settings are not in the file, and the window decides how a read index
// becomes a selection.

#include <QString>
#include <string>
#include <vector>

#include "AtomicFile.h"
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
// The 144 learning keys alone, in the same order: what a site file keeps of
// each of its panels too.
const std::vector<ConfigEntry>& learningEntries();

// The key's value as the file holds it: a text as it is, an index as signed
// decimal digits.
std::string entryText(const ConfigEntry& entry, const panel::PanelConfig& values);
// The value read for the key goes into values: a text as it is, an index as
// the integer its text begins with (any range).
void setEntry(const ConfigEntry& entry, std::string text, panel::PanelConfig& values);

// Whether the two configurations make the same file: the port texts and the
// rows; the settings are not in it.
bool sameFileContent(const panel::PanelConfig& a, const panel::PanelConfig& b);

// Every key's value; a missing or unreadable file, section or key reads as the
// empty text, which gives empty texts and indexes of 0. Indexes are the raw
// integers of their texts (any range); no setting is planned. Never creates
// or changes the file.
panel::PanelConfig readConfig(const QString& path);

// Updates the 146 keys of the file, keeping every other line, and replaces the
// file in one step (replaceFile). The settings are not written.
bool writeConfig(const QString& path, const panel::PanelConfig& values);
