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
    Command scan{QStringLiteral("总线扫描"),
                 {},
                 {Note{QStringLiteral("总线扫描未完成：串口发送失败")}, end}};
    scan.steps.push_back(Ask{prompt(range)});
    scan.steps.push_back(Call{[self, total = range.count()](Flow&) {
        if (self) self->begin(total);
    }});
    scan.steps.push_back(Send{Frames::ExitConfigFrame("00")});
    for (int address = range.first; address <= range.last; ++address) {
        scan.steps.push_back(call(&BusScanCommand::beginAddress, address));
        scan.steps.push_back(Send{Frames::EnterConfigFrame(digits(address))});
        scan.steps.push_back(Send{std::string(Frames::ReadInfoFrame)});
        scan.steps.push_back(Wait{replyWindow});
        scan.steps.push_back(call(&BusScanCommand::finishAddress, address));
    }
    scan.steps.push_back(end);
    return scan;
}

// The results of the scan before stay until the user has confirmed this one.
void BusScanCommand::begin(int total) {
    results_.clear();
    bursts_.clear();
    openBurst_.clear();
    scanning_ = true;
    stopRequested_ = false;
    total_ = total;
    emit started(total);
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
