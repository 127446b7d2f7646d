// The log on disk: one CSV file per opening in the page's columns, named by
// the opening's date and time; the oldest files go beyond 50 files or 100 MB
// (small limits here), the file being written never; a file that hits the
// file-size limit is said once and given up, and the next opening writes
// again. The size limit is RLIMIT_FSIZE in a child process, which is what a
// full disk looks like to the writer (a write that fails part-way) without
// root or a file system of the test's own.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "DiskLog.h"
#include "GbkCodec.h"

namespace {

using buslog::DiskLog;
using buslog::Entry;

Entry entry(const char* time, buslog::Direction direction, const char* hex, const char* meaning,
            std::optional<int> gapUs = std::nullopt) {
    Entry e;
    const QDateTime local(QDate(2026, 12, 13), QTime::fromString(QString::fromLatin1(time),
                                                                 QStringLiteral("HH:mm:ss.zzz")));
    e.localMs = local.toMSecsSinceEpoch() + 1000LL * local.offsetFromUtc();
    e.direction = direction;
    const QByteArray bytes = QByteArray::fromHex(hex);
    e.bytes.assign(bytes.begin(), bytes.end());
    e.meaning = Gbk::fromUtf8(meaning);
    if (gapUs) e.gap = std::chrono::microseconds(*gapUs);
    return e;
}

QStringList logFiles(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

const QByteArray kHead = "\xEF\xBB\xBF时间,间隔 ms,方向,字节,含义\r\n";

TEST(DiskLog, OneFilePerOpeningInThePagesColumns) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("logs"));
    DiskLog log(folder);
    log.open();
    const QString path = log.currentPath();
    log.write(
        {entry("10:42:05.123", buslog::Direction::Sent, "FD66666666AAAAAACF05", "进入配置 05"),
         entry("10:42:05.141", buslog::Direction::Received, "01778803", "面板 01 固定AB码",
               18349)});
    log.write(
        {entry("10:42:06.000", buslog::Direction::Received, "1234", "", 859000),
         entry("10:42:06.500", buslog::Direction::Received, "AB", "面板 03, \"厨房\"", 500000)});
    log.close();
    EXPECT_TRUE(log.currentPath().isEmpty());
    const QStringList files = logFiles(folder);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(folder + QLatin1Char('/') + files.front(), path);
    EXPECT_TRUE(DiskLog::isLogFileName(files.front())) << files.front().toStdString();
    EXPECT_EQ(contents(path).toStdString(),
              (kHead + "10:42:05.123,,发,FD 66 66 66 66 AA AA AA CF 05,进入配置 05\r\n"
                       "10:42:05.141,18.3,收,01 77 88 03,面板 01 固定AB码\r\n"
                       "10:42:06.000,859.0,收,12 34,\r\n"
                       "10:42:06.500,500.0,收,AB,\"面板 03, \"\"厨房\"\"\"\r\n")
                  .toStdString());

    // The next opening gets a file of its own, even within the same second.
    log.open();
    log.close();
    EXPECT_EQ(logFiles(folder).size(), 2);
}

TEST(DiskLog, NamesOfLogFiles) {
    for (const char* name : {"2026-12-13_10-42-05.csv", "2026-12-13_10-42-05_2.csv"}) {
        EXPECT_TRUE(DiskLog::isLogFileName(QString::fromLatin1(name))) << name;
    }
    for (const char* name : {"2026-12-13_10-42-05.txt", "notes.csv", "2026-12-13 10-42-05.csv",
                             "x2026-12-13_10-42-05.csv", "2026-12-13_10-42-05.csv.bak"}) {
        EXPECT_FALSE(DiskLog::isLogFileName(QString::fromLatin1(name))) << name;
    }
}

TEST(DiskLog, RotationKeepsTheNewestWithinBothLimits) {
    struct Case {
        const char* name;
        std::vector<int> sizes;  // the older files' sizes, oldest first
        DiskLog::Limits limits;
        int currentSize;
        int kept;  // how many of the newest older files stay
    };
    for (const Case& c : std::vector<Case>{
             {"under both limits", {10, 10, 10}, {5, 1000}, 10, 3},
             {"too many files", {10, 10, 10, 10, 10, 10, 10}, {5, 1000}, 10, 4},
             {"too many bytes", {400, 300, 300, 100}, {50, 1000}, 50, 3},
             {"an old large file takes the older ones with it",
              {100, 100, 901, 50},
              {50, 1000},
              50,
              1},
             {"the current file alone beyond the limit", {10, 10}, {50, 1000}, 5000, 0},
         }) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const auto make = [&dir](const QString& name, int size) {
            QFile file(dir.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size;
        };
        QStringList older;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            older << QStringLiteral("2026-01-01_00-00-%1.csv").arg(i, 2, 10, QLatin1Char('0'));
            ASSERT_TRUE(make(older.back(), c.sizes[i]));
        }
        const QString current = QStringLiteral("2026-12-13_10-42-05.csv");
        ASSERT_TRUE(make(current, c.currentSize));
        ASSERT_TRUE(make(QStringLiteral("notes.csv"), 5000));
        DiskLog::rotate(dir.path(), dir.filePath(current), c.limits);
        const QStringList expected =
            older.mid(older.size() - c.kept) + QStringList{current, QStringLiteral("notes.csv")};
        EXPECT_EQ(logFiles(dir.path()).join(' ').toStdString(), expected.join(' ').toStdString());
    }
}

