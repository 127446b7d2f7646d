#pragma once
// The serial port object 端口1: the line settings the window gives it, a start
// that (re)opens the device with exclusive access, an asynchronous send with a
// time-out, and one byteReceived per received byte on the owning thread, in
// arrival order.

#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <chrono>

#include "HexCodec.h"

class SerialPortObject : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{1000};

    explicit SerialPortObject(QObject* parent = nullptr);
    ~SerialPortObject() override;

    // Setters store the adjusted value; readers give what was stored.
    void setPortNumber(int number);  // below 1 stored as 1
    int portNumber() const { return portNumber_; }
    void setBaudRate(int rate);  // negative stored as 0; 0 is refused by the device at start
    int baudRate() const { return baudRate_; }
    void setDataBits(int bits);  // 5..8 open; anything else is refused at start
    int dataBits() const { return dataBits_; }
    void setStopBits(int code);  // 1 one, 2 one and a half, 3 two; clamped to 1..3
    int stopBits() const { return stopBits_; }
    void setParityCheck(bool check);
    bool parityCheck() const { return parityCheck_; }
    void setParityScheme(int scheme);  // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int parityScheme() const { return parityScheme_; }
    void setTimeout(std::chrono::milliseconds timeout);  // negative stored as 0
    std::chrono::milliseconds timeout() const { return timeout_; }
    // Fixed for this tool, not settings: no flow control, RTS kept on, DTR as
    // the driver has it.

    // Closes the port if open (bytes not yet delivered are lost), then opens
    // the device for the port number with the current settings.
    bool start();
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

signals:
    void byteReceived(int value);
    void sendFinished(bool ok);
    // The open port failed (adapter pulled, pty master closed); it is closed now.
    void portLost();

private:
    void deliverReceived();
    void onError(QSerialPort::SerialPortError error);
    void closeDevice();
    void losePort();
    bool applySettings();
    void bytesWritten();
    void finishSend(bool ok);
    void reportSendLater(bool ok);

    QSerialPort* port_;
    int portNumber_ = 1;
    int baudRate_ = 9600;
    int dataBits_ = 8;
    int stopBits_ = 1;
    bool parityCheck_ = false;
    int parityScheme_ = 0;
    std::chrono::milliseconds timeout_ = kDefaultTimeout;

    // Counts openings and closings, so a delivery loop notices that a handler
    // restarted or lost the port and drops the rest of its bytes.
    unsigned generation_ = 0;
    bool sendPending_ = false;
    QTimer sendDeadline_;
    // The device has failed; it is closed and reported once, from outside Qt's handlers.
    bool losing_ = false;
};
