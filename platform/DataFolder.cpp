#include "DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString autosaveName() { return QStringLiteral("配置.vek"); }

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

// An autosave file already there must take the next save too; one that cannot
// be written (or a folder in its place) would lose every exit's save.
bool autosaveFileUsableIn(const QString& folder) {
    QFile existing(QDir(folder).filePath(autosaveName()));
    if (!existing.exists()) return true;
    return QFileInfo(existing).isFile() && existing.open(QIODevice::ReadWrite);
}

// The system's own program folders (/usr/bin, /usr/local/bin, /bin) are
// not for data, even for root, who can write there: an installed tool keeps
// the user's settings with the user.
bool isSystemProgramFolder(const QString& folder) {
#ifdef Q_OS_UNIX
    const QString clean = QDir::cleanPath(folder);
    return clean == QLatin1String("/usr") || clean.startsWith(QLatin1String("/usr/")) ||
           clean == QLatin1String("/bin") || clean == QLatin1String("/sbin");
#else
    Q_UNUSED(folder);
    return false;
#endif
}

}  // namespace

QString DataFolder::path() {
    if (!programFolderOverride().isEmpty()) return programFolderOverride();
    return chooseFolder(QCoreApplication::applicationDirPath());
}

QString DataFolder::autosavePath() {
    // QDir adds a separator only where the folder lacks one: "/" or "C:/" at
    // the root of a drive gives one separator before the name, not two.
    return QDir::toNativeSeparators(QDir(path()).filePath(autosaveName()));
}

QString DataFolder::portsPath() { return path() + QStringLiteral("/ports"); }

QString DataFolder::logsPath() { return path() + QStringLiteral("/logs"); }

void DataFolder::setProgramFolderOverride(const QString& folder) {
    programFolderOverride() = folder;
}

QString DataFolder::chooseFolder(const QString& programFolder) {
    if (!isSystemProgramFolder(programFolder) && canCreateFileIn(programFolder) &&
        autosaveFileUsableIn(programFolder)) {
        return programFolder;
    }
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(userFolder);
    return userFolder;
}
