#include "SerialPortObject.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <array>

#include "DataFolder.h"
#include "PortNumberRule.h"

namespace {

// Line setting codes as the window gives them, in Qt's terms.
constexpr std::array<QSerialPort::StopBits, 3> kStopBits = {
    QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};  // codes 1..3
constexpr std::array<QSerialPort::Parity, 5> kParity = {
    QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity, QSerialPort::MarkParity,
    QSerialPort::SpaceParity};  // codes 0..4

bool isDataBitsCode(int bits) { return bits >= QSerialPort::Data5 && bits <= QSerialPort::Data8; }

bool isParityCode(int scheme) { return scheme >= 0 && scheme < static_cast<int>(kParity.size()); }

}  // namespace

SerialPortObject::SerialPortObject(QObject* parent)
    : QObject(parent), port_(new QSerialPort(this)) {
    setObjectName(QStringLiteral("端口1"));
    connect(port_, &QSerialPort::readyRead, this, &SerialPortObject::deliverReceived);
    connect(port_, &QSerialPort::errorOccurred, this, &SerialPortObject::onError);
}

SerialPortObject::~SerialPortObject() { closeDevice(); }

void SerialPortObject::setPortNumber(int number) { portNumber_ = std::max(number, 1); }

void SerialPortObject::setBaudRate(int rate) { baudRate_ = std::max(rate, 0); }

void SerialPortObject::setDataBits(int bits) { dataBits_ = bits; }

void SerialPortObject::setStopBits(int code) { stopBits_ = std::clamp(code, 1, 3); }

void SerialPortObject::setParityCheck(bool check) { parityCheck_ = check; }

void SerialPortObject::setParityScheme(int scheme) { parityScheme_ = scheme; }

void SerialPortObject::setTimeout(std::chrono::milliseconds timeout) {
    timeout_ = std::max(timeout, std::chrono::milliseconds{0});
}

bool SerialPortObject::isOpen() const { return port_->isOpen(); }

QString SerialPortObject::devicePath() const {
    return devicePathForPort(portNumber_, DataFolder::portsPath());
}

bool SerialPortObject::start() {
    closeDevice();
    lastOpenFailure_ = PortOpenFailure();
    if (portNumber_ < 1) return false;
    // Through a ports/ link the device is opened by its own name: the lock
    // file is named after the path opened, and only that name makes the lock
    // the one every other program takes for the device (root ignores TIOCEXCL).
    const QString path = devicePath();
    const QFileInfo link(path);
    const QString device = link.isSymLink() ? link.canonicalFilePath() : QString();
    const QString opened = device.isEmpty() ? path : device;
    port_->setPortName(opened);
    // QSerialPort takes the lock file and TIOCEXCL: a second opener fails.
    if (!port_->open(QIODevice::ReadWrite)) {
        lastOpenFailure_ =
            PortOpenFailure::fromPortError(opened, port_->error(), port_->errorString());
        port_->clearError();
        return false;
    }
    ++generation_;
    if (!applySettings()) {
        lastOpenFailure_ =
            port_->error() == QSerialPort::NoError
                ? PortOpenFailure::settingsRefused(opened)
                : PortOpenFailure::fromPortError(opened, port_->error(), port_->errorString());
        closeDevice();
        return false;
    }
    // A pseudo-terminal has no modem lines, so RTS may be refused there; a
    // real adapter takes it. Either way the line works.
    port_->setRequestToSend(true);
    port_->clear(QSerialPort::AllDirections);
    port_->clearError();
    return true;
}

void SerialPortObject::stop() { closeDevice(); }

// Each setting the device refuses fails the opening.
bool SerialPortObject::applySettings() {
    if (!isDataBitsCode(dataBits_) || !isParityCode(parityScheme_)) return false;
    return port_->setBaudRate(baudRate_) &&
           port_->setDataBits(static_cast<QSerialPort::DataBits>(dataBits_)) &&
           port_->setParity(kParity[static_cast<std::size_t>(parityScheme_)]) &&
           port_->setStopBits(kStopBits[static_cast<std::size_t>(stopBits_ - 1)]) &&
           port_->setFlowControl(QSerialPort::NoFlowControl);
}

bool SerialPortObject::send(const protocol::Bytes& bytes) {
    if (!isOpen() || losing_) return false;
    if (bytes.empty()) return true;
    // Received bytes still waiting are dropped, as before every frame. Output
    // that earlier sends handed to the driver is not: it may still be going
    // out (a command started inside another's pause sends right after it),
    // and discarding it would cut that frame off on the bus.
    sending_ = true;
    writeFailed_ = false;
    port_->clear(QSerialPort::Input);
    const auto size = static_cast<qint64>(bytes.size());
    bool ok = port_->write(reinterpret_cast<const char*>(bytes.data()), size) == size;
    const QDeadlineTimer deadline(timeout_);
    while (ok && port_->bytesToWrite() > 0 && !writeFailed_ && !losing_ && !deadline.hasExpired()) {
        port_->waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
    }
    ok = ok && port_->isOpen() && port_->bytesToWrite() == 0 && !writeFailed_ && !losing_;
    sending_ = false;
    if (losing_) {
        readWhileSending_ = false;
        losePort();
        return false;
    }
    if (!ok) {
        // Whatever did not go out is dropped, so it cannot leak into the next frame.
        port_->clear(QSerialPort::Output);
        port_->clearError();
    }
    // Bytes that came in while the write was waited for are handed out from the
    // event loop, never from inside a send.
    if (readWhileSending_) {
        readWhileSending_ = false;
        QMetaObject::invokeMethod(this, &SerialPortObject::deliverReceived, Qt::QueuedConnection);
    }
    return ok;
}

void SerialPortObject::deliverReceived() {
    if (sending_) {
        readWhileSending_ = true;
        return;
    }
    if (!port_->isOpen()) return;
    const QByteArray data = port_->readAll();
    const unsigned generation = generation_;
    for (char byte : data) {
        emit byteReceived(static_cast<unsigned char>(byte));
        if (generation != generation_) return;
    }
}

void SerialPortObject::onError(QSerialPort::SerialPortError error) {
    // A read that fails leaves the device readable-with-error, and Qt would
    // report it again on every turn of the event loop: the port is gone.
    const bool lost = error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
    if (lost && port_->isOpen() && !losing_) {
        losing_ = true;
        // Closing inside Qt's own read notification would pull the buffer
        // from under it; close from the event loop (or at the end of a send).
        if (!sending_) {
            const unsigned generation = generation_;
            QMetaObject::invokeMethod(
                this,
                [this, generation] {
                    if (generation == generation_) losePort();
                },
                Qt::QueuedConnection);
        }
    } else if (error == QSerialPort::WriteError && sending_) {
        writeFailed_ = true;
    }
}

void SerialPortObject::losePort() {
    if (!port_->isOpen()) return;
    closeDevice();
    emit portLost();
}

void SerialPortObject::closeDevice() {
    losing_ = false;
    if (!port_->isOpen()) return;
    ++generation_;
    port_->close();
    port_->clearError();
}
