/*
 * Gives each test its own temporary data folder with a ports subfolder, and points the program's
 * folder override at it from construction to destruction. The other methods only build paths, or
 * links in ports, under that folder.
 */
#include "TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "DataFolder.h"
#include "PtyPair.h"

TestDataFolder::TestDataFolder(const QString& subfolder)
    : path_(subfolder.isEmpty() ? dir_.path() : dir_.filePath(subfolder)) {
    QDir().mkpath(path_ + QStringLiteral("/ports"));
    DataFolder::setProgramFolderOverride(path_);
}

TestDataFolder::~TestDataFolder() { DataFolder::setProgramFolderOverride(QString()); }

QString TestDataFolder::autosavePath() const {
    return QDir::toNativeSeparators(path_ + QStringLiteral("/配置.vek"));
}

QString TestDataFolder::linkPath(int number) const {
    return path_ + QStringLiteral("/ports/COM%1").arg(number);
}

QString TestDataFolder::devicePath(int number) const {
    // canonicalFilePath follows the link to its target, and is empty when the link is missing or
    // dangles.
    return QFileInfo(linkPath(number)).canonicalFilePath();
}

bool TestDataFolder::publish(PtyPair& pty, int number) const {
    return pty.isOpen() && pty.publishAs(linkPath(number).toStdString());
}

bool TestDataFolder::publishDangling(int number) const {
    return QFile::link(dir_.filePath(QStringLiteral("gone")), linkPath(number));
}
