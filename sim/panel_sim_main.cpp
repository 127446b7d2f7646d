// panel-sim: a bus of virtual panels behind a ports/COM<n> link.

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringEncoder>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DataFolder.h"
#include "FrameLog.h"
#include "PanelBus.h"
#include "SimOptions.h"
#include "SitePanels.h"

namespace {

std::mutex outputMutex;

// Lines come from the bus thread and the main thread; each is flushed at once
// so that a terminal or a pipe sees it as it happens.
void say(const std::string& text) {
    std::lock_guard lock(outputMutex);
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string defaultPortsDir() { return QFile::encodeName(DataFolder::portsPath()).toStdString(); }

// Another running panel-sim that holds the device open (every bus keeps its
// pty's slave open), or 0.
pid_t panelSimHolding(const std::filesystem::path& device) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& process : fs::directory_iterator("/proc", ec)) {
        const std::string name = process.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        std::string comm;
        std::getline(std::ifstream(process.path() / "comm"), comm);
        if (pid == getpid() || comm != "panel-sim") continue;
        for (const auto& fd : fs::directory_iterator(process.path() / "fd", ec)) {
            if (fs::read_symlink(fd.path(), ec) == device) return pid;
        }
    }
    return 0;
}

// A panel-sim killed outright (SIGKILL) leaves its link behind, naming a pty
// that the next terminal opened on this machine may get: such a stale link is
// replaced. A link that a running panel-sim uses, or a file that is no link,
// is left alone. Returns why the link cannot be had, or nothing.
std::string claimLink(const std::string& link) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(link, ec);
    if (!fs::exists(status)) return {};
    if (!fs::is_symlink(status)) return link + " exists and is no link; it is left alone";
    const fs::path device = fs::read_symlink(link, ec);
    if (const pid_t holder = panelSimHolding(device)) {
        return link + " is in use by panel-sim (process " + std::to_string(holder) + ")";
    }
    say("panel-sim: replacing the stale link " + link + " -> " + device.string());
    return {};
}

void printStates(const sim::PanelBus& bus) {
    const int speed = bus.lineSpeed();
    std::string text = speed ? "line: " + std::to_string(speed) + " bit/s, as the tool set it\n"
                             : std::string("line: no rate set yet\n");
    for (const auto& p : bus.panels()) text += sim::formatPanelState(p);
    text.pop_back();
    say(text);
}

// "press XX K A": the panel at XX has key K pressed with action A.
void pressFromLine(const std::string& line, sim::PanelBus& bus) {
    unsigned address = 0;
    int key = 0;
    int action = 0;
    char rest = 0;
    if (std::sscanf(line.c_str(), "press %x %d %d %c", &address, &key, &action, &rest) != 3 ||
        address > 0xFE || key < 1 || key > 4 || action < 0 || action > 4) {
        say("press takes an address XX (00 to FE), a key 1 to 4 and an action 0 to 4");
        return;
    }
    if (bus.press(static_cast<std::uint8_t>(address), key, action) == 0) {
        say("panel-sim: no panel at " + sim::hexByte(static_cast<std::uint8_t>(address)) +
            " has data learnt for key " + std::to_string(key) + ", " + sim::actionName(action));
    }
}

// The next press of a walk round every learnt key of every panel.
void walkOn(sim::PanelBus& bus, std::size_t& next) {
    std::vector<std::pair<std::uint8_t, std::pair<int, int>>> keys;
    for (const auto& p : bus.panels()) {
        for (const auto& key : sim::learntKeys(p)) keys.push_back({p.address, key});
    }
    if (keys.empty()) return;
    const auto& [address, key] = keys[next++ % keys.size()];
    bus.press(address, key.first, key.second);
}

