// A save is never half-written: a child saves the configuration file again and
// again, alternating two sets of values, and is killed outright (SIGKILL) at
// many moments, inside a save and between saves. After each kill the file is
// whole: the one set or the other, never cut short or mixed.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "SaveLoop.h"
#include "SaveLoopValues.h"

namespace {

TEST(SaveKill, EveryFileIsWholeAfterAKillAtAnyMoment) {
    constexpr int kKills = 150;
    QTemporaryDir dir;
    const QString path = dir.filePath("killed.mbvek");
    // The two whole files: each set saved once over the foreign section.
    const auto saved = [&dir](char fill) {
        const QString scratch = dir.filePath(QStringLiteral("whole-%1.mbvek").arg(fill));
        QFile file(scratch);
        const std::string foreign = saveLoopForeignSection();
        if (!file.open(QIODevice::WriteOnly)) return std::string();
        file.write(foreign.data(), static_cast<qint64>(foreign.size()));
        file.close();
        return writeConfig(scratch, saveLoopValues(fill)) ? wholeFile(scratch) : std::string();
    };
    const std::string wholeA = saved('A');
    const std::string wholeB = saved('B');
    ASSERT_FALSE(wholeA.empty() || wholeB.empty());
    ASSERT_TRUE(wholeA != wholeB);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(wholeA.data(), static_cast<qint64>(wholeA.size()));
    }

    const KillRun run = killAtAnyMoment(SAVE_LOOP_PATH, path, kKills, wholeA, wholeB);
    ASSERT_EQ(run.failure, "");
    const int insideASave = run.insideASave;
    RecordProperty("kills", kKills);
    RecordProperty("killsInsideASave", insideASave);
    std::printf("%d kills, %d of them inside a save: every file whole\n", kKills, insideASave);
    EXPECT_GT(insideASave, kKills / 10) << "too few kills landed inside a save to tell";
}

}  // namespace
