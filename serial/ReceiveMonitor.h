#pragma once
// Shows every received byte as a hex cell in the receive box (编辑框4) and
// splits the bytes into bursts by the time they arrived: a burst closes 11 ms
// after its first byte's arrival, and bytes that arrived later belong to the
// next burst, however late this thread gets to them. A closed burst ends its
// line and, when it is a panel-information reply, is decoded into words and
// the key-mode list (组合框1).
//
// The burst timer (时钟1) closes a burst when no later byte comes first: it
// runs for the time left until the burst's end. Every widget may be null;
// without any, burstClosed still reports every burst.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>

#include "ArrivalTime.h"
#include "ReceiveBox.h"

class QComboBox;
class QPlainTextEdit;
class SerialPortObject;

class ReceiveMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kBurstPeriod{11};
    // Characters as the box counts them: a line break (CR LF) counts two.
    static constexpr int kReceiveBoxLimit = ReceiveBox::kLimit;

    ReceiveMonitor(QPlainTextEdit* receiveBox, QComboBox* keyModeList, QTimer* burstTimer,
                   QObject* parent = nullptr);

    // Takes the port's reads, and has it hand over those still waiting
    // before a tick closes a burst.
    void listenTo(SerialPortObject& port);

    // Puts the pending text into the receive box now.
    void flush();
    // A line of the tool's own (a command that did not complete), on a line
    // of its own after what was received before it.
    void appendNote(const QString& text);

signals:
    // A burst has closed; bytes are all it held, in arrival order.
    void burstClosed(const QByteArray& bytes);

public slots:
    // One read from the port, in arrival order.
    void receive(const QByteArray& bytes, ArrivalTime arrival);
    // value is a byte arriving now, 0..255 (higher bits are ignored).
    void receiveByte(int value);
    // The burst timer's tick.
    void closeBurst();
    void clearReceiveBox();

private:
    void endBurst();
    void runBurstTimer();

    ReceiveBox box_;
    QPointer<QComboBox> keyModeList_;
    QPointer<QTimer> burstTimer_;
    QPointer<SerialPortObject> port_;

    bool inBurst_ = false;
    ArrivalTime burstEnd_;
    QByteArray burstBytes_;
};
