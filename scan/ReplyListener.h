#pragma once
// Keeps what the bus says while a read listens for its answer: the bursts
// the burst monitor closed, and the bytes of a burst that has not closed yet.
// Outside listening nothing is kept: the bus may chatter for hours.

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <vector>

#include "BurstMonitor.h"
#include "HexCodec.h"

class SerialPortObject;

namespace scan {

class ReplyListener : public QObject {
    Q_OBJECT
public:
    // A burst that is still open when the reply window ends closes within
    // one burst period.
    static constexpr std::chrono::milliseconds kOpenBurstWait =
        BurstMonitor::kBurstPeriod + std::chrono::milliseconds(1);

    // Bursts come from the monitor; the port's reads tell whether a burst is
    // still open.
    ReplyListener(BurstMonitor& monitor, SerialPortObject& port, QObject* parent = nullptr);

    // Keeps what comes from now on, forgetting the bursts heard before; a
    // burst under way still counts once it closes.
    void listen();
    // Forgets everything and keeps nothing more.
    void stop();

    // At the reply window's end: true when a burst is still open and may be
    // waited for another kOpenBurstWait. A bus that keeps babbling gets
    // three waits per listen() and no more.
    bool mayWaitForOpenBurst();
    // Every burst heard since listen(), an open one as far as it came; what
    // comes next is heard afresh.
    std::vector<protocol::Bytes> take();

    // Bytes kept now.
    std::size_t heldBytes() const;

private:
    void burstClosed(const QByteArray& bytes);
    void received(const QByteArray& bytes);

    std::vector<protocol::Bytes> bursts_;
    protocol::Bytes openBurst_;
    int waitsForOpenBurst_ = 0;
    bool listening_ = false;
};

}  // namespace scan