TEST(DiskLog, OpeningRemovesTheOldestFiles) {
    QTemporaryDir dir;
    for (int i = 0; i < 60; ++i) {
        QFile file(dir.filePath(
            QStringLiteral("2026-01-01_00-%1-00.csv").arg(i, 2, 10, QLatin1Char('0'))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    DiskLog log(dir.path());
    log.open();
    const QStringList files = logFiles(dir.path());
    ASSERT_EQ(files.size(), 50);
    EXPECT_EQ(files.front(), QStringLiteral("2026-01-01_00-11-00.csv"));
    EXPECT_EQ(dir.filePath(files.back()), log.currentPath());
}

// What the child process found, as its exit code.
enum ChildResult {
    Passed = 0,
    NoFirstFile,
    NotSaidOnce,
    NotGivenUp,
    FileNotKept,
    NoSecondFile,
    SaidAgain
};

ChildResult writeBeyondTheSizeLimit(const QString& folder, rlim_t limit) {
    const rlimit small{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return NoFirstFile;
    // Otherwise the write beyond the limit ends the process.
    signal(SIGXFSZ, SIG_IGN);
    DiskLog log(folder);
    int failures = 0;
    QObject::connect(&log, &DiskLog::failed, [&failures] { ++failures; });
    log.open();
    const QString first = log.currentPath();
    if (first.isEmpty()) return NoFirstFile;
    const buslog::Entries batch(
        10, entry("10:42:05.123", buslog::Direction::Received, "0102030405060708090A", ""));
    for (int i = 0; i < 40; ++i) log.write(batch);
    if (failures != 1) return NotSaidOnce;
    if (!log.currentPath().isEmpty()) return NotGivenUp;
    if (QFile(first).size() == 0 || QFile(first).size() > qint64(limit)) return FileNotKept;
    log.close();
    // The next opening starts afresh.
    log.open();
    if (log.currentPath().isEmpty() || log.currentPath() == first) return NoSecondFile;
    log.write(batch);
    if (failures != 1) return SaidAgain;
    return Passed;
}

TEST(DiskLog, AFullDiskIsSaidOnceAndTheNextOpeningWritesAgain) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("logs"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(writeBeyondTheSizeLimit(folder, 4096));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), Passed);
    // What the first file holds is whole lines up to the limit, header first.
    const QStringList files = logFiles(folder);
    ASSERT_EQ(files.size(), 2);
    const QByteArray first = contents(folder + QLatin1Char('/') + files.front());
    EXPECT_TRUE(first.startsWith(kHead));
    EXPECT_LE(first.size(), 4096);
}

TEST(DiskLog, AFolderThatCannotBeMadeIsSaid) {
    QTemporaryDir dir;
    QFile occupied(dir.filePath(QStringLiteral("logs")));
    ASSERT_TRUE(occupied.open(QIODevice::WriteOnly));
    DiskLog log(occupied.fileName());
    QStringList said;
    QObject::connect(&log, &DiskLog::failed,
                     [&said](const QString& path, const QString&) { said << path; });
    log.open();
    log.write({entry("10:42:05.123", buslog::Direction::Sent, "FD", "")});
    log.close();
    EXPECT_EQ(said, QStringList{occupied.fileName()});
}

TEST(DiskLog, TurnedOffWritesNothingAndOnAgainStartsAFile) {
    QTemporaryDir dir;
    DiskLog log(dir.path());
    log.setEnabled(false);
    log.open();
    EXPECT_TRUE(log.currentPath().isEmpty());
    log.write({entry("10:42:05.123", buslog::Direction::Sent, "FD", "")});
    EXPECT_TRUE(logFiles(dir.path()).isEmpty());
    // Turned on while the port is open: from now on.
    log.setEnabled(true);
    EXPECT_FALSE(log.currentPath().isEmpty());
    log.setEnabled(false);
    EXPECT_TRUE(log.currentPath().isEmpty());
    EXPECT_EQ(logFiles(dir.path()).size(), 1);
}

}  // namespace
