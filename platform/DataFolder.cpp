#include "DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString& programFolderOverride() {
    static QString folder;
    return folder;
}

// Permission bits do not tell the truth for root or on network shares, so the
// test is to create a file there; the temporary file removes itself.
bool canCreateFileIn(const QString& folder) {
    if (folder.isEmpty() || !QDir(folder).exists()) return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-probe-XXXXXX")));
    return probe.open();
}

}  // namespace

QString DataFolder::path() {
    if (!programFolderOverride().isEmpty()) return programFolderOverride();
    return chooseFolder(QCoreApplication::applicationDirPath());
}

QString DataFolder::autosavePath() {
    // QDir adds a separator only where the folder lacks one: "/" or "C:/" at
    // the root of a drive gives one separator before the name, not two.
    return QDir::toNativeSeparators(QDir(path()).filePath(QStringLiteral("配置.vek")));
}

QString DataFolder::portsPath() { return path() + QStringLiteral("/ports"); }

void DataFolder::setProgramFolderOverride(const QString& folder) {
    programFolderOverride() = folder;
}

QString DataFolder::chooseFolder(const QString& programFolder) {
    if (canCreateFileIn(programFolder)) return programFolder;
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(userFolder);
    return userFolder;
}
