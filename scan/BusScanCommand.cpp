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

Command BusScanCommand::command(AddressRange range, std::chrono::milliseconds replyWindow) {
    QPointer<BusScanCommand> self(this);
    auto call = [self](void (BusScanCommand::*step)(int, Flow&), int address) {
        return Call{[self, step, address](Flow& flow) {
            if (self)
                (self->*step)(address, flow);
            else
                flow.endHere();
        }};
    };
    const Call end{[self](Flow&) {
        if (self) self->end();
    }};
    const Send exitAll{Frames::ExitConfigFrame("00")};
    Command scan{QStringLiteral("总线扫描"),
                 {},
                 {Note{QStringLiteral("总线扫描未完成：串口发送失败")}, end, exitAll}};
    scan.steps.push_back(Ask{prompt(range)});
    scan.steps.push_back(Call{[self, total = range.count()](Flow&) {
        if (self) self->begin(total);
    }});
    scan.steps.push_back(exitAll);
    for (int address = range.first; address <= range.last; ++address) {
        scan.steps.push_back(call(&BusScanCommand::beginAddress, address));
        scan.steps.push_back(Send{Frames::EnterConfigFrame(digits(address))});
        scan.steps.push_back(Send{std::string(Frames::ReadInfoFrame)});
        scan.steps.push_back(Wait{replyWindow});
        scan.steps.push_back(call(&BusScanCommand::finishAddress, address));
    }
    scan.steps.push_back(end);
    scan.steps.push_back(exitAll);
    return scan;
}

// The results of the scan before stay until the user has confirmed this one.
void BusScanCommand::begin(int total) {
    results_.clear();
    listener_.stop();
    stopRequested_ = false;
    total_ = total;
    emit started(total);
}

void BusScanCommand::beginAddress(int, Flow& flow) {
    if (stopRequested_) {
        end();
        flow.endHere();
        flow.insertNext({Send{Frames::ExitConfigFrame("00")}});
        return;
    }
    listener_.listen();
}

void BusScanCommand::finishAddress(int address, Flow& flow) {
    if (listener_.mayWaitForOpenBurst()) {
        QPointer<BusScanCommand> self(this);
        flow.insertNext({Wait{ReplyListener::kOpenBurstWait}, Call{[self, address](Flow& again) {
                             if (self) self->finishAddress(address, again);
                         }}});
        return;
    }
    const AddressResult result =
        protocol::BusScan::classify(static_cast<std::uint8_t>(address), listener_.take());
    results_.push_back(result);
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
    emit addressDone(result, static_cast<int>(results_.size()), total_);
}

std::size_t BusScanCommand::heldBytes() const { return listener_.heldBytes(); }

void BusScanCommand::end() { listener_.stop(); }

}  // namespace scan
