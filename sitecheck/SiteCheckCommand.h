#pragma once
// 核对总线 as one command of the command runner: the scan of the range, then
// each address whose first answer may have been a late one asked again alone
// with a longer reply window (BusCheck.h says which), an exit for 00 so that no
// panel is left in configuration state, and the comparison of the plan with
// the answers. The window and the command line both run it.
//
// The object outlives the command it makes: the command's steps call back
// into it, and do nothing more once it is gone.

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

#include "BusCheck.h"
#include "BusScanCommand.h"
#include "Command.h"
#include "Site.h"

class BurstMonitor;
class SerialPortObject;

namespace sitecheck {

// Real panels may answer later than the virtual ones: the second ask listens this long.
inline constexpr std::chrono::milliseconds kSecondReplyWindow{100};

class SiteCheckCommand : public QObject {
    Q_OBJECT
public:
    SiteCheckCommand(BurstMonitor& monitor, SerialPortObject& port, QObject* parent = nullptr);

    // The check of the plan's panels of the chosen bus over the range; the
    // plan is taken as it is now. The second ask listens kSecondReplyWindow,
    // or replyWindow when that is longer.
    command::Command command(const site::Site& plan, const site::BusChoice& bus,
                             site::CheckRange range, std::chrono::milliseconds replyWindow);

    // The check ends once the current address is finished, with no outcome.
    void requestStop() { scan_->requestStop(); }
    bool stopRequested() const { return scan_->stopRequested(); }

    // The comparison of the last check that ran to its end.
    const std::optional<site::CheckOutcome>& outcome() const { return outcome_; }
    scan::BusScanCommand& busScan() { return *scan_; }

    static QString prompt(const site::BusChoice& bus, int panels, site::CheckRange range);

signals:
    // The first scan goes on the bus, total addresses.
    void started(int total);
    // done of the first scan's total addresses are finished.
    void progress(int done, int total);
    // The check ran to its end: the outcome is there.
    void compared(const site::CheckOutcome& outcome);

private:
    void askAgain(command::Flow& flow);
    void compare();

    scan::BusScanCommand* scan_;
    site::Site plan_;
    site::BusChoice bus_;
    site::CheckRange range_;
    std::chrono::milliseconds againWindow_{kSecondReplyWindow};
    std::optional<site::CheckOutcome> outcome_;
    bool firstScan_ = false;
};

}  // namespace sitecheck
