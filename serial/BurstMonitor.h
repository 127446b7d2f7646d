#pragma once
// Listens to the port and closes bursts on time: the burst splitter cuts the
// reads by their arrival, and the burst timer (时钟1) closes a burst when no
// later read comes first, running for the time left until the burst's end.
// No widget: the window shows what it reports, and a scan without a window
// takes its bursts the same way.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "ArrivalTime.h"
#include "BurstSplitter.h"

class SerialPortObject;

class BurstMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kBurstPeriod = BurstSplitter::kBurstPeriod;

    explicit BurstMonitor(QObject* parent = nullptr);

    // Takes the port's reads, and has it hand over those still waiting
    // before a tick closes a burst.
    void listenTo(SerialPortObject& port);

    const QTimer& burstTimer() const { return burstTimer_; }

signals:
    // A read's bytes, in arrival order. When the read ends a burst,
    // burstClosed for that burst comes first.
    void bytesReceived(const QByteArray& bytes);
    // A burst has closed; bytes are all it held, in arrival order.
    void burstClosed(const QByteArray& bytes);

public slots:
    // One read from the port, in arrival order.
    void receive(const QByteArray& bytes, ArrivalTime arrival);
    // value is a byte arriving now, 0..255 (higher bits are ignored).
    void receiveByte(int value);
    // The burst timer's tick.
    void closeBurst();

private:
    void runBurstTimer();
    void reportClosed(const protocol::Bytes& burst);

    BurstSplitter splitter_;
    QTimer burstTimer_;
    QPointer<SerialPortObject> port_;
};
