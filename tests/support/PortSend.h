#pragma once
// A send through the port object, waited for as a test needs it: the result
// of sendFinished, or false when none came within the deadline.

#include <QSignalSpy>

#include "HexCodec.h"
#include "SerialPortObject.h"

inline bool sendAndWait(SerialPortObject& port, const protocol::Bytes& bytes, int deadlineMs = 5000) {
    QSignalSpy finished(&port, &SerialPortObject::sendFinished);
    port.startSend(bytes);
    if (finished.isEmpty() && !finished.wait(deadlineMs)) return false;
    return finished.size() == 1 && finished.front().front().toBool();
}
