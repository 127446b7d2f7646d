#pragma once
// panel-config --scan N [--baud R] [--from XX] [--to YY] [--reply-window MS]:
// the bus scan without a window. Opens port number N by the window's port rule
// at R bit/s (9600), scans XX..YY (01..FE) listening MS milliseconds for each
// answer (the scan's own window for the rate), prints the CSV on standard
// output. CommandLine reads the options.
// Exit codes: 0 scanned; 1 the scan broke off (the port failed); 2 the port
// cannot be opened (64, a bad option, comes from CommandLine).

#include <optional>

namespace ScanCommandLine {

inline constexpr int kScanned = 0;
inline constexpr int kBrokenOff = 1;
inline constexpr int kPortNotOpened = 2;

struct Options {
    int port = 0;
    int baudRate = 9600;
    int first = 0x01;
    int last = 0xFE;
    std::optional<int> replyWindowMs;  // none: scan::replyWindow(baudRate)
};

// Runs the scan and returns the exit code. Creates its own QCoreApplication,
// so it is called before any other application exists.
int run(int argc, char** argv, const Options& options);

}  // namespace ScanCommandLine
