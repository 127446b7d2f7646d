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

// A burst that is still open when the window ends closes within one burst
// period; a bus that keeps babbling gets this many periods and no more.
constexpr int kMaxWaitsForOpenBurst = 3;
constexpr std::chrono::milliseconds kOpenBurstWait =
    BurstMonitor::kBurstPeriod + std::chrono::milliseconds(1);

std::string digits(int address) {
    return protocol::BusScan::addressText(static_cast<std::uint8_t>(address));
}

}  // namespace

BusScanCommand::BusScanCommand(BurstMonitor& monitor, SerialPortObject& port, QObject* parent)
    : QObject(parent) {
    connect(&monitor, &BurstMonitor::burstClosed, this, &BusScanCommand::burstClosed);
    connect(&port, &SerialPortObject::received, this, &BusScanCommand::received);
}

QString BusScanCommand::prompt(AddressRange range) {
    return QStringLiteral(
               "即将扫描总线地址 %1 到 %2；扫描前总线上_所有_面板将退出配置状态（地址 00）；")
        .arg(QString::fromLatin1(digits(range.first).c_str()),
             QString::fromLatin1(digits(range.last).c_str()));
}

Command BusScanCommand::command(AddressRange range, std::chrono::milliseconds replyWindow) {
    QPointer<BusScanCommand> self(this);
    const Call end{[self](Flow&) {
        if (self) self->end();
    }};
    Command scan{QStringLiteral("总线扫描"),
                 {Ask{prompt(range)}},
                 {Note{QStringLiteral("总线扫描未完成：串口发送失败")}, end}};
    for (Step& step : steps(range, replyWindow)) scan.steps.push_back(std::move(step));
    return scan;
}

std::vector<Step> BusScanCommand::steps(AddressRange range, std::chrono::milliseconds replyWindow) {
    QPointer<BusScanCommand> self(this);
    std::vector<Step> scan;
    scan.push_back(Call{[self, total = range.count()](Flow&) {
        if (self) self->begin(total);
    }});
    scan.push_back(Send{Frames::ExitConfigFrame("00")});
    for (int address = range.first; address <= range.last; ++address) {
        addAddressSteps(address, replyWindow, scan);
    }
    scan.push_back(Call{[self](Flow&) {
        if (self) self->end();
    }});
    return scan;
}

std::vector<Step> BusScanCommand::askAgainSteps(const std::vector<int>& addresses,
                                                std::chrono::milliseconds replyWindow) {
    QPointer<BusScanCommand> self(this);
    std::vector<Step> again;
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
    return again;
}

void BusScanCommand::addAddressSteps(int address, std::chrono::milliseconds replyWindow,
                                     std::vector<Step>& steps) {
    QPointer<BusScanCommand> self(this);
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
    bursts_.clear();
    openBurst_.clear();
    scanning_ = true;
    total_ = total;
}

void BusScanCommand::beginAddress(int, Flow& flow) {
    if (stopRequested_) {
        end();
        flow.endHere();
        return;
    }
    bursts_.clear();
    waitsForOpenBurst_ = 0;
}

void BusScanCommand::finishAddress(int address, Flow& flow) {
    if (!openBurst_.empty() && waitsForOpenBurst_ < kMaxWaitsForOpenBurst) {
        ++waitsForOpenBurst_;
        QPointer<BusScanCommand> self(this);
        flow.insertNext({Wait{kOpenBurstWait}, Call{[self, address](Flow& again) {
                             if (self) self->finishAddress(address, again);
                         }}});
        return;
    }
    std::vector<protocol::Bytes> heard = std::move(bursts_);
    bursts_.clear();
    // A bus that still babbles: what came so far counts, and no more of it later.
    if (!openBurst_.empty()) heard.push_back(std::exchange(openBurst_, {}));
    const AddressResult result =
        protocol::BusScan::classify(static_cast<std::uint8_t>(address), heard);
    into_->push_back(result);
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
    emit addressDone(result, static_cast<int>(into_->size()), total_);
}

std::size_t BusScanCommand::heldBytes() const {
    std::size_t held = openBurst_.size();
    for (const protocol::Bytes& burst : bursts_) held += burst.size();
    return held;
}

void BusScanCommand::end() {
    scanning_ = false;
    bursts_.clear();
    openBurst_.clear();
}

// The monitor closes bursts of the bytes the port has read, in their order:
// what a closed burst held leaves the front of the unclosed bytes, whichever
// of the two hears of a read first. Outside a scan nothing is kept: the bus
// may chatter for hours.
void BusScanCommand::burstClosed(const QByteArray& bytes) {
    if (!scanning_) return;
    openBurst_.erase(
        openBurst_.begin(),
        openBurst_.begin() +
            std::min<std::size_t>(openBurst_.size(), static_cast<std::size_t>(bytes.size())));
    bursts_.emplace_back(bytes.begin(), bytes.end());
}

void BusScanCommand::received(const QByteArray& bytes) {
    if (!scanning_) return;
    openBurst_.insert(openBurst_.end(), bytes.begin(), bytes.end());
}

}  // namespace scan
