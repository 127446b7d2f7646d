#pragma once
// panel-config --monitor N [--baud R] [--for SECONDS] [--site FILE]: the bus
// log without a window. Opens port number N by the window's port rule at R
// bit/s (9600), sends nothing, and prints every frame it receives as it comes,
// one line each, tab-separated, UTF-8, ending in LF: the time of day, the gap
// in ms since the frame before (empty for the first), 收, the bytes in hex and
// the meaning; with a site, a frame that carries a planned row's data means
// that panel and row (site::receivedMeaning). Says on standard error once it
// listens. Ends at SIGINT (Ctrl+C) or SIGTERM, or after SECONDS. CommandLine
// reads the options.
// Exit codes: 0 ended; 1 the port was lost; 2 the port cannot be opened; 65
// the site file cannot be used or its plan cannot be built (64, a bad option,
// comes from CommandLine).

#include <QString>

#include <optional>

namespace MonitorCommandLine {

inline constexpr int kEnded = 0;
inline constexpr int kPortLost = 1;
inline constexpr int kPortNotOpened = 2;
inline constexpr int kBadSiteFile = 65;  // EX_DATAERR, as the site's modes

// --for at most 24 days: what a timer counts in milliseconds.
inline constexpr double kLongestSeconds = 24 * 24 * 3600;

struct Options {
    int port = 0;
    int baudRate = 9600;
    std::optional<double> seconds;  // none: until interrupted
    std::optional<QString> sitePath;
};

// Listens and returns the exit code. Creates its own QCoreApplication, so it
// is called before any other application exists.
int run(int argc, char** argv, const Options& options);

}  // namespace MonitorCommandLine
