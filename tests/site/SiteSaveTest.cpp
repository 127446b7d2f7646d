// A site save is never half-written: the file it replaces is never written
// into, and the new site takes its name in one rename, so a save killed at any
// moment leaves the old site or the new one, whole. Watched through inotify on
// a site of sixty panels whose foreign section makes the save long.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ReplaceWatch.h"
#include "SiteFile.h"
#include "SiteSaveValues.h"

namespace {

std::string wholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll().toStdString();
}

TEST(SiteFile, SaveReplacesTheSiteWithoutWritingIntoIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("watched.mbsite");
    ASSERT_TRUE(site::writeSiteFile(path, bigSite('A')));
    bool saved = false;
    const ReplaceSeen seen = watchReplacement(
        path, [&] { saved = site::writeSiteFile(path, bigSite('B')); });
    ASSERT_TRUE(seen.watched);
    ASSERT_TRUE(saved);
    EXPECT_EQ(seen.oldFileModified, 0);
    EXPECT_EQ(seen.underItsName, std::vector<std::string>{"renamed in"});
    EXPECT_EQ(wholeFile(path), site::siteBytes(bigSite('B')));
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"watched.mbsite"}));
}

TEST(SiteFile, AFileThatCannotBeReplacedStaysAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("read-only.mbsite");
    ASSERT_TRUE(site::writeSiteFile(path, bigSite('A')));
    const std::string before = wholeFile(path);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_FALSE(site::writeSiteFile(path, bigSite('B')));
    EXPECT_EQ(wholeFile(path), before);
    // A folder of that name, and a missing folder, are no files to save.
    EXPECT_FALSE(site::writeSiteFile(dir.path(), bigSite('B')));
    EXPECT_FALSE(site::writeSiteFile(dir.filePath("none/x.mbsite"), bigSite('B')));
    const site::SiteRead read = site::readSiteFile(path);
    ASSERT_FALSE(read.problem);
    EXPECT_TRUE(read.site == bigSite('A'));
}

}  // namespace
