/*
 * Writes the bus log's batches as CSV lines to a fresh file for each port opening, but only while
 * logging is enabled. Afterwards it prunes older log files in the folder to stay within a file
 * count and a byte total. open and close follow the port, setEnabled can start or drop a file
 * mid-opening, and write appends a batch. Any failed create or write drops the file and emits
 * failed, and later batches are ignored until the next start.
 */
#include "DiskLog.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include "EntryText.h"

namespace buslog {

namespace {

// A new file each opening; two openings within one second get _2, _3, ...
QString freeFileName(const QDir& dir) {
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString name = stamp + QStringLiteral(".csv");
    // Example: with stamp.csv already present the name becomes stamp_2.csv, then stamp_3.csv if
    // that exists too.
    for (int n = 2; dir.exists(name); ++n) name = QStringLiteral("%1_%2.csv").arg(stamp).arg(n);
    return name;
}

}  // namespace

DiskLog::DiskLog(const QString& folder, Limits limits, QObject* parent)
    : QObject(parent), folder_(folder), limits_(limits) {}

DiskLog::~DiskLog() = default;

void DiskLog::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled_) {
        // Disabling only closes the file; no rotation runs here.
        file_.reset();
    } else if (portOpen_) {
        // Enabling while the port is open starts a file partway through that opening.
        startFile();
    }
}

QString DiskLog::currentPath() const { return file_ ? file_->fileName() : QString(); }

void DiskLog::open() {
    portOpen_ = true;
    // Closes the previous opening's file before a new one starts.
    file_.reset();
    if (enabled_) startFile();
}

void DiskLog::startFile() {
    const QDir dir(folder_);
    if (!dir.mkpath(QStringLiteral("."))) {
        emit failed(folder_, QStringLiteral("无法创建文件夹"));
        return;
    }
    // Written straight through, so that a full disk shows at the write that hit it.
    file_ = std::make_unique<QFile>(dir.filePath(freeFileName(dir)));
    // NewOnly fails on an existing file, so an earlier log is never overwritten.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        fail();
        return;
    }
    const QByteArray head = byteOrderMark() + csvHeader();
    if (file_->write(head) != head.size()) {
        fail();
        return;
    }
    // Rotation runs after the header is written, so the new file's size counts toward the limit.
    rotate(folder_, file_->fileName(), limits_);
}

void DiskLog::write(const Entries& entries) {
    // With no file (disabled, failed or closed) the batch is dropped.
    if (!file_ || entries.empty()) return;
    QByteArray lines;
    for (const Entry& entry : entries) lines += csvLine(entry);
    if (file_->write(lines) != lines.size()) fail();
}

void DiskLog::close() {
    portOpen_ = false;
    if (!file_) return;
    const QString path = file_->fileName();
    // The file is closed before rotating, so its final size is the one counted.
    file_.reset();
    rotate(folder_, path, limits_);
}

void DiskLog::fail() {
    const QString path = file_->fileName();
    const QString reason = file_->errorString();
    // Clearing file_ before emitting makes write ignore batches until a new file starts.
    file_.reset();
    emit failed(path, reason);
}

bool DiskLog::isLogFileName(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}(_\\d+)?\\.csv$"));
    // Only names of the form freeFileName builds match, so other files in the folder are never
    // removed.
    return pattern.match(name).hasMatch();
}

void DiskLog::rotate(const QString& folder, const QString& keep, Limits limits) {
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    const QString kept = QFileInfo(keep).fileName();
    const QFileInfo keptFile(dir.filePath(kept));
    // The kept file counts first: it is the one being written, the newest.
    const bool counted = !kept.isEmpty() && keptFile.exists();
    int count = counted ? 1 : 0;
    qint64 bytes = counted ? keptFile.size() : 0;
    // Newest first, by the opening's date and time in the name; once the
    // limits are reached every older file goes.
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        if (*name == kept || !isLogFileName(*name)) continue;
        const QString path = dir.filePath(*name);
        count += 1;
        bytes += QFileInfo(path).size();
        // Counts keep growing past the limit, so every older file also goes. Example: with
        // limits.files 3, the kept file counts 1, the next two newest 2 and 3, and the fourth and
        // all older ones are removed.
        if (count > limits.files || bytes > limits.bytes) QFile::remove(path);
    }
}

}  // namespace buslog
