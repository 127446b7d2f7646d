#include "MonitorCommandLine.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <csignal>

#include "BusLog.h"
#include "CarriedRows.h"
#include "CommandLineOutput.h"
#include "EntryText.h"
#include "SerialPortObject.h"
#include "SiteCommandLine.h"

namespace MonitorCommandLine {

namespace {

// Set by the signal handler; the event loop looks at it every tenth of a second.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void noteInterrupt(int) { interrupted = 1; }

constexpr std::chrono::milliseconds kInterruptCheck{100};

using CommandLineOutput::printErr;

void print(const buslog::Entries& entries) {
    QByteArray lines;
    for (const buslog::Entry& entry : entries) {
        if (entry.direction == buslog::Direction::Received) lines += buslog::monitorLine(entry);
    }
    if (!lines.isEmpty()) CommandLineOutput::printOut(lines);
}

int monitor(const Options& options) {
    SerialPortObject port;
    buslog::BusLog log;
    if (options.sitePath) {
        const std::optional<site::Site> plan = SiteCommandLine::usableSite(*options.sitePath);
        if (!plan) return kBadSiteFile;
        log.setReceivedMeaning(site::receivedMeaning(*plan));
    }
    // Listening before the opening, so that the log knows the line's rate.
    log.listenTo(port);
    QObject::connect(&log, &buslog::BusLog::entriesAdded, &print);
    int exitCode = kEnded;
    // The log has handed on what came before the loss by now.
    QObject::connect(&port, &SerialPortObject::portLost, [&] {
        printErr(QStringLiteral("panel-config: port %1 was lost\n").arg(options.port));
        exitCode = kPortLost;
        QCoreApplication::exit();
    });
    port.setSettings({options.port, options.baudRate});
    if (!port.start()) {
        printErr(CommandLineOutput::portNotOpened(options.port, port));
        return kPortNotOpened;
    }
    // On standard error, so that standard output holds the frames alone.
    printErr(QStringLiteral("panel-config: monitoring port %1 (%2) at %3 bit/s %4\n")
                 .arg(options.port)
                 .arg(port.devicePath())
                 .arg(options.baudRate)
                 .arg(options.seconds ? QStringLiteral("for %1 s").arg(*options.seconds)
                                      : QStringLiteral("until Ctrl+C")));
    std::signal(SIGINT, noteInterrupt);
    std::signal(SIGTERM, noteInterrupt);
    QTimer interruptCheck;
    QObject::connect(&interruptCheck, &QTimer::timeout, [] {
        if (interrupted) QCoreApplication::exit();
    });
    interruptCheck.start(kInterruptCheck);
    if (options.seconds) {
        QTimer::singleShot(
            std::chrono::milliseconds(static_cast<long long>(*options.seconds * 1000)),
            [] { QCoreApplication::exit(); });
    }
    QCoreApplication::exec();
    // The frame still open goes out with the closing.
    port.stop();
    return exitCode;
}

}  // namespace

int run(int argc, char** argv, const Options& options) {
    QCoreApplication application(argc, argv);
    return monitor(options);
}

}  // namespace MonitorCommandLine
