#include "FrameSender.h"

#include <QMetaObject>

#include <algorithm>
#include <climits>

#include "HexCodec.h"
#include "SerialPortObject.h"

FrameSender::FrameSender(SerialPortObject& port, QObject* parent)
    : QObject(parent), port_(&port), quiet_(this) {
    connect(&port, &SerialPortObject::sendFinished, this, &FrameSender::written);
    connect(&quiet_, &PreciseDelay::elapsed, this, [this] { report(true); });
}

void FrameSender::sendHexFrame(std::string_view hexText) {
    if (sending_ || !port_) {
        QMetaObject::invokeMethod(this, [this] { emit frameDone(false); }, Qt::QueuedConnection);
        return;
    }
    sending_ = true;
    quietTime_ = std::chrono::milliseconds{
        static_cast<long long>(std::min<std::size_t>(hexText.size(), INT_MAX))};
    port_->startSend(protocol::HexCodec::hexTextToBytes(hexText));
}

void FrameSender::written(bool ok) {
    if (!sending_) return;
    if (!ok) {
        report(false);
        return;
    }
    // Counted from the write report: the bus stays quiet while the frame's
    // bytes leave the adapter and the panels take it in.
    quiet_.start(quietTime_);
}

void FrameSender::report(bool sent) {
    sending_ = false;
    emit frameDone(sent);
}
