/*
 * Starts the built panel-sim program as a child process and drives it as a user and the
 * configuration tool would: through its console input, through signals, and through a serial line
 * opened on the COMn link it makes in a temporary ports directory. SimProcess owns the child. It
 * merges the child's stdout and stderr into one pipe and keeps everything read in one string,
 * which tests search with waitFor, each wait bounded by kWait. The tests cover answering tool
 * frames, pressing learnt keys, the CSV bus log, removing the link on quit or signal, links left
 * by other processes, and command-line errors with their exit codes.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "PtyPair.h"
#include "TempDir.h"
#include "ToolLine.h"

// Handed to posix_spawn, so the child runs with this process's environment.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using simtest::hex;
using simtest::hexOf;

// Upper bound for each single wait on output, bytes from the tool line, or exit; a hung child
// fails the test instead of blocking it.
constexpr auto kWait = 10s;

// panel-sim as a child process, its stdout and stderr in one pipe, its stdin ours.
class SimProcess {
public:
    // On any failure pid_ stays -1 and started() reports false; the tests check that before
    // waiting on output.
    explicit SimProcess(const std::vector<std::string>& args) {
        int out[2];
        int in[2];
        // O_CLOEXEC keeps these pipe ends from leaking into the child; the dup2 copies made below
        // have no such flag, so the child keeps only its standard descriptors.
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // stdout and stderr share one pipe, so messages from both keep the order the child wrote
        // them in within output().
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        // argv[0] and the path spawned are both PANEL_SIM_PATH, followed by the test's arguments.
        std::vector<std::string> all{PANEL_SIM_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        // A failed spawn still leaves the pipes set up, so later reads simply time out or end.
        if (posix_spawn(&pid_, PANEL_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its copy of the child's write end; otherwise read never sees end of
        // file and waitForExit would always run to the deadline.
        close(out[1]);
        close(in[0]);
        out_ = out[0];
        in_ = in[1];
    }
    // SIGKILL then waitpid reaps the child on every path out of a test, including failed ASSERTs,
    // so no process outlives its test.
    ~SimProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        if (in_ >= 0) close(in_);
    }

    bool started() const { return pid_ > 0; }
    const std::string& output() const { return output_; }
    // The write's result is ignored; the short command lines typed here are written in one call.
    void type(const std::string& text) {
        [[maybe_unused]] auto n = write(in_, text.data(), text.size());
    }
    void signal(int sig) { kill(pid_, sig); }
    // Ends the program at once, as SIGKILL does: nothing of it gets to clean up.
    void killOutright() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // Reads the output until `text` has appeared `count` times; false on timeout or end.
    bool waitFor(const std::string& text, int count = 1) {
        // The deadline is fixed once per call, so the whole wait, across many reads, is bounded by
        // kWait.
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (occurrences(text) < count) {
            if (!readMore(deadline)) return false;
        }
        return true;
    }
    // Waits until the program has closed its output and ended; its exit code, or -1.
    int waitForExit() {
        // Reads until the child closes its output or the deadline passes, keeping everything it
        // printed before exiting in output().
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (readMore(deadline)) {
        }
        // Without end of file the child may still be running, so waitpid is not called; blocking
        // on it could hang the test.
        if (!ended_) return -1;
        int status = 0;
        if (waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        // A child ended by a signal counts as -1, so a test expecting 0 fails if the program did
        // not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // Counts over the whole output since start, stepping one byte past each hit, so waitFor(text,
    // 2) means a second appearance, however far apart.
    int occurrences(const std::string& text) const {
        int n = 0;
        for (auto at = output_.find(text); at != std::string::npos; at = output_.find(text, at + 1))
            ++n;
        return n;
    }
    // False at the end of the output (the program has closed it) or at the deadline.
    bool readMore(std::chrono::steady_clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{out_, POLLIN, 0};
        // The timeout is the time left to the deadline in milliseconds; a deadline already passed,
        // a poll timeout or a poll error all end the wait.
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[4096];
        const ssize_t n = read(out_, buf, sizeof buf);
        // A read of 0 is end of file: the child has closed its output, usually by exiting; ended_
        // lets waitForExit tell this from a timeout.
        ended_ = n <= 0;
        if (n <= 0) return false;
        output_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
    std::string output_;
    bool ended_ = false;
};

// The tool enters configuration state, then reads panel information. The 4-byte answer starts with
// the --address value 23 and ends with the --mode value 04.
TEST(PanelSimProgram, AnswersTheReadCommandThroughItsPortNumber) {
    simtest::TempDir dir;
    SimProcess sim({"--port", "7", "--address", "23", "--mode", "04", "--ports-dir", dir.path()});
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.waitFor("port number to type into the tool: 7\n")) << sim.output();
    const std::string link = dir.path() + "/COM7";

    {
        // Scoped so the tool line is closed before the checks on the program's own output that
        // follow.
        simtest::ToolLine tool(link, 9600);
        ASSERT_TRUE(tool.isOpen());
        tool.send(hex("FD66666666AAAAAACF"));
        tool.send(hex("FD66666666DDDDDDCF"));
        EXPECT_EQ(hexOf(tool.read(4, kWait)), "23 77 88 04");
    }
    // The "] " prefixes match the end of the timestamp column the program prints before each
    // received or sent line.
    ASSERT_TRUE(sim.waitFor("panel 23: answers 23 77 88 04\n")) << sim.output();
    for (const char* line :
         {"] received FD 66 66 66 66 AA AA AA CF: enter configuration state, every panel\n",
          "]   panel 23: enters configuration state\n",
          "] received FD 66 66 66 66 DD DD DD CF: read panel information\n",
          "] sent 23 77 88 04\n"}) {
        EXPECT_NE(sim.output().find(line), std::string::npos) << line;
    }

    // Typing "s" and SIGUSR1 both print this state line; the second waitFor needs it twice in
    // total.
    const std::string state = "panel 23: key mode 04 (Modbus mode), baud rate 9600";
    sim.type("s\n");
    ASSERT_TRUE(sim.waitFor(state)) << sim.output();
    EXPECT_NE(
        sim.output().find(
            "configuration state: yes, table write: closed, learning table: 0 of 48 rows used"),
        std::string::npos);
    sim.signal(SIGUSR1);
    ASSERT_TRUE(sim.waitFor(state, 2)) << sim.output();

    // SIGTERM must end the program with exit code 0 and remove the COM7 link; symlink_status
    // checks the link itself, not where it points.
    sim.signal(SIGTERM);
    EXPECT_EQ(sim.waitForExit(), 0) << sim.output();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)))
        << "link left behind";
}

// A fresh panel learns a row from the tool, then "press" on the input and
// --walk make it send the row's data.
TEST(PanelSimProgram, PressesALearntKeyOnRequestAndOnItsWalk) {
    simtest::TempDir dir;
    // With no --port the link is COM9, as the waited text shows; --fresh 1 gives a single panel at
    // address 00 with nothing learnt.
    SimProcess sim({"--fresh", "1", "--walk", "300", "--ports-dir", dir.path()});
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.waitFor("port number to type into the tool: 9\n")) << sim.output();
    EXPECT_NE(sim.output().find("  panel 00, key mode 00"), std::string::npos) << sim.output();
    simtest::ToolLine tool(dir.path() + "/COM9", 9600);
    ASSERT_TRUE(tool.isOpen());
    // press takes panel address, key and action (2 is single click, as in the parse table); before
    // any learning it reports that there is nothing to send.
    sim.type("press 00 1 2\n");
    ASSERT_TRUE(sim.waitFor("no panel at 00 has data learnt for key 1, single click"))
        << sim.output();
    // Enter configuration state, begin the table write, send one entry carrying A1 B2 C3, end the
    // write, then leave configuration state.
    tool.send(hex("FD66666666AAAAAACF"));
    tool.send(hex("FD66666666AAABA1CF"), std::chrono::milliseconds(200));
    tool.send(simtest::learnEntry(1, 1, 2, hex("A1 B2 C3")), std::chrono::milliseconds(200));
    tool.send(hex("FD66666666AAABB1CF"), std::chrono::milliseconds(200));
    tool.send(hex("FD66666666AAAABBCF"));
    sim.type("press 00 1 2\n");
    EXPECT_EQ(hexOf(tool.read(3, kWait)), "A1 B2 C3");
    // The walk presses it again, and again.
    EXPECT_EQ(hexOf(tool.read(6, kWait)), "A1 B2 C3 A1 B2 C3");
    EXPECT_TRUE(sim.waitFor("panel 00: key 1, single click pressed, item 1/1: A1 B2 C3", 3))
        << sim.output();
}

// --log: every frame the panels received (收) and sent (发), in the columns of
// the tool's bus log.
TEST(PanelSimProgram, LogsEveryFrameInTheToolsColumns) {
    // The log is written inside the temp directory, so the test leaves nothing behind.
    simtest::TempDir dir;
    const std::string log = dir.path() + "/bus.csv";
    SimProcess sim({"--port", "7", "--address", "23", "--mode", "04", "--ports-dir", dir.path(),
                    "--log", log});
    ASSERT_TRUE(sim.waitFor("port number to type into the tool: 7\n")) << sim.output();
    {
        simtest::ToolLine tool(dir.path() + "/COM7", 9600);
        ASSERT_TRUE(tool.isOpen());
        tool.send(hex("FD66666666AAAAAACF"));
        tool.send(hex("FD66666666DDDDDDCF"));
        EXPECT_EQ(hexOf(tool.read(4, kWait)), "23 77 88 04");
    }
    ASSERT_TRUE(sim.waitFor("] sent 23 77 88 04\n")) << sim.output();
    sim.signal(SIGTERM);
    EXPECT_EQ(sim.waitForExit(), 0) << sim.output();

    std::ifstream in(log, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file starts with the UTF-8 byte order mark, then Chinese column headers for time,
    // interval ms, direction, bytes and meaning, ending in CRLF.
    const std::string header = "\xEF\xBB\xBF时间,间隔 ms,方向,字节,含义\r\n";
    ASSERT_EQ(text.substr(0, header.size()), header) << text;
    // Each row starts with a time of day to milliseconds. The first row's interval column is
    // empty; later rows carry a decimal interval. A meaning holding a comma is quoted, as in CSV.
    const std::string time = R"(\d\d:\d\d:\d\d\.\d\d\d,)";
    // The last piece uses the x delimiter because its text contains )" which would end a plain raw
    // string.
    const std::regex lines(
        time + R"(,收,FD 66 66 66 66 AA AA AA CF,"enter configuration state, every panel"\r\n)" +
        time + R"(\d+\.\d,收,FD 66 66 66 66 DD DD DD CF,read panel information\r\n)" + time +
        R"x(\d+\.\d,发,23 77 88 04,"answer: panel 23, key mode 04 \(Modbus mode\)"\r\n)x");
    EXPECT_TRUE(std::regex_match(text.substr(header.size()), lines)) << text;
}

// Typing q quits with code 0 and removes the link the program made.
TEST(PanelSimProgram, QuitsOnRequestAndRemovesItsLink) {
    simtest::TempDir dir;
    SimProcess sim({"--port", "12", "--ports-dir", dir.path()});
    ASSERT_TRUE(sim.waitFor("port number to type into the tool: 12\n")) << sim.output();
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "/COM12"));
    sim.type("q\n");
    EXPECT_EQ(sim.waitForExit(), 0) << sim.output();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.path() + "/COM12")));
}

class PanelSimEndsOn : public ::testing::TestWithParam<int> {};

// Each signal in the list must end the program with code 0 and remove its link.
TEST_P(PanelSimEndsOn, SignalRemovesItsLink) {
    simtest::TempDir dir;
    SimProcess sim({"--port", "11", "--ports-dir", dir.path()});
    ASSERT_TRUE(sim.waitFor("port number to type into the tool: 11\n")) << sim.output();
    sim.signal(GetParam());
    EXPECT_EQ(sim.waitForExit(), 0) << sim.output();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.path() + "/COM11")));
}

// sigabbrev_np gives the short name, e.g. TERM, so each instance is named after its signal.
INSTANTIATE_TEST_SUITE_P(Signals, PanelSimEndsOn, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// The link a panel-sim killed outright leaves behind names a pty that the
// next program to open one may get; the next panel-sim on that port takes the
// link over, and the tool then reaches the new bus.
TEST(PanelSimLinks, StaleLinkIsReplaced) {
    // killOutright leaves the COM5 link in place, pointing at a pty nobody holds now.
    simtest::TempDir dir;
    const std::string link = dir.path() + "/COM5";
    {
        SimProcess killed({"--port", "5", "--ports-dir", dir.path()});
        ASSERT_TRUE(killed.waitFor("port number to type into the tool: 5\n")) << killed.output();
        killed.killOutright();
    }
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    // Kept so the replacement message can be checked against the exact old target.
    const std::string stale = std::filesystem::read_symlink(link).string();

    SimProcess sim({"--port", "5", "--address", "31", "--mode", "04", "--ports-dir", dir.path()});
    ASSERT_TRUE(sim.waitFor("port number to type into the tool: 5\n")) << sim.output();
    EXPECT_NE(sim.output().find("replacing the stale link " + link + " -> " + stale),
              std::string::npos)
        << sim.output();
    simtest::ToolLine tool(link, 9600);
    ASSERT_TRUE(tool.isOpen());
    tool.send(hex("FD66666666AAAAAACF"));
    tool.send(hex("FD66666666DDDDDDCF"));
    EXPECT_EQ(hexOf(tool.read(4, kWait)), "31 77 88 04");
}

// A link to a pty another process holds open is not taken as this program's own; the new program
// points it at a pty of its own.
TEST(PanelSimLinks, LinkToAPtyOfAnotherProgramIsReplaced) {
    simtest::TempDir dir;
    PtyPair other;
    ASSERT_TRUE(other.isOpen());
    const std::string link = dir.path() + "/COM6";
    std::filesystem::create_symlink(other.slavePath(), link);

    SimProcess sim({"--port", "6", "--ports-dir", dir.path()});
    ASSERT_TRUE(sim.waitFor("port number to type into the tool: 6\n")) << sim.output();
    EXPECT_NE(std::filesystem::read_symlink(link).string(), other.slavePath());
}

// A second program on the same port must exit with code 1, name the first program's process, and
// leave its link untouched.
TEST(PanelSimLinks, LinkOfARunningSimIsLeftAlone) {
    simtest::TempDir dir;
    const std::string link = dir.path() + "/COM4";
    SimProcess first({"--port", "4", "--ports-dir", dir.path()});
    ASSERT_TRUE(first.waitFor("port number to type into the tool: 4\n")) << first.output();
    const auto device = std::filesystem::read_symlink(link);

    SimProcess second({"--port", "4", "--ports-dir", dir.path()});
    EXPECT_EQ(second.waitForExit(), 1) << second.output();
    EXPECT_NE(second.output().find("panel-sim: " + link + " is in use by panel-sim (process "),
              std::string::npos)
        << second.output();
    EXPECT_EQ(std::filesystem::read_symlink(link), device);
}

// One command line with the exit code expected and a piece of text the output must contain.
struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    int code;
    const char* says;
    friend void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }
};

class PanelSimExits : public ::testing::TestWithParam<ExitCase> {};

TEST_P(PanelSimExits, WithoutOpeningABus) {
    SimProcess sim(GetParam().args);
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(sim.waitForExit(), GetParam().code);
    EXPECT_NE(sim.output().find(GetParam().says), std::string::npos) << sim.output();
}

// The cases show 0 for help, 2 for a malformed option, and 1 when the log or link cannot be
// created. NoFolderForLink also shows the default port is 9.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, PanelSimExits,
    ::testing::Values(ExitCase{"Help", {"--help"}, 0, "  --ports-dir DIR "},
                      ExitCase{
                          "BadOption", {"--port", "x"}, 2, "panel-sim: --port takes a port number"},
                      ExitCase{"LogCannotBeWritten",
                               {"--ports-dir", "/tmp", "--log", "/proc/no-such-dir/bus.csv"},
                               1,
                               "panel-sim: cannot write the log /proc/no-such-dir/bus.csv"},
                      ExitCase{"NoFolderForLink",
                               {"--ports-dir", "/proc/no-such-dir"},
                               1,
                               "panel-sim: cannot make the link /proc/no-such-dir/COM9"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
