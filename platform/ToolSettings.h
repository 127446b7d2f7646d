#pragma once
// The tool's own settings, apart from the configuration files it keeps for
// the user: an INI file 工具设置.ini in the data folder, beside the autosave
// file. A setting never written reads as its default.

#include <QString>

namespace ToolSettings {

// DataFolder::path() + "/工具设置.ini".
QString path();

// Whether the bus log is written to files in logs/ (default: yes).
bool writeBusLogFiles();
void setWriteBusLogFiles(bool write);

}  // namespace ToolSettings
