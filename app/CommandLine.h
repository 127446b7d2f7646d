#pragma once
// The program's command line, read with QCommandLineParser before any
// application object exists: which mode the arguments ask for and its values.
// Only the window needs a display; every other mode answers without one.
//
//   panel-config [Qt's window options]      the window
//   panel-config --help | -h                 every option, exit 0
//   panel-config --version                   the version, exit 0
//   panel-config --scan N [--baud R] [--from XX] [--to YY] [--reply-window MS]
//   panel-config --site FILE --check N [--bus LABEL] [--baud R] [--from XX] [--to YY]
//                [--reply-window MS]
//   panel-config --site FILE --report OUT.html|OUT.csv
//   panel-config --site FILE --commission N --panel NAME [--baud R] [--reply-window MS]
//   panel-config --monitor N [--baud R] [--for SECONDS] [--site FILE]
//
// Qt's own options for the window (-platform, -style, -display, ...) are known
// here and left in place for QApplication. Anything else the parser does not
// know, a stray argument, or a value a mode refuses is a bad command line:
// the reason and the usage on standard error, exit 64, nothing opened.
//
// A further mode adds a row for the option that selects it and rows for the
// options that go with it (CommandLine.cpp), its Mode, its values in Request
// and the reader of those values; main runs it. Exit codes scripts rely on:
// 0 done, 64 a bad command line, each mode's own beside them (the scan's are
// in ScanCommandLine.h, the site's in SiteCommandLine.h, the monitor's in
// MonitorCommandLine.h).

#include <QString>
#include <QStringList>

#include "MonitorCommandLine.h"
#include "ScanCommandLine.h"
#include "SiteCommandLine.h"

namespace CommandLine {

inline constexpr int kDone = 0;
inline constexpr int kBadCommandLine = 64;  // EX_USAGE

enum class Mode { Window, Help, Version, Scan, SiteCheck, SiteReport, SiteCommission, Monitor };

struct Request {
    Mode mode = Mode::Window;
    ScanCommandLine::Options scan;        // for Mode::Scan
    SiteCommandLine::Options site;        // for Mode::SiteCheck, SiteReport and SiteCommission
    MonitorCommandLine::Options monitor;  // for Mode::Monitor
    QString error;                        // not empty: a bad command line, nothing runs
};

// The arguments as the program got them, its name first.
QStringList arguments(int argc, char** argv);

Request read(const QStringList& arguments);

// The forms of the command line, what each mode does, the exit codes and
// every option but Qt's window options.
QString usage();

}  // namespace CommandLine
