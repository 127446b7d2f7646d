/*
 * Connects the site's text to the disk. Reading takes the whole file and parses it, or names why
 * it could not be read. Saving hands replaceFile a producer of the site's bytes. A report is
 * built, dated now, and committed through QSaveFile.
 */
#include "SiteFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

#include "AtomicFile.h"
#include "GbkCodec.h"

namespace site {

SiteRead readSiteFile(const QString& path) {
    SiteRead read;
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        const QFileInfo info(path);
        // The checks run in order, so a missing path is named before a folder or a non-regular
        // file. A regular file that canHoldConfig accepts but still failed is unreadable; any
        // other is too large.
        const char* reason = !info.exists()        ? "文件不存在"
                             : info.isDir()        ? "同名的是一个文件夹"
                             : !info.isFile()      ? "它不是普通文件"
                             : canHoldConfig(path) ? "文件无法读取"
                                                   : "文件超过 64 MB";
        // Section, key and value stay empty because the problem concerns the whole file.
        read.problem = FileProblem{{}, {}, {}, Gbk::fromUtf8(reason)};
        return read;
    }
    return parseSite(std::move(bytes));
}

bool writeSiteFile(const QString& path, const Site& site) {
    // The old content handed in is ignored; the new bytes depend only on the site.
    return replaceFile(path, [&site](std::string) { return siteBytes(site); });
}

QString writeReportFile(const QString& path, const Site& site, ReportKind kind,
                        const QString& version) {
    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const QByteArray bytes = report(site, kind, date, version);
    QSaveFile file(path);
    // QSaveFile puts the file in place only on commit. A failed open, a short write or a failed
    // commit leaves the path as it was and returns the error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

}  // namespace site
