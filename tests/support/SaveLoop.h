#pragma once
// A child process that saves a file again and again and is killed outright
// (SIGKILL) at any moment: the kill tests of the tool's files. The child
// writes one byte to standard output before each save (upper case) and one
// after it (lower case); the test waits for saves and kills it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <chrono>
#include <random>
#include <string>

extern char** environ;

// The save loop as a child; its output pipe says when each save begins (upper
// case) and ends (lower case).
class SaveLoop {
public:
    SaveLoop(const char* program, const QString& path) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::string programPath = program;
        std::string target = QFile::encodeName(path).toStdString();
        char* argv[] = {programPath.data(), target.data(), nullptr};
        if (posix_spawn(&pid_, programPath.c_str(), &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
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

inline std::string wholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll().toStdString();
}

struct KillRun {
    int kills = 0;        // done
    int insideASave = 0;  // of them, while a save was under way
    std::string failure;  // empty when the file was one of the two after every kill
};

// Kills a save loop of `program` on `path` the given number of times, each
// after 0 to 2 saves and a few milliseconds more; after each kill the file must
// be `a` or `b`, whole. The new file a save cut short leaves beside the old one
// is removed before the next round.
inline KillRun killAtAnyMoment(const char* program, const QString& path, int kills,
                               const std::string& a, const std::string& b) {
    KillRun run;
    std::mt19937 random(15);
    const QFileInfo target(path);
    for (; run.kills < kills; ++run.kills) {
        SaveLoop loop(program, path);
        if (!loop.started() || !loop.waitForSaves(static_cast<int>(random() % 3))) {
            run.failure = "the save loop did not run";
            return run;
        }
        // Not a wait for anything: it only spreads the kills over the whole
        // of a save (a few milliseconds) and the pauses between saves.
        const auto at =
            std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 6000);
        while (std::chrono::steady_clock::now() < at) {
        }
        if (loop.kill()) ++run.insideASave;
        const std::string now = wholeFile(path);
        if (now != a && now != b) {
            run.failure = "kill " + std::to_string(run.kills) + ": " + std::to_string(now.size()) +
                          " bytes, neither save";
            return run;
        }
        const QDir folder = target.dir();
        for (const QString& name :
             folder.entryList({target.fileName() + ".*"}, QDir::Files | QDir::Hidden))
            QFile::remove(folder.filePath(name));
    }
    return run;
}
