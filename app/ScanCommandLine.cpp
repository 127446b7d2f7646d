/*
 * Runs the bus scan with no window. It opens the port through HeadlessBus, runs a BusScanCommand
 * on that bus's monitor and port to its end, and prints the results as CSV with no byte-order mark
 * on standard output. Progress goes to standard error only when standard error is a terminal.
 */
#include "ScanCommandLine.h"

#include <QCoreApplication>

#include "BusScanCommand.h"
#include "CommandLineOutput.h"
#include "HeadlessBus.h"
#include "ReplyWindow.h"
#include "ScanCsv.h"

namespace ScanCommandLine {

namespace {

using CommandLineOutput::errIsTerminal;
using CommandLineOutput::printErr;
using CommandLineOutput::printOut;

int scan(const Options& options) {
    HeadlessBus bus(options.port, options.baudRate);
    if (!bus.open()) return kPortNotOpened;
    scan::BusScanCommand busScan(bus.monitor(), bus.port());
    const bool showProgress = errIsTerminal();
    if (showProgress) {
        QObject::connect(&busScan, &scan::BusScanCommand::addressDone,
                         [](const protocol::BusScan::AddressResult& r, int done, int total) {
                             // The carriage return rewrites one progress line in place; only the
                             // last address adds the newline.
                             printErr(QStringLiteral("\rscanning %1  %2/%3%4")
                                          .arg(QString::fromLatin1(
                                              protocol::BusScan::addressText(r.address).c_str()))
                                          .arg(done)
                                          .arg(total)
                                          .arg(done == total ? QStringLiteral("\n") : QString()));
                         });
    }
    const std::chrono::milliseconds window =
        commandLineReplyWindow(options.replyWindowMs, options.baudRate);
    const command::Outcome outcome =
        bus.run(busScan.command({options.first, options.last}, window));
    if (outcome != command::Outcome::Completed) {
        // After shown progress, the leading newline ends the unfinished progress line before the
        // message.
        printErr(QStringLiteral("%1panel-config: the scan broke off: a frame did not go out "
                                "on port %2\n")
                     .arg(showProgress ? QStringLiteral("\n") : QString())
                     .arg(options.port));
        return kBrokenOff;
    }
    // Silent addresses are left to csvUtf8 to handle, since all of results() is passed.
    printOut(scan::csvUtf8(busScan.results(), scan::ByteOrderMark::Without));
    return kScanned;
}

}  // namespace

int run(int argc, char** argv, const Options& options) {
    QCoreApplication application(argc, argv);
    return scan(options);
}

}  // namespace ScanCommandLine
