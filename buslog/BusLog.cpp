/*
 * Turns the port's signals into timed bus log entries: written bytes become sent entries at once,
 * and stamped reads pass through the silence cut, which closes received frames. Every entry waits
 * in waiting_ until the single-shot batch timer calls handOnDue, which hands on, in time order,
 * the entries stamped before a horizon. The horizon trails the clock by kLateReadMargin and never
 * passes the start of a still-open frame. An opening resets the cut's line settings and the gap
 * reference. A closing flushes the open frame and every waiting entry before closed is emitted.
 */
#include "BusLog.h"

#include <QDateTime>

#include <algorithm>
#include <utility>

#include "FrameNames.h"
#include "SerialPortObject.h"

namespace buslog {

namespace {

// Copies the QByteArray's bytes into the protocol's byte vector, which sent entries use.
protocol::Bytes toBytes(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return protocol::Bytes(data, data + bytes.size());
}

}  // namespace

BusLog::BusLog(QObject* parent)
    : QObject(parent), receivedMeaning_(protocol::FrameNames::replyMeaning), batch_(this) {
    batch_.setInterval(kBatchPeriod);
    batch_.setSingleShot(true);
    connect(&batch_, &QTimer::timeout, this, &BusLog::handOnDue);
}

void BusLog::listenTo(SerialPortObject& port) {
    port_ = &port;
    connect(&port, &SerialPortObject::opened, this, &BusLog::portOpened);
    connect(&port, &SerialPortObject::closed, this, &BusLog::portClosed);
    connect(&port, &SerialPortObject::portLost, this, &BusLog::portClosed);
    connect(&port, &SerialPortObject::received, this, &BusLog::receive);
    connect(&port, &SerialPortObject::written, this, &BusLog::written);
}

void BusLog::setReceivedMeaning(ReceivedMeaning meaning) {
    // An empty function falls back to the reply meaning, so every later call has something it can
    // invoke.
    receivedMeaning_ = meaning ? std::move(meaning) : protocol::FrameNames::replyMeaning;
}

void BusLog::portOpened() {
    const PortSettings line = port_->settings();
    // Nothing of an earlier opening is left open: its closing handed it all on.
    cut_.setLine(line.rate, bitsPerCharacter(line));
    // The first entry of each opening gets no gap, because there is no earlier entry to measure
    // from.
    lastHandedOn_.reset();
    open_ = true;
    emit opened();
}

void BusLog::portClosed() {
    if (!open_) return;
    open_ = false;
    if (auto frame = cut_.close())
        keep(Direction::Received, std::move(frame->bytes), frame->arrival);
    // Using the latest possible horizon hands on every waiting entry, so nothing from this opening
    // is left behind for the next.
    handOn(ArrivalTime::max());
    batch_.stop();
    emit closed();
}

void BusLog::receive(const QByteArray& bytes, ArrivalTime arrival) {
    if (!open_) return;
    for (SilenceCut::Frame& frame :
         cut_.add(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                  static_cast<std::size_t>(bytes.size()), arrival)) {
        keep(Direction::Received, std::move(frame.bytes), frame.arrival);
    }
    // The open frame closes on the clock when nothing more comes.
    if (!batch_.isActive()) batch_.start();
}

void BusLog::written(const QByteArray& bytes, ArrivalTime writtenAt) {
    if (open_) keep(Direction::Sent, toBytes(bytes), writtenAt);
}

void BusLog::keep(Direction direction, protocol::Bytes bytes, ArrivalTime at) {
    Entry entry;
    // The wall clock's time of a stamp taken a moment ago.
    entry.localMs =
        QDateTime::currentMSecsSinceEpoch() + localOffsetMs() -
        std::chrono::duration_cast<std::chrono::milliseconds>(ArrivalClock::now() - at).count();
    entry.at = at;
    entry.direction = direction;
    entry.meaning = direction == Direction::Sent ? protocol::FrameNames::nameOf(bytes)
                                                 : receivedMeaning_(bytes);
    entry.bytes = std::move(bytes);
    waiting_.push_back(std::move(entry));
    // The timer only starts when idle, so a steady stream of entries cannot keep pushing the batch
    // back; a batch goes out at most kBatchPeriod after the first waiting entry.
    if (!batch_.isActive()) batch_.start();
}

std::int64_t BusLog::localOffsetMs() {
    const ArrivalTime now = ArrivalClock::now();
    // The first call always looks the offset up.
    if (!offsetLookedUp_ || now - *offsetLookedUp_ > std::chrono::seconds(1)) {
        localOffsetMs_ = 1000LL * QDateTime::currentDateTime().offsetFromUtc();
        offsetLookedUp_ = now;
    }
    return localOffsetMs_;
}

void BusLog::handOnDue() {
    // Reads that wait on the port's side come in first.
    if (port_) port_->deliverReceived();
    if (!open_) return;
    // Example: at a clock time of 1000 ms, entries stamped before 990 ms can go.
    const ArrivalTime behind = ArrivalClock::now() - kLateReadMargin;
    if (auto frame = cut_.closeDue(behind)) {
        keep(Direction::Received, std::move(frame->bytes), frame->arrival);
    }
    // Nothing goes on past the open frame, so that it takes its place in order.
    handOn(cut_.inFrame() ? std::min(behind, cut_.frameArrival()) : behind);
    // Idle while nothing waits: no wake-ups on a quiet bus.
    if (cut_.inFrame() || !waiting_.empty()) batch_.start();
}

void BusLog::handOn(ArrivalTime horizon) {
    // Sent and received entries arrive out of stamp order; a stable sort keeps equal stamps in the
    // order they were kept.
    std::stable_sort(waiting_.begin(), waiting_.end(),
                     [](const Entry& a, const Entry& b) { return a.at < b.at; });
    const auto due = std::find_if(waiting_.begin(), waiting_.end(),
                                  [horizon](const Entry& e) { return e.at >= horizon; });
    // When nothing is due, no empty batch is emitted.
    if (due == waiting_.begin()) return;
    Entries batch(std::make_move_iterator(waiting_.begin()), std::make_move_iterator(due));
    waiting_.erase(waiting_.begin(), due);
    for (Entry& entry : batch) {
        if (lastHandedOn_) {
            // The gap is measured from the previous handed-on entry, even one from an earlier
            // batch, in microseconds.
            entry.gap =
                std::chrono::duration_cast<std::chrono::microseconds>(entry.at - *lastHandedOn_);
        }
        lastHandedOn_ = entry.at;
    }
    emit entriesAdded(batch);
}

}  // namespace buslog
