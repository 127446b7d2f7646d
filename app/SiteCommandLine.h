#pragma once
// A site without a window, for scripts and for a check at hand-over:
//
//   panel-config --site FILE --check N [--bus LABEL] [--baud R] [--from XX] [--to YY]
//                [--reply-window MS]
//     holds the plan's panels of the bus LABEL (every panel without --bus)
//     against the bus on port number N, prints the comparison as CSV on
//     standard output (UTF-8, CR LF, no byte-order mark):
//       名称,总线,地址,计划模式,结果,总线模式
//     and saves each checked panel's record into the site file.
//   panel-config --site FILE --report OUT.html|OUT.csv
//     writes the as-built report.
//
//   panel-config --site FILE --commission N --panel NAME [--baud R] [--reply-window MS]
//     commissions the planned panel NAME (CommissionCommandLine.cpp).
//
// Exit codes: 0 done (--check: every checked panel 正常 and nothing unplanned
// answered); 3 --check found a difference, --commission read back different;
// 4 --commission refused; 1 the port was lost; 2 the port
// cannot be opened; 65 the site file cannot be used or its plan cannot be
// built (the reason, with section and key, on standard error); 73 the report
// cannot be written (64, a bad option, comes from CommandLine).

#include <QString>

#include <optional>

#include "Reports.h"
#include "Site.h"

namespace SiteCommandLine {

inline constexpr int kAsPlanned = 0;
inline constexpr int kPortLost = 1;
inline constexpr int kPortNotOpened = 2;
inline constexpr int kDiffers = 3;
inline constexpr int kRefused = 4;
inline constexpr int kBadSiteFile = 65;       // EX_DATAERR
inline constexpr int kReportNotWritten = 73;  // EX_CANTCREAT

struct Options {
    QString sitePath;
    // --check
    int port = 0;
    int baudRate = 9600;
    int first = 0x01;
    int last = 0xFE;
    std::optional<int> replyWindowMs;  // none: the scan's own for the rate
    std::optional<QString> bus;
    // --commission
    QString panelName;
    // --report
    QString reportPath;
    site::ReportKind reportKind = site::ReportKind::Html;
};

// The site of the file when it can be used and its plan can be built; none,
// with the reason (section and key, or the plan's refusals) on standard error.
std::optional<site::Site> usableSite(const QString& path);

// Each creates its own QCoreApplication, so it is called before any other
// application exists, and returns the exit code.
int runCheck(int argc, char** argv, const Options& options);
int runReport(int argc, char** argv, const Options& options);
int runCommission(int argc, char** argv, const Options& options);

// The site of the file when its plan can be built; none, with the reason on
// standard error, otherwise.
std::optional<site::Site> usableSite(const QString& path);

}  // namespace SiteCommandLine
