#pragma once
// The one road of a frame to the bus: hex text to bytes, an asynchronous write
// through 端口1, then the frame's quiet time of two milliseconds per frame byte
// (one per character of the text), counted from the moment the port reports
// the bytes written. The window stays live throughout.

#include <QObject>
#include <QPointer>

#include <string_view>

#include "PreciseDelay.h"

class SerialPortObject;

class FrameSender : public QObject {
    Q_OBJECT
public:
    explicit FrameSender(SerialPortObject& port, QObject* parent = nullptr);

    // Starts sending hexTextToBytes(hexText); frameDone follows exactly once,
    // never from inside this call: true after the write and the quiet time,
    // false when the port is closed or the write failed or timed out (there is
    // then no quiet time). One frame at a time: a call while one is under way
    // fails that call.
    void sendHexFrame(std::string_view hexText);
    bool isSending() const { return sending_; }

signals:
    void frameDone(bool sent);

private:
    void written(bool ok);
    void report(bool sent);

    QPointer<SerialPortObject> port_;
    PreciseDelay quiet_;
    std::chrono::milliseconds quietTime_{0};
    bool sending_ = false;
};
