// A site save is never half-written: a child saves a site of sixty panels
// again and again, alternating two sites, and is killed outright (SIGKILL) at
// many moments, inside a save and between saves. After each kill the file is
// one of the two sites, whole.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>

#include "SaveLoop.h"
#include "SiteFile.h"
#include "SiteSaveLoopValues.h"

namespace {

TEST(SiteSaveKill, EverySiteFileIsWholeAfterAKillAtAnyMoment) {
    constexpr int kKills = 100;
    QTemporaryDir dir;
    const std::string wholeA = site::siteBytes(siteSaveLoopValues('A'));
    const std::string wholeB = site::siteBytes(siteSaveLoopValues('B'));
    ASSERT_NE(wholeA, wholeB);
    const QString path = dir.filePath("killed.mbsite");
    ASSERT_TRUE(site::writeSiteFile(path, siteSaveLoopValues('A')));
    ASSERT_EQ(wholeFile(path), wholeA);

    const KillRun run = killAtAnyMoment(SITE_SAVE_LOOP_PATH, path, kKills, wholeA, wholeB);
    ASSERT_EQ(run.failure, "");
    RecordProperty("killsInsideASave", run.insideASave);
    std::printf("%d kills, %d of them inside a save: every site file whole\n", run.kills,
                run.insideASave);
    EXPECT_GT(run.insideASave, kKills / 10) << "too few kills landed inside a save to tell";
}

TEST(SiteFile, AFileThatCannotBeReplacedStaysAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("read-only.mbsite");
    ASSERT_TRUE(site::writeSiteFile(path, siteSaveLoopValues('A')));
    const std::string before = wholeFile(path);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_FALSE(site::writeSiteFile(path, siteSaveLoopValues('B')));
    EXPECT_EQ(wholeFile(path), before);
    // A folder of that name, and a missing folder, are no files to save.
    EXPECT_FALSE(site::writeSiteFile(dir.path(), siteSaveLoopValues('B')));
    EXPECT_FALSE(site::writeSiteFile(dir.filePath("none/x.mbsite"), siteSaveLoopValues('B')));
    const site::SiteRead read = site::readSiteFile(path);
    ASSERT_FALSE(read.problem);
    EXPECT_TRUE(read.site == siteSaveLoopValues('A'));
}

}  // namespace
