/*
 * Runs the site check and the report without a window. usableSite reads a site file and refuses
 * it, giving the reasons on standard error, when it cannot be read or its plan has refusals. check
 * then picks the bus, opens the port, runs a SiteCheckCommand over the address range, prints the
 * comparison as UTF-8 CSV, records the check into the site and writes the file back. report writes
 * a report file from the plan. Each entry point creates its own QCoreApplication before it does
 * any work.
 */
#include "SiteCommandLine.h"

#include <QCoreApplication>

#include "AtomicFile.h"
#include "BusCheck.h"
#include "CommandLine.h"
#include "CommandLineOutput.h"
#include "GbkCodec.h"
#include "HeadlessBus.h"
#include "PlanRules.h"
#include "ProgramVersion.h"
#include "ReplyWindow.h"
#include "SiteCheckCommand.h"
#include "SiteFile.h"

namespace SiteCommandLine {

namespace {

using CommandLineOutput::errIsTerminal;
using CommandLineOutput::printErr;
using CommandLineOutput::printOut;

// So many refusals are listed; the rest are counted.
constexpr std::size_t kListedRefusals = 20;

}  // namespace

std::optional<site::Site> usableSite(const QString& path) {
    const site::SiteRead read = site::readSiteFile(path);
    // A read problem ends the check here, so refusals are only sought for a site that was read.
    if (read.problem) {
        printErr(QStringLiteral("panel-config: %1: %2\n")
                     .arg(path, Gbk::toQString(site::describe(*read.problem))));
        return std::nullopt;
    }
    const std::vector<site::Refusal> refusals = site::planRefusals(read.site);
    if (refusals.empty()) return read.site;
    printErr(QStringLiteral("panel-config: %1: the plan cannot be built:\n").arg(path));
    // For example, 23 refusals give 20 lines and then "... 3 more".
    for (std::size_t i = 0; i < refusals.size() && i < kListedRefusals; ++i) {
        printErr(
            QStringLiteral("  %1\n").arg(Gbk::toQString(site::describe(refusals[i], read.site))));
    }
    if (refusals.size() > kListedRefusals) {
        printErr(QStringLiteral("  ... %1 more\n").arg(refusals.size() - kListedRefusals));
    }
    return std::nullopt;
}

namespace {

// The bus the options choose, or none with the reason on standard error when
// no panel of the site hangs on it.
std::optional<site::BusChoice> busChoice(const site::Site& plan, const Options& options) {
    // Without --bus the choice carries no label.
    if (!options.bus) return site::BusChoice{};
    const std::string label = Gbk::fromQString(*options.bus);
    QStringList buses;
    for (const site::PlannedPanel& p : plan.panels) {
        // The first panel found on that bus accepts it; the list for the message holds each bus
        // once, in the order first met.
        if (p.bus == label) return site::BusChoice{label};
        const QString shown = Gbk::toQString(p.bus);
        if (!buses.contains(shown)) buses << shown;
    }
    printErr(QStringLiteral("panel-config: --bus %1 names no bus of the site; its buses: %2\n")
                 .arg(*options.bus, buses.join(QStringLiteral(", "))));
    return std::nullopt;
}

int check(const Options& options) {
    std::optional<site::Site> plan = usableSite(options.sitePath);
    if (!plan) return kBadSiteFile;
    const std::optional<site::BusChoice> bus = busChoice(*plan, options);
    // An unknown bus exits with the bad-command-line code, before any port is opened.
    if (!bus) return CommandLine::kBadCommandLine;
    HeadlessBus line(options.port, options.baudRate);
    if (!line.open()) return kPortNotOpened;
    sitecheck::SiteCheckCommand check(line.monitor(), line.port());
    const bool showProgress = errIsTerminal();
    if (showProgress) {
        QObject::connect(&check, &sitecheck::SiteCheckCommand::progress, [](int done, int total) {
            printErr(QStringLiteral("\rchecking %1/%2").arg(done).arg(total));
        });
    }
    const std::chrono::milliseconds window =
        commandLineReplyWindow(options.replyWindowMs, options.baudRate);
    const command::Outcome outcome =
        line.run(check.command(*plan, *bus, {options.first, options.last}, window));
    // Ends the progress line, which carriage returns kept rewriting.
    if (showProgress) printErr(QStringLiteral("\n"));
    // A run that did not complete and a run with no outcome are both reported as the port lost.
    if (outcome != command::Outcome::Completed || !check.outcome()) {
        printErr(QStringLiteral("panel-config: the check broke off: a frame did not go out on "
                                "port %1\n")
                     .arg(options.port));
        return kPortLost;
    }
    const site::CheckOutcome& compared = *check.outcome();
    printOut(Gbk::toQString(site::checkCsv(*plan, *bus, compared)).toUtf8());
    // The check is recorded after the CSV is printed; a failed save only warns, and the exit code
    // still comes from the comparison.
    site::recordCheck(*plan, compared, site::recordTimeNow());
    if (!site::writeSiteFile(options.sitePath, *plan)) {
        printErr(QStringLiteral("panel-config: the record could not be saved into %1: %2\n")
                     .arg(options.sitePath, faultText(configFault(options.sitePath))));
    }
    // The exit code tells whether the check matched the plan.
    return compared.asPlanned() ? kAsPlanned : kDiffers;
}

int report(const Options& options) {
    const std::optional<site::Site> plan = usableSite(options.sitePath);
    if (!plan) return kBadSiteFile;
    const QString failure = site::writeReportFile(options.reportPath, *plan, options.reportKind,
                                                  QString::fromLatin1(kProgramVersion));
    if (!failure.isEmpty()) {
        printErr(QStringLiteral("panel-config: cannot write the report %1: %2\n")
                     .arg(options.reportPath, failure));
        return kReportNotWritten;
    }
    // A report that was written shares exit code 0 with a check that matched the plan.
    return kAsPlanned;
}

}  // namespace

int runCheck(int argc, char** argv, const Options& options) {
    QCoreApplication application(argc, argv);
    return check(options);
}

int runReport(int argc, char** argv, const Options& options) {
    QCoreApplication application(argc, argv);
    return report(options);
}

}  // namespace SiteCommandLine
