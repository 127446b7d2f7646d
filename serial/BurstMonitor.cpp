#include "BurstMonitor.h"

#include <algorithm>

#include "SerialPortObject.h"

BurstMonitor::BurstMonitor(QObject* parent) : QObject(parent), burstTimer_(this) {
    burstTimer_.setObjectName(QStringLiteral("时钟1"));
    burstTimer_.setTimerType(Qt::PreciseTimer);
    burstTimer_.setSingleShot(true);
    connect(&burstTimer_, &QTimer::timeout, this, &BurstMonitor::closeBurst);
}

void BurstMonitor::listenTo(SerialPortObject& port) {
    port_ = &port;
    connect(&port, &SerialPortObject::received, this, &BurstMonitor::receive);
}

void BurstMonitor::receive(const QByteArray& bytes, ArrivalTime arrival) {
    if (bytes.isEmpty()) return;
    const bool wasInBurst = splitter_.inBurst();
    const auto closed = splitter_.add(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size()), arrival);
    if (closed) reportClosed(*closed);
    if (closed || !wasInBurst) runBurstTimer();
    emit bytesReceived(bytes);
}

void BurstMonitor::receiveByte(int value) {
    receive(QByteArray(1, static_cast<char>(value)), ArrivalClock::now());
}

void BurstMonitor::closeBurst() {
    // Bytes that arrived before the tick and wait to be handed over belong
    // to this burst, or end it themselves when they came after its end.
    if (port_) port_->deliverReceived();
    if (!splitter_.inBurst()) {
        burstTimer_.stop();
        return;
    }
    // A timer may tick a little early; the burst still runs its full period.
    if (const auto closed = splitter_.closeDue(ArrivalClock::now())) {
        reportClosed(*closed);
    } else {
        runBurstTimer();
    }
}

void BurstMonitor::runBurstTimer() {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(splitter_.burstEnd() - ArrivalClock::now());
    burstTimer_.start(std::max(left, std::chrono::milliseconds{0}));
}

void BurstMonitor::reportClosed(const protocol::Bytes& burst) {
    burstTimer_.stop();
    emit burstClosed(QByteArray(reinterpret_cast<const char*>(burst.data()),
                                static_cast<qsizetype>(burst.size())));
}
