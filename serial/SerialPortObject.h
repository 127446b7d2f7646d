#pragma once
// The serial port object 端口1: the line settings the window gives it, a start
// that (re)opens the device with exclusive access, an asynchronous send with a
// time-out, and every read from the device delivered on the owning thread, in
// arrival order, with the time it arrived. It says when it opened, closed or
// lost its device.

#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <chrono>
#include <deque>
#include <optional>

#include "ArrivalTime.h"
#include "HexCodec.h"
#include "PortOpenFailure.h"
#include "PortReader.h"
#include "PortSettings.h"

class SerialPortObject : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{1000};

    explicit SerialPortObject(QObject* parent = nullptr);
    ~SerialPortObject() override;

    // The settings of the next start(), adjusted(). Fixed for this tool, not
    // settings: no flow control, RTS kept on, DTR as the driver has it, and a
    // send time-out of kDefaultTimeout.
    void setSettings(const PortSettings& settings);
    // While open: what the device was opened with, as the port reports it.
    // While closed: the settings of the next start.
    PortSettings settings() const;

    // Closes the port if open (bytes not yet delivered are lost), then opens
    // the device for the port number with the settings.
    bool start();
    // Why the last start failed (reason None after one that opened).
    const PortOpenFailure& lastOpenFailure() const { return lastOpenFailure_; }
    // Closes the port if open and releases the device.
    void stop();
    // Starts writing the bytes. Exactly one sendFinished follows, never from
    // inside this call: true once every byte is handed to the driver; false
    // when the port is not open, another send is under way, the write fails,
    // the port is lost, or the time-out passes first (the rest is then
    // dropped, so it cannot leak into the next frame).
    void startSend(const protocol::Bytes& bytes);
    bool isSending() const { return sendPending_; }
    bool isOpen() const;

    // The device path the port number resolves to now (for messages and tests).
    QString devicePath() const;

    // Emits received now for every read taken so far. Reads are otherwise
    // handed over a few milliseconds late, in batches: whoever closes bursts
    // by a timer catches up first.
    void deliverReceived();

signals:
    // One read: its bytes in arrival order and when they reached the tool,
    // which may be well before this thread gets to them.
    void received(const QByteArray& bytes, ArrivalTime arrival);
    void sendFinished(bool ok);
    // A send's bytes have all been handed to the driver; writtenAt (on the
    // clock of the arrival stamps) is when the last of them was. A frame that
    // fits the driver's buffer goes in one piece from inside startSend, and
    // writtenAt is then that moment; the report itself comes from the event
    // loop. sendFinished(true) follows at once.
    void written(const QByteArray& bytes, ArrivalTime writtenAt);
    // A start opened the device.
    void opened();
    // stop(), or a start, closed the open device.
    void closed();
    // The open port failed (adapter pulled, pty master closed); it is closed now.
    void portLost();

private:
    void startReading();
    void onError(QSerialPort::SerialPortError error);
    // True when the device was open.
    bool closeDevice();
    void loseLater(unsigned generation);
    void losePort();
    bool applySettings();
    void bytesWritten();
    void finishSend(bool ok);
    void reportSendLater(bool ok);

    QSerialPort* port_;
    // Takes the reads, on a thread of its own where the platform allows a
    // second descriptor (the QSerialPort then only writes).
    PortReader reader_;
    // Reads taken from the reader and not yet delivered, oldest first;
    // closing the device drops them.
    std::deque<PortReader::Read> taken_;
    bool delivering_ = false;
    PortSettings settings_;
    PortOpenFailure lastOpenFailure_;

    // Counts openings and closings, so that a failure reported for an earlier
    // opening is ignored.
    unsigned generation_ = 0;
    bool sendPending_ = false;
    // The bytes of the send under way, for written(), and when the last of
    // them went to the driver, once known.
    QByteArray sending_;
    std::optional<ArrivalTime> handedOver_;
    bool startingSend_ = false;
    QTimer sendDeadline_;
    // The device has failed; it is closed and reported once, from outside Qt's handlers.
    bool losing_ = false;
};
