#include "ScanCommandLine.h"

#include <QCoreApplication>

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define STDERR_FILENO 2
#else
#include <unistd.h>
#endif

#include "BurstMonitor.h"
#include "BusScanCommand.h"
#include "CommandLineOutput.h"
#include "CommandRunner.h"
#include "FrameSender.h"
#include "ReplyWindow.h"
#include "ScanCsv.h"
#include "SerialPortObject.h"

namespace ScanCommandLine {

namespace {

using CommandLineOutput::portNotOpened;
using CommandLineOutput::printErr;
using CommandLineOutput::printOut;

// The reply window for the rate, widened (never narrowed) to
// PANEL_SCAN_REPLY_WINDOW_MS milliseconds, up to a second, when that is set:
// an adapter with a long latency, or a virtual bus on a loaded machine,
// answers later than the rate's own window allows.
std::chrono::milliseconds scanReplyWindow(int baudRate) {
    constexpr int kLongestWindowMs = 1000;
    const std::chrono::milliseconds own = scan::replyWindow(baudRate);
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("PANEL_SCAN_REPLY_WINDOW_MS", &ok);
    if (!ok || wanted <= own.count() || wanted > kLongestWindowMs) return own;
    return std::chrono::milliseconds(wanted);
}

int scan(const Options& options) {
    SerialPortObject port;
    port.setSettings({options.port, options.baudRate});
    if (!port.start()) {
        printErr(portNotOpened(options.port, port));
        return kPortNotOpened;
    }
    FrameSender sender(port);
    CommandRunner runner(sender, nullptr);
    // The bursts alone: nothing shows the bytes here.
    BurstMonitor monitor;
    monitor.listenTo(port);
    scan::BusScanCommand busScan(monitor, port);
    const bool showProgress = isatty(STDERR_FILENO);
    if (showProgress) {
        QObject::connect(&busScan, &scan::BusScanCommand::addressDone,
                         [](const protocol::BusScan::AddressResult& r, int done, int total) {
                             printErr(QStringLiteral("\rscanning %1  %2/%3%4")
                                          .arg(QString::fromLatin1(
                                              protocol::BusScan::addressText(r.address).c_str()))
                                          .arg(done)
                                          .arg(total)
                                          .arg(done == total ? QStringLiteral("\n") : QString()));
                         });
    }
    int exitCode = kScanned;
    QObject::connect(&runner, &CommandRunner::finished, [&](command::Outcome outcome) {
        if (outcome != command::Outcome::Completed) {
            printErr(QStringLiteral("%1panel-config: the scan broke off: a frame did not go out "
                                    "on port %2\n")
                         .arg(showProgress ? QStringLiteral("\n") : QString())
                         .arg(options.port));
            exitCode = kBrokenOff;
        }
        QCoreApplication::exit();
    });
    runner.start(busScan.command({options.first, options.last}, scanReplyWindow(options.baudRate)));
    QCoreApplication::exec();
    if (exitCode == kScanned) {
        printOut(scan::csvUtf8(busScan.results(), scan::ByteOrderMark::Without));
    }
    return exitCode;
}

}  // namespace

int run(int argc, char** argv, const Options& options) {
    QCoreApplication application(argc, argv);
    return scan(options);
}

}  // namespace ScanCommandLine
