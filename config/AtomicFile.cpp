#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {

// A FIFO would block the window on opening and a device such as /dev/zero
// would never end; the tool's files are a few hundred kilobytes at most.
constexpr qint64 kLargestFile = qint64{64} << 20;

// The whole file read straight into one string: no second copy of a large file.
std::string readAll(QFile& file) {
    std::string bytes(static_cast<std::size_t>(std::max<qint64>(file.size(), 0)), '\0');
    const qint64 got = file.read(bytes.data(), static_cast<qint64>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<qint64>(got, 0)));
    return bytes;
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

bool canHoldConfig(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.size() <= kLargestFile;
}

ConfigFault configFault(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return info.isSymLink() ? ConfigFault::BrokenLink : ConfigFault::None;
    if (info.isDir()) return ConfigFault::Folder;
    if (!info.isFile()) return ConfigFault::NotAFile;
    if (info.size() > kLargestFile) return ConfigFault::TooLarge;
    // Root may open any file, so a file with no write bit for anyone counts
    // as read-only even when it opens.
    if (!anyoneMayWrite(modeOf(path))) return ConfigFault::ReadOnly;
    QFile file(path);
    return file.open(QIODevice::ReadWrite) ? ConfigFault::None : ConfigFault::NoAccess;
}

QString faultText(ConfigFault fault) {
    switch (fault) {
        case ConfigFault::Folder:
            return QStringLiteral("同名的是一个文件夹");
        case ConfigFault::NotAFile:
            return QStringLiteral("它不是普通文件");
        case ConfigFault::TooLarge:
            return QStringLiteral("文件超过 64 MB");
        case ConfigFault::ReadOnly:
            return QStringLiteral("文件是只读的");
        case ConfigFault::NoAccess:
            return QStringLiteral("文件无法读写");
        case ConfigFault::BrokenLink:
            return QStringLiteral("链接指向的文件不存在");
        case ConfigFault::None:
            break;
    }
    return QStringLiteral("写入失败");
}

bool readWholeFile(const QString& path, std::string& bytes) {
    QFile file(path);
    if (!canHoldConfig(path) || !file.open(QIODevice::ReadOnly)) return false;
    bytes = readAll(file);
    return file.error() == QFileDevice::NoError;
}

bool replaceFile(const QString& path, const std::function<std::string(std::string present)>& make) {
    // A file that cannot be read must not be replaced, or what it holds beyond
    // the tool's keys would be lost, and a read-only file stays read-only even
    // though its folder would let a rename replace it.
    if (configFault(path) != ConfigFault::None) return false;
    std::string present;
    const bool replacing = QFileInfo::exists(path);
    if (replacing) {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite)) return false;
        present = readAll(file);
        if (file.error() != QFileDevice::NoError) return false;
    }
    const std::string bytes = make(std::move(present));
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
