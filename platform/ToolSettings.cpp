/*
 * Each call opens a fresh QSettings on path(), so no setting is cached between calls, and a read
 * sees the latest value that setWriteBusLogFiles wrote.
 */
#include "ToolSettings.h"

#include <QDir>
#include <QSettings>

#include "DataFolder.h"

namespace ToolSettings {

namespace {

const QString kWriteBusLogFiles = QStringLiteral("busLog/writeFiles");

}  // namespace

QString path() { return QDir(DataFolder::path()).filePath(QStringLiteral("工具设置.ini")); }

bool writeBusLogFiles() {
    return QSettings(path(), QSettings::IniFormat).value(kWriteBusLogFiles, true).toBool();
}

void setWriteBusLogFiles(bool write) {
    QSettings(path(), QSettings::IniFormat).setValue(kWriteBusLogFiles, write);
}

}  // namespace ToolSettings
