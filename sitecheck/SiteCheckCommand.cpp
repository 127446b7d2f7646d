/*
 * Wraps a bus scan into one runnable command and checks its answers against the site plan.
 * command() builds the step list: a confirmation, the scan's own steps, a step that queues second
 * asks, an exit-configuration frame for 00, and a step that compares the plan with the answers.
 * command() stores the plan, bus choice, range and second window in members, and askAgain() and
 * compare() read them later as those steps run. The firstScan_ flag keeps progress signals to the
 * first pass of the scan.
 */
#include "SiteCheckCommand.h"

#include <QPointer>

#include <algorithm>

#include "FrameCatalogue.h"
#include "GbkCodec.h"

namespace sitecheck {

using namespace command;

SiteCheckCommand::SiteCheckCommand(BurstMonitor& monitor, SerialPortObject& port, QObject* parent)
    : QObject(parent), scan_(new scan::BusScanCommand(monitor, port, this)) {
    // A new start sets firstScan_ again, and askAgain() clears it, so any addressDone that comes
    // after the first pass is not reported as progress.
    connect(scan_, &scan::BusScanCommand::started, this, [this](int total) {
        firstScan_ = true;
        emit started(total);
    });
    connect(scan_, &scan::BusScanCommand::addressDone, this,
            [this](const protocol::BusScan::AddressResult&, int done, int total) {
                if (firstScan_) emit progress(done, total);
            });
}

QString SiteCheckCommand::prompt(const site::BusChoice& bus, int panels, site::CheckRange range) {
    const QString which = bus.bus ? QStringLiteral("总线「%1」").arg(Gbk::toQString(*bus.bus))
                                  : QStringLiteral("所有总线");
    return QStringLiteral("即将核对%1的 %2 个面板：").arg(which).arg(panels) +
           scan::BusScanCommand::prompt({range.first, range.last});
}

Command SiteCheckCommand::command(const site::Site& plan, const site::BusChoice& bus,
                                  site::CheckRange range, std::chrono::milliseconds replyWindow) {
    plan_ = plan;
    bus_ = bus;
    range_ = range;
    // For example, a reply window of 60 ms gives a second window of 100 ms, while one of 250 ms
    // keeps 250 ms.
    againWindow_ = std::max(kSecondReplyWindow, replyWindow);
    // The outcome is cleared at once, so outcome() shows nothing until this check reaches
    // compare().
    outcome_.reset();
    const int panels = static_cast<int>(
        std::count_if(plan.panels.begin(), plan.panels.end(),
                      [&bus](const site::PlannedPanel& p) { return bus.includes(p); }));
    // The steps capture a QPointer rather than this, so a step that runs after the object is
    // deleted does nothing.
    QPointer<SiteCheckCommand> self(this);
    Command check{QStringLiteral("核对总线"),
                  {Ask{prompt(bus, panels, range)}},
                  {Note{QStringLiteral("核对总线未完成：串口发送失败")}, Call{[self](Flow&) {
                       if (self) self->scan_->end();
                   }}}};
    for (Step& step : scan_->steps({range.first, range.last}, replyWindow))
        check.steps.push_back(std::move(step));
    check.steps.push_back(Call{[self](Flow& flow) {
        if (self) self->askAgain(flow);
    }});
    check.steps.push_back(Send{protocol::FrameCatalogue::ExitConfigFrame("00")});
    check.steps.push_back(Call{[self](Flow&) {
        if (self) self->compare();
    }});
    return check;
}

void SiteCheckCommand::askAgain(Flow& flow) {
    firstScan_ = false;
    const std::vector<int> again = site::addressesToAskAgain(plan_, bus_, range_, scan_->results());
    // If no address needs a second answer, no steps are added and the flow goes straight on.
    if (again.empty()) return;
    flow.insertNext(scan_->askAgainSteps(again, againWindow_));
}

// Reached only when every address was asked: a stop ends the command before.
void SiteCheckCommand::compare() {
    const site::ScanAnswers answers =
        site::withSecondAnswers(scan_->results(), scan_->againResults());
    outcome_ = site::compareWithBus(plan_, bus_, range_, answers);
    emit compared(*outcome_);
}

}  // namespace sitecheck
