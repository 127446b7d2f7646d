#include "ScanCommandLine.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <optional>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define STDERR_FILENO 2
#else
#include <unistd.h>
#endif

#include "BurstMonitor.h"
#include "BusScanCommand.h"
#include "CommandRunner.h"
#include "FrameSender.h"
#include "ReplyWindow.h"
#include "ScanCsv.h"
#include "SerialPortObject.h"

namespace ScanCommandLine {

namespace {

const QString kScan = QStringLiteral("--scan");

void printErr(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

std::optional<int> decimal(const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || text.startsWith(QLatin1Char('+')) || value < low || value > high) return {};
    return value;
}

std::optional<int> address(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 16);
    if (!ok || text.size() != 2 || value < 0x01 || value > 0xFE) return {};
    return value;
}

// The reason the port object recorded, as the window's status line gives it.
QString reasonPortNotOpened(const SerialPortObject& port) {
    const PortOpenFailure& failure = port.lastOpenFailure();
    return QStringLiteral("%1: %2").arg(failure.device, failure.reasonText());
}

int scan(const Options& options) {
    SerialPortObject port;
    port.setSettings({options.port, options.baudRate});
    if (!port.start()) {
        printErr(QStringLiteral("panel-config: cannot open port %1: %2\n")
                     .arg(options.port)
                     .arg(reasonPortNotOpened(port)));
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
    runner.start(
        busScan.command({options.first, options.last}, scan::replyWindow(options.baudRate)));
    QCoreApplication::exec();
    if (exitCode == kScanned) {
        const QByteArray csv = scan::csvUtf8(busScan.results(), scan::ByteOrderMark::Without);
        std::fwrite(csv.constData(), 1, static_cast<std::size_t>(csv.size()), stdout);
        std::fflush(stdout);
    }
    return exitCode;
}

}  // namespace

bool wantsScan(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == kScan || arg.startsWith(kScan + QLatin1Char('='))) return true;
    }
    return false;
}

Parsed parse(const QStringList& args) {
    Parsed parsed;
    bool havePort = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString name = args[i];
        std::optional<QString> value;
        if (const qsizetype eq = name.indexOf(QLatin1Char('='));
            name.startsWith(QStringLiteral("--")) && eq > 0) {
            value = name.mid(eq + 1);
            name.truncate(eq);
        }
        const bool known = name == kScan || name == QStringLiteral("--baud") ||
                           name == QStringLiteral("--from") || name == QStringLiteral("--to");
        if (!known) {
            parsed.error = QStringLiteral("unknown option %1").arg(args[i]);
            return parsed;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                parsed.error = QStringLiteral("%1 needs a value").arg(name);
                return parsed;
            }
            value = args[++i];
        }
        std::optional<int> v;
        QString wanted;
        if (name == kScan) {
            v = decimal(*value, 1, 999);
            wanted = QStringLiteral("a port number from 1 to 999");
            if (v) {
                parsed.options.port = *v;
                havePort = true;
            }
        } else if (name == QStringLiteral("--baud")) {
            v = decimal(*value, 1, 4000000);
            wanted = QStringLiteral("a rate in bit/s");
            if (v) parsed.options.baudRate = *v;
        } else {
            v = address(*value);
            wanted = QStringLiteral("an address of two hex digits, 01 to FE");
            int& end =
                name == QStringLiteral("--from") ? parsed.options.first : parsed.options.last;
            if (v) end = *v;
        }
        if (!v) {
            parsed.error = QStringLiteral("%1 takes %2, not \"%3\"").arg(name, wanted, *value);
            return parsed;
        }
    }
    if (!havePort) {
        parsed.error = QStringLiteral("--scan needs a port number");
    } else if (parsed.options.first > parsed.options.last) {
        parsed.error = QStringLiteral("--from must not lie above --to");
    }
    return parsed;
}

QString usage() {
    return QStringLiteral(
        "Usage: panel-config --scan N [--baud R] [--from XX] [--to YY]\n"
        "\n"
        "Scans the panel bus without a window: opens port number N as the window\n"
        "does (the link ports/COM<N> in the data folder, else /dev/ttyUSB<N-1>) at\n"
        "R bit/s (default 9600), asks every address from XX to YY (two hex digits,\n"
        "default 01 to FE) for its panel, and prints the panels that answered as\n"
        "CSV (UTF-8, lines ending in CR LF) on standard output:\n"
        "  地址,按键模式,结果\n"
        "  01,自定义A码,正常\n"
        "Results: 正常 (found), 地址冲突 (two panels answered at once),\n"
        "地址不符 (a panel answered with another address).\n"
        "\n"
        "Exit codes: 0 scanned, 1 the scan broke off, 2 the port cannot be opened,\n"
        "64 a bad option.\n");
}

int run(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const Parsed parsed = parse(args);
    if (!parsed.error.isEmpty()) {
        printErr(QStringLiteral("panel-config: %1\n\n%2").arg(parsed.error, usage()));
        return kBadOption;
    }
    return scan(parsed.options);
}

}  // namespace ScanCommandLine
