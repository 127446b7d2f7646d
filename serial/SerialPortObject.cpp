#include "SerialPortObject.h"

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
    connect(port_, &QSerialPort::bytesWritten, this, &SerialPortObject::bytesWritten);
    sendDeadline_.setSingleShot(true);
    sendDeadline_.setTimerType(Qt::PreciseTimer);
    // A stalled line (flow stopped, the other end not reading) fails the send
    // instead of holding the command forever.
    connect(&sendDeadline_, &QTimer::timeout, this, [this] { finishSend(false); });
}

SerialPortObject::~SerialPortObject() {
    // Nobody is told of a send cut short by the window going away.
    sendPending_ = false;
    closeDevice();
}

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
    if (portNumber_ < 1) return false;
    // Through a ports/ link the device is opened by its own name: the lock
    // file is named after the path opened, and only that name makes the lock
    // the one every other program takes for the device (root ignores TIOCEXCL).
    const QString path = devicePath();
    const QFileInfo link(path);
    const QString device = link.isSymLink() ? link.canonicalFilePath() : QString();
    port_->setPortName(device.isEmpty() ? path : device);
    // QSerialPort takes the lock file and TIOCEXCL: a second opener fails.
    if (!port_->open(QIODevice::ReadWrite)) {
        port_->clearError();
        return false;
    }
    ++generation_;
    if (!applySettings()) {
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

// Each setting the device refuses fails the opening.
bool SerialPortObject::applySettings() {
    if (!isDataBitsCode(dataBits_) || !isParityCode(parityScheme_)) return false;
    return port_->setBaudRate(baudRate_) &&
           port_->setDataBits(static_cast<QSerialPort::DataBits>(dataBits_)) &&
           port_->setParity(kParity[static_cast<std::size_t>(parityScheme_)]) &&
           port_->setStopBits(kStopBits[static_cast<std::size_t>(stopBits_ - 1)]) &&
           port_->setFlowControl(QSerialPort::NoFlowControl);
}

void SerialPortObject::startSend(const protocol::Bytes& bytes) {
    if (!isOpen() || losing_ || sendPending_) {
        reportSendLater(false);
        return;
    }
    if (bytes.empty()) {
        reportSendLater(true);
        return;
    }
    // Output that an earlier frame handed to the driver is not discarded: it
    // may still be going out on the wire.
    const auto size = static_cast<qint64>(bytes.size());
    if (port_->write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
        port_->clear(QSerialPort::Output);
        port_->clearError();
        reportSendLater(false);
        return;
    }
    sendPending_ = true;
    sendDeadline_.start(timeout_);
}

void SerialPortObject::bytesWritten() {
    if (sendPending_ && port_->bytesToWrite() == 0) finishSend(true);
}

void SerialPortObject::finishSend(bool ok) {
    if (!sendPending_) return;
    sendPending_ = false;
    sendDeadline_.stop();
    if (!ok && port_->isOpen()) {
        port_->clear(QSerialPort::Output);
        port_->clearError();
    }
    emit sendFinished(ok);
}

void SerialPortObject::reportSendLater(bool ok) {
    QMetaObject::invokeMethod(
        this, [this, ok] { emit sendFinished(ok); }, Qt::QueuedConnection);
}

void SerialPortObject::deliverReceived() {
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
        // from under it; close from the event loop.
        const unsigned generation = generation_;
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == generation_) losePort();
            },
            Qt::QueuedConnection);
    } else if (error == QSerialPort::WriteError) {
        finishSend(false);
    }
}

void SerialPortObject::losePort() {
    if (!port_->isOpen()) return;
    closeDevice();
    emit portLost();
}

void SerialPortObject::closeDevice() {
    losing_ = false;
    finishSend(false);
    if (!port_->isOpen()) return;
    ++generation_;
    port_->close();
    port_->clearError();
}
