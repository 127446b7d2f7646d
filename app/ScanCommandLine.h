#pragma once
// panel-config --scan N [--baud R] [--from XX] [--to YY]: the bus scan without
// a window. Opens port number N by the window's port rule at R bit/s (9600),
// scans XX..YY (01..FE), prints the CSV on standard output. CommandLine reads
// the options.
// Exit codes: 0 scanned; 1 the scan broke off (the port failed); 2 the port
// cannot be opened (64, a bad option, comes from CommandLine).

namespace ScanCommandLine {

inline constexpr int kScanned = 0;
inline constexpr int kBrokenOff = 1;
inline constexpr int kPortNotOpened = 2;

struct Options {
    int port = 0;
    int baudRate = 9600;
    int first = 0x01;
    int last = 0xFE;
};

// Runs the scan and returns the exit code. Creates its own QCoreApplication,
// so it is called before any other application exists.
int run(int argc, char** argv, const Options& options);

}  // namespace ScanCommandLine
