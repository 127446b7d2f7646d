#pragma once
// The bus log on disk, written as it goes: from the port's opening to its
// closing one CSV file (EntryText's columns) in the logs folder, named by the
// date and time of the opening, 2026-12-13_10-42-05.csv. At each opening and
// closing the oldest files of that form go until the newest 50, and at most
// 100 MB of them in all, are left; the file being written always stays. A
// file that cannot be made or written is said once (failed) and given up;
// the log goes on without it until the next opening.

#include <QFile>
#include <QObject>
#include <QString>

#include <memory>

#include "LogEntry.h"

namespace buslog {

// What the logs folder keeps: the newest files, at most this many and this
// many bytes in all.
struct DiskLogLimits {
    int files = 50;
    qint64 bytes = 100LL * 1024 * 1024;
};

class DiskLog : public QObject {
    Q_OBJECT
public:
    using Limits = DiskLogLimits;

    explicit DiskLog(const QString& folder, Limits limits = Limits(), QObject* parent = nullptr);
    ~DiskLog() override;

    const QString& folder() const { return folder_; }
    // Off: the file being written is closed and no new one is made. On while
    // the port is open: a file is made at once.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The file being written; empty when none is.
    QString currentPath() const;

    // The log's opened, entriesAdded and closed.
    void open();
    void write(const Entries& entries);
    void close();

    // Removes the oldest log files of folder beyond the limits, never keep.
    static void rotate(const QString& folder, const QString& keep, Limits limits);
    // Whether a file name is that of a log file: 2026-12-13_10-42-05.csv (or _2.csv, ...).
    static bool isLogFileName(const QString& name);

signals:
    // A file could not be made or written: the path and the system's reason.
    void failed(const QString& path, const QString& reason);

private:
    void startFile();
    void fail();

    QString folder_;
    Limits limits_;
    bool enabled_ = true;
    bool portOpen_ = false;
    std::unique_ptr<QFile> file_;
};

}  // namespace buslog
