#pragma once
// panel-config --scan N [--baud R] [--from XX] [--to YY]: the bus scan without
// a window. Opens port number N by the window's port rule at R bit/s (9600),
// scans XX..YY (01..FE), prints the CSV on standard output.
// Exit codes: 0 scanned; 1 the scan broke off (the port failed); 2 the port
// cannot be opened; 64 a bad option (usage on standard error).

#include <QStringList>

#include <optional>

namespace ScanCommandLine {

inline constexpr int kScanned = 0;
inline constexpr int kBrokenOff = 1;
inline constexpr int kPortNotOpened = 2;
inline constexpr int kBadOption = 64;  // EX_USAGE

// Whether the arguments (program name first) ask for a scan.
bool wantsScan(int argc, char** argv);

// Runs the scan the arguments ask for and returns the exit code. Creates its
// own QCoreApplication, so it is called before any other application exists.
int run(int argc, char** argv);

struct Options {
    int port = 0;
    int baudRate = 9600;
    int first = 0x01;
    int last = 0xFE;
};

// The options after the program name; the reason in error when they are bad.
struct Parsed {
    Options options;
    QString error;
};
Parsed parse(const QStringList& args);

QString usage();

}  // namespace ScanCommandLine