// Returns false when the user asked to quit.
bool handleInput(std::string& pending, sim::PanelBus& bus) {
    for (auto nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
        std::string line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        line.erase(0, line.find_first_not_of(" \t\r"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (line == "s") {
            printStates(bus);
        } else if (line.rfind("press", 0) == 0) {
            pressFromLine(line, bus);
        } else if (line == "q") {
            return false;
        } else if (!line.empty()) {
            say("type s + Enter for the panels' state, press XX K A + Enter to press a key, "
                "q + Enter to quit");
        }
    }
    return true;
}

// The panels of the site file on the bus, tweaked as the options say; the
// reason on standard error and none when the site cannot be built.
std::optional<std::vector<sim::PanelState>> sitePanels(const sim::SimOptions& options) {
    std::ifstream file(options.sitePath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) {
        std::fprintf(stderr, "panel-sim: cannot read the site file %s\n", options.sitePath.c_str());
        return std::nullopt;
    }
    const sim::SitePanelsRead read = sim::readSitePanels(bytes);
    if (!read.error.empty()) {
        std::fprintf(stderr, "panel-sim: %s: %s\n", options.sitePath.c_str(), read.error.c_str());
        return std::nullopt;
    }
    // The site file is GBK; the label comes as the terminal typed it.
    std::optional<std::string> bus;
    if (options.bus) {
        QStringEncoder toGbk("GBK");
        const QByteArray label = toGbk(QString::fromLocal8Bit(options.bus->c_str()));
        bus = label.toStdString();
    }
    std::vector<sim::PanelState> panels = sim::panelsOnBus(read.panels, bus);
    std::string error = panels.empty() ? "the site file plans no panel with an address on that bus"
                                       : sim::applyTweaks(options.tweaks, panels);
    if (!error.empty()) {
        std::fprintf(stderr, "panel-sim: %s: %s\n", options.sitePath.c_str(), error.c_str());
        return std::nullopt;
    }
    return panels;
}

std::string describePanel(const sim::PanelState& p) {
    std::string text = "  panel " + sim::hexByte(p.address) + ", key mode " +
                       sim::hexByte(p.keyMode) + ", listens at " + std::to_string(p.baudRate) +
                       " bit/s";
    if (p.silent) text += ", silent";
    if (p.replyDelay != sim::kReplyDelay)
        text += ", answers after " + std::to_string(p.replyDelay.count()) + " ms";
    if (p.replyAddress) text += ", answers naming " + sim::hexByte(*p.replyAddress);
    return text;
}

int runBus(const sim::SimOptions& options, int signalFd) {
    const std::string dir = options.portsDir.empty() ? defaultPortsDir() : options.portsDir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string link = dir + "/COM" + std::to_string(options.port);

    if (const std::string refused = claimLink(link); !refused.empty()) {
        std::fprintf(stderr, "panel-sim: %s\n", refused.c_str());
        return 1;
    }
    sim::PanelBus bus(options.panels);
    const auto started = sim::Clock::now();
    bus.setLogSink([started](const std::string& line) {
        const double ms =
            std::chrono::duration<double, std::milli>(sim::Clock::now() - started).count();
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%10.1f ms] ", ms);
        say(stamp + line);
    });
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> logFile(nullptr, &std::fclose);
    std::unique_ptr<sim::FrameLog> frameLog;
    if (!options.logPath.empty()) {
        logFile.reset(std::fopen(options.logPath.c_str(), "wb"));
        if (!logFile) {
            std::fprintf(stderr, "panel-sim: cannot write the log %s\n", options.logPath.c_str());
            return 1;
        }
        frameLog = std::make_unique<sim::FrameLog>(logFile.get());
        bus.setFrameSink([&frameLog](const sim::FrameRecord& frame) { frameLog->add(frame); });
    }
    if (!bus.start(link)) {
        std::fprintf(stderr, "panel-sim: cannot make the link %s\n", link.c_str());
        return 1;
    }
    say("panel-sim: " + std::to_string(options.panels.size()) + " virtual panel(s) on the bus");
    say("  link " + link + " -> " + bus.slavePath());
    for (const auto& p : options.panels) say(describePanel(p));
    say("port number to type into the tool: " + std::to_string(options.port));
    say("s + Enter (or SIGUSR1) prints every panel's state; q + Enter, Ctrl+C, SIGTERM or SIGHUP quits");

    std::string pending;
    bool watchInput = true;
    std::size_t walked = 0;
    auto nextWalk = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.walkMs);
    for (bool go = true; go;) {
        pollfd fds[2] = {{signalFd, POLLIN, 0}, {watchInput ? STDIN_FILENO : -1, POLLIN, 0}};
        int timeout = -1;
        if (options.walkMs > 0) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= nextWalk) {
                walkOn(bus, walked);
                nextWalk = now + std::chrono::milliseconds(options.walkMs);
            }
            timeout = static_cast<int>(
                std::chrono::ceil<std::chrono::milliseconds>(nextWalk - now).count());
        }
        if (poll(fds, 2, timeout) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            if (read(signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
                if (info.ssi_signo == SIGUSR1)
                    printStates(bus);
                else
                    go = false;
            }
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buf[256];
            const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
            // Without a terminal (stdin at its end) only the signals remain.
            if (n <= 0)
                watchInput = false;
            else
                pending.append(buf, static_cast<std::size_t>(n));
            if (!handleInput(pending, bus)) go = false;
        }
    }
    bus.stop();
    say("panel-sim: stopped, link " + link + " removed");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = sim::parseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "panel-sim: %s\nTry panel-sim --help.\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(sim::simHelpText().c_str(), stdout);
        return 0;
    }
    // Blocked before any thread starts, so only the signalfd ever sees them.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // A closed terminal ends the bus as cleanly as Ctrl+C: the link goes too.
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    const int signalFd = signalfd(-1, &set, SFD_CLOEXEC);
    if (signalFd < 0) {
        std::perror("panel-sim: signalfd");
        return 1;
    }
    QCoreApplication app(argc, argv);  // the data folder is found beside the program
    sim::SimOptions options = parsed.options;
    if (!options.sitePath.empty()) {
        auto panels = sitePanels(options);
        if (!panels) {
            close(signalFd);
            return 2;
        }
        options.panels = std::move(*panels);
    }
    const int rc = runBus(options, signalFd);
    close(signalFd);
    return rc;
}
