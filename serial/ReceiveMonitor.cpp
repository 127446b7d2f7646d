#include "ReceiveMonitor.h"

#include <QComboBox>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "GbkCodec.h"
#include "HexCodec.h"
#include "PanelInfoReply.h"
#include "SerialPortObject.h"

namespace {

constexpr QLatin1String kLineBreak("\r\n");
// A panel-information reply is four bytes; no other burst is spelled out for decoding.
constexpr qsizetype kReplyBytes = 4;

std::string hexCells(const QByteArray& bytes) {
    return protocol::HexCodec::bytesToHexCells(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

ReceiveMonitor::ReceiveMonitor(QPlainTextEdit* receiveBox, QComboBox* keyModeList,
                               QTimer* burstTimer, QObject* parent)
    : QObject(parent), box_(receiveBox), keyModeList_(keyModeList), burstTimer_(burstTimer) {
    if (burstTimer_) {
        burstTimer_->setTimerType(Qt::PreciseTimer);
        burstTimer_->setSingleShot(true);
        connect(burstTimer_, &QTimer::timeout, this, &ReceiveMonitor::closeBurst);
    }
}

void ReceiveMonitor::listenTo(SerialPortObject& port) {
    port_ = &port;
    connect(&port, &SerialPortObject::received, this, &ReceiveMonitor::receive);
}

void ReceiveMonitor::receive(const QByteArray& bytes, ArrivalTime arrival) {
    if (bytes.isEmpty()) return;
    if (inBurst_ && arrival >= burstEnd_) endBurst();
    if (!inBurst_) {
        inBurst_ = true;
        burstEnd_ = arrival + kBurstPeriod;
        runBurstTimer();
    }
    box_.appendCells(bytes);
    burstBytes_ += bytes;
}

void ReceiveMonitor::receiveByte(int value) {
    receive(QByteArray(1, static_cast<char>(value)), ArrivalClock::now());
}

void ReceiveMonitor::closeBurst() {
    // Bytes that arrived before the tick and wait to be handed over belong
    // to this burst, or end it themselves when they came after its end.
    if (port_) port_->deliverReceived();
    if (!inBurst_) {
        if (burstTimer_) burstTimer_->stop();
        return;
    }
    // A timer may tick a little early; the burst still runs its full period.
    if (ArrivalClock::now() < burstEnd_) {
        runBurstTimer();
        return;
    }
    endBurst();
}

void ReceiveMonitor::runBurstTimer() {
    if (!burstTimer_) return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(burstEnd_ - ArrivalClock::now());
    burstTimer_->start(std::max(left, std::chrono::milliseconds{0}));
}

void ReceiveMonitor::endBurst() {
    inBurst_ = false;
    box_.appendText(kLineBreak);
    if (burstBytes_.size() == kReplyBytes) {
        if (const auto reply = protocol::decodePanelInfoReply(hexCells(burstBytes_))) {
            QString modeText;
            if (reply->mode) {
                modeText = Gbk::toQString(reply->mode->replyText);
                if (keyModeList_) keyModeList_->setCurrentIndex(reply->mode->comboIndex);
            }
            box_.appendText(QStringLiteral("面板地址为：") + QString::fromLatin1(reply->address.c_str()) +
                            kLineBreak + modeText + kLineBreak);
        }
    }
    if (burstTimer_) burstTimer_->stop();
    emit burstClosed(std::exchange(burstBytes_, QByteArray()));
}

void ReceiveMonitor::appendNote(const QString& text) {
    box_.appendText((box_.atLineStart() ? QString() : QString(kLineBreak)) + text + kLineBreak);
}

void ReceiveMonitor::clearReceiveBox() {
    // The burst itself goes on and ends with its line break in the emptied box.
    box_.clear();
}

void ReceiveMonitor::flush() { box_.flush(); }
