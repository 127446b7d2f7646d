/*
 * Builds the bus scan as command steps whose Call steps reach this object through a QPointer, so a
 * step run once the object is gone does nothing or ends the flow. begin or beginAgain chooses the
 * list that receives verdicts and stops the listener. Each address then runs beginAddress, the
 * enter and read frames, the reply window and finishAddress, which classifies what the listener
 * took and queues exit frames. A stop request is checked only where an address begins.
 */
#include "BusScanCommand.h"

#include <QPointer>

#include <utility>

#include "BurstMonitor.h"
#include "FrameCatalogue.h"
#include "SerialPortObject.h"

namespace scan {

namespace {

using namespace command;
using protocol::BusScan::AddressResult;
namespace Frames = protocol::FrameCatalogue;

// addressText takes a byte, so an int outside 0..255 would keep only its low eight bits.
std::string digits(int address) {
    return protocol::BusScan::addressText(static_cast<std::uint8_t>(address));
}

}  // namespace

BusScanCommand::BusScanCommand(BurstMonitor& monitor, SerialPortObject& port, QObject* parent)
    : QObject(parent), listener_(monitor, port) {}

QString BusScanCommand::prompt(AddressRange range) {
    return QStringLiteral(
               "即将扫描总线地址 %1 到 %2；扫描前总线上_所有_面板将退出配置状态（地址 00）；")
        .arg(QString::fromLatin1(digits(range.first).c_str()),
             QString::fromLatin1(digits(range.last).c_str()));
}

// The question goes first; the failure steps note the failure, stop listening and send the exit
// for 00, so no panel is left in configuration state.
Command BusScanCommand::command(AddressRange range, std::chrono::milliseconds replyWindow) {
    QPointer<BusScanCommand> self(this);
    const Call end{[self](Flow&) {
        if (self) self->end();
    }};
    const Send exitAll{Frames::ExitConfigFrame("00")};
    Command scan{QStringLiteral("总线扫描"),
                 {Ask{prompt(range)}},
                 {Note{QStringLiteral("总线扫描未完成：串口发送失败")}, end, exitAll}};
    for (Step& step : steps(range, replyWindow)) scan.steps.push_back(std::move(step));
    return scan;
}

std::vector<Step> BusScanCommand::steps(AddressRange range, std::chrono::milliseconds replyWindow) {
    QPointer<BusScanCommand> self(this);
    const Send exitAll{Frames::ExitConfigFrame("00")};
    std::vector<Step> scan;
    // total is fixed when the steps are built: range 05..07 gives 3.
    scan.push_back(Call{[self, total = range.count()](Flow&) {
        if (self) self->begin(total);
    }});
    // The listener is not listening yet, so whatever answers this exit is not kept for the first
    // address.
    scan.push_back(exitAll);
    for (int address = range.first; address <= range.last; ++address) {
        addAddressSteps(address, replyWindow, scan);
    }
    scan.push_back(Call{[self](Flow&) {
        if (self) self->end();
    }});
    // A panel that stayed silent in configuration state is let out.
    scan.push_back(exitAll);
    return scan;
}

std::vector<Step> BusScanCommand::askAgainSteps(const std::vector<int>& addresses,
                                                std::chrono::milliseconds replyWindow) {
    QPointer<BusScanCommand> self(this);
    std::vector<Step> again;
    // stopRequested_ is not reset here, so a stop asked during the scan before also ends these
    // repeats before their first address.
    again.push_back(Call{[self, total = static_cast<int>(addresses.size())](Flow&) {
        if (self) self->beginAgain(total);
    }});
    for (const int address : addresses) {
        // A panel left in configuration state by an answer that came late
        // would answer this address too.
        again.push_back(Send{Frames::ExitConfigFrame("00")});
        addAddressSteps(address, replyWindow, again);
    }
    again.push_back(Call{[self](Flow&) {
        if (self) self->end();
    }});
    again.push_back(Send{Frames::ExitConfigFrame("00")});
    return again;
}

void BusScanCommand::addAddressSteps(int address, std::chrono::milliseconds replyWindow,
                                     std::vector<Step>& steps) {
    QPointer<BusScanCommand> self(this);
    // Binds a member step to its address; once the object is gone the step ends the flow instead.
    auto call = [self](void (BusScanCommand::*step)(int, Flow&), int at) {
        return Call{[self, step, at](Flow& flow) {
            if (self)
                (self->*step)(at, flow);
            else
                flow.endHere();
        }};
    };
    steps.push_back(call(&BusScanCommand::beginAddress, address));
    steps.push_back(Send{Frames::EnterConfigFrame(digits(address))});
    steps.push_back(Send{std::string(Frames::ReadInfoFrame)});
    steps.push_back(Wait{replyWindow});
    steps.push_back(call(&BusScanCommand::finishAddress, address));
}

// The results of the scan before stay until the user has confirmed this one.
void BusScanCommand::begin(int total) {
    againResults_.clear();
    stopRequested_ = false;
    listen(total, results_);
    emit started(total);
}

// The stop request of the scan before still holds.
void BusScanCommand::beginAgain(int total) { listen(total, againResults_); }

void BusScanCommand::listen(int total, std::vector<protocol::BusScan::AddressResult>& into) {
    into.clear();
    into_ = &into;
    // Drops bursts kept from before; listening starts again only in beginAddress.
    listener_.stop();
    total_ = total;
}

void BusScanCommand::beginAddress(int, Flow& flow) {
    // The remaining steps are dropped and only the exit for 00 is put next, so a stopped scan
    // still ends with that frame.
    if (stopRequested_) {
        end();
        flow.endHere();
        flow.insertNext({Send{Frames::ExitConfigFrame("00")}});
        return;
    }
    listener_.listen();
}

void BusScanCommand::finishAddress(int address, Flow& flow) {
    // A burst still open at the window's end gets one more kOpenBurstWait and this step again, no
    // more than three times per address, since each beginAddress resets the count.
    if (listener_.mayWaitForOpenBurst()) {
        QPointer<BusScanCommand> self(this);
        flow.insertNext({Wait{ReplyListener::kOpenBurstWait}, Call{[self, address](Flow& again) {
                             if (self) self->finishAddress(address, again);
                         }}});
        return;
    }
    const AddressResult result =
        protocol::BusScan::classify(static_cast<std::uint8_t>(address), listener_.take());
    into_->push_back(result);
    // Silent gets no exit of its own; the exit for 00 at the end of the steps covers it.
    if (result.verdict != protocol::BusScan::Verdict::Silent) {
        std::vector<Step> exits{Send{Frames::ExitConfigFrame(digits(address))}};
        // A garbled answer or one with another address may come from a panel
        // still in configuration state from an earlier address (its answer
        // came too late there); only the exit for 00 reaches it, and without
        // it that panel would answer at every address that follows.
        if (result.verdict != protocol::BusScan::Verdict::Found) {
            exits.push_back(Send{Frames::ExitConfigFrame("00")});
        }
        flow.insertNext(std::move(exits));
    }
    // done is the size of the current list, so for askAgainSteps it runs from 1 to the count
    // asked.
    emit addressDone(result, static_cast<int>(into_->size()), total_);
}

std::size_t BusScanCommand::heldBytes() const { return listener_.heldBytes(); }

void BusScanCommand::end() { listener_.stop(); }

}  // namespace scan
