#pragma once
// The one road of a frame to the bus: hex text to bytes, a synchronous send,
// then two milliseconds per frame byte with the window's events running.

#include <QPointer>

#include <string_view>

#include "SerialPortObject.h"

// Returns once strictly more than ms milliseconds have passed on a monotonic
// clock, handling every event that comes meanwhile (bytes, ticks, clicks); a
// handler started inside runs to its end before the pause goes on. The thread
// sleeps in the event dispatcher between events. A request to quit that comes
// during the pause is held back and made again once the outermost pause is over.
// ms <= 0 returns at once and handles nothing.
void pauseWithEvents(int ms);

class FrameSender {
public:
    explicit FrameSender(SerialPortObject& port) : port_(&port) {}

    // Sends hexTextToBytes(hexText) and, when the send succeeded, pauses one
    // millisecond per character of the text. Returns whether the send succeeded.
    bool sendHexFrame(std::string_view hexText);

private:
    // The port belongs to the window; a frame for a window that is gone is dropped.
    QPointer<SerialPortObject> port_;
};
