// A save is never half-written: a child saves the configuration file again and
// again, alternating two sets of values, and is killed outright (SIGKILL) at
// many moments, inside a save and between saves. After each kill the file is
// whole: the one set or the other, never cut short or mixed.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <random>
#include <string>

#include "SaveLoopValues.h"

extern char** environ;

namespace {

std::string readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll().toStdString();
}

// The save loop as a child; its output pipe says when each save begins (upper
// case) and ends (lower case).
class SaveLoop {
public:
    explicit SaveLoop(const QString& path) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::string program = SAVE_LOOP_PATH;
        std::string target = QFile::encodeName(path).toStdString();
        char* argv[] = {program.data(), target.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        out_ = out[0];
    }
    ~SaveLoop() {
        kill();
        if (out_ >= 0) close(out_);
    }
    bool started() const { return pid_ > 0; }
    // Waits until `count` more saves have ended; false when the child stopped.
    bool waitForSaves(int count) {
        while (count > 0) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0 || read(out_, &last_, 1) != 1) return false;
            if (last_ == 'a' || last_ == 'b') --count;
        }
        return true;
    }
    // Kills the child; true when it was inside a save then.
    bool kill() {
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        for (char c; read(out_, &c, 1) == 1;) last_ = c;
        return last_ == 'A' || last_ == 'B';
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    char last_ = 0;
};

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
        return writeConfig(scratch, saveLoopValues(fill)) ? readAll(scratch) : std::string();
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

    std::mt19937 random(15);
    int insideASave = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SaveLoop loop(path);
        ASSERT_TRUE(loop.started());
        ASSERT_TRUE(loop.waitForSaves(static_cast<int>(random() % 3)));
        // Not a wait for anything: it only spreads the kills over the whole
        // of a save (a few milliseconds) and the pauses between saves.
        const auto at = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 6000);
        while (std::chrono::steady_clock::now() < at) {
        }
        if (loop.kill()) ++insideASave;
        const std::string now = readAll(path);
        ASSERT_TRUE(now == wholeA || now == wholeB)
            << "kill " << kill << ": " << now.size() << " bytes, neither save";
        // A save cut short may leave its new file beside the old one.
        const QStringList leftovers =
            QDir(dir.path()).entryList({"killed.mbvek.*"}, QDir::Files | QDir::Hidden);
        for (const QString& name : leftovers) QFile::remove(dir.filePath(name));
    }
    RecordProperty("kills", kKills);
    RecordProperty("killsInsideASave", insideASave);
    std::printf("%d kills, %d of them inside a save: every file whole\n", kKills, insideASave);
    EXPECT_GT(insideASave, kKills / 10) << "too few kills landed inside a save to tell";
}

}  // namespace
