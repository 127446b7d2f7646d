// panel-config --site FILE --commission N --panel NAME [--baud R] [--reply-window MS]:
// the commissioning pass of the page, without a window and without questions.

#include <QCoreApplication>

#include "AtomicFile.h"
#include "CommissionCommand.h"
#include "GbkCodec.h"
#include "HeadlessBus.h"
#include "Record.h"
#include "SiteCommandLine.h"
#include "SiteFile.h"

namespace SiteCommandLine {

namespace {

// The panel named NAME, or none with the reason on standard error.
std::optional<std::size_t> namedPanel(const site::Site& plan, const QString& name) {
    // The site holds panel names as GBK bytes, so the typed name is converted and compared byte
    // for byte.
    const std::string wanted = Gbk::fromQString(name);
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < plan.panels.size(); ++i) {
        if (plan.panels[i].name != wanted) continue;
        // A second match stops the search, because the pass must address exactly one panel.
        if (found) {
            printErr(QStringLiteral("panel-config: more than one panel of the site is named %1\n")
                         .arg(name));
            return std::nullopt;
        }
        found = i;
    }
    // With no match, found is still empty and goes back as none after the message.
    if (!found) {
        printErr(QStringLiteral("panel-config: no panel of the site is named %1\n").arg(name));
    } else if (!plan.panels[*found].config.settings.address) {
        printErr(QStringLiteral("panel-config: the panel %1 has no planned address\n").arg(name));
        return std::nullopt;
    }
    return found;
}

// Stopped and PortLost both fall through to kPortLost, as would any value outside the enumeration.
int exitCode(commission::Ending ending) {
    switch (ending) {
        case commission::Ending::AsPlanned:
            return kAsPlanned;
        case commission::Ending::ReadBackDiffers:
            return kDiffers;
        case commission::Ending::Refused:
            return kRefused;
        case commission::Ending::Stopped:
        case commission::Ending::PortLost:
            break;
    }
    return kPortLost;
}

// The steps run in order: load the site, pick the panel, open the port, run the pass, write the
// result into the in-memory plan, then save the whole site file. Any step that fails returns its
// own exit code before the next step starts.
int commissionPanel(const Options& options) {
    std::optional<site::Site> plan = usableSite(options.sitePath);
    if (!plan) return kBadSiteFile;
    const std::optional<std::size_t> index = namedPanel(*plan, options.panelName);
    if (!index) return kBadSiteFile;
    site::PlannedPanel& planned = plan->panels[*index];
    HeadlessBus line(options.port, options.baudRate);
    if (!line.open()) return kPortNotOpened;
    commission::CommissionCommand pass(line.monitor(), line.port());
    if (options.replyWindowMs)
        pass.setReplyWindow(std::chrono::milliseconds(*options.replyWindowMs));
    QObject::connect(&pass, &commission::CommissionCommand::said, [](const QString& text) {
        printErr(QStringLiteral("panel-config: %1\n").arg(text));
    });
    // run blocks in the application's event loop until the command finishes.
    line.run(pass.command(planned, options.baudRate));
    // No result means the pass ended before producing one, and that is reported as a lost port.
    if (!pass.result()) {
        printErr(QStringLiteral("panel-config: the pass broke off on port %1\n").arg(options.port));
        return kPortLost;
    }
    const commission::Result& result = *pass.result();
    commission::recordPass(planned.record, result, site::recordTimeNow());
    const QString ended = commission::CommissionCommand::endingText(result.ending);
    printErr(result.reason.isEmpty()
                 ? QStringLiteral("panel-config: %1\n").arg(ended)
                 : QStringLiteral("panel-config: %1：%2\n").arg(ended, result.reason));
    if (!result.warning.isEmpty())
        printErr(QStringLiteral("panel-config: %1\n").arg(result.warning));
    // A failed save is only reported. The exit code still comes from how the pass ended.
    if (!site::writeSiteFile(options.sitePath, *plan)) {
        printErr(QStringLiteral("panel-config: the record could not be saved into %1: %2\n")
                     .arg(options.sitePath, faultText(configFault(options.sitePath))));
    }
    return exitCode(result.ending);
}

}  // namespace

// HeadlessBus::run needs a running QCoreApplication for its event loop. It is created here so that
// it lives for the whole pass.
int runCommission(int argc, char** argv, const Options& options) {
    QCoreApplication application(argc, argv);
    return commissionPanel(options);
}

}  // namespace SiteCommandLine
