#include "SerialPortObject.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <array>
#include <utility>

#include "DataFolder.h"
#include "PortNumberRule.h"

namespace {

// The line settings in Qt's terms, in the order of their enums.
constexpr std::array<QSerialPort::StopBits, 3> kStopBits = {
    QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};
constexpr std::array<QSerialPort::Parity, 5> kParity = {
    QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity, QSerialPort::MarkParity,
    QSerialPort::SpaceParity};

bool isDataBitsCount(int bits) { return bits >= QSerialPort::Data5 && bits <= QSerialPort::Data8; }

template <class Setting, class QtValue, std::size_t N>
Setting fromQt(const std::array<QtValue, N>& table, QtValue value, Setting otherwise) {
    const auto found = std::find(table.begin(), table.end(), value);
    return found == table.end() ? otherwise : static_cast<Setting>(found - table.begin());
}

}  // namespace

SerialPortObject::SerialPortObject(QObject* parent)
    : QObject(parent), port_(new QSerialPort(this)) {
    setObjectName(QStringLiteral("端口1"));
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

void SerialPortObject::setSettings(const PortSettings& settings) { settings_ = adjusted(settings); }

PortSettings SerialPortObject::settings() const {
    if (!port_->isOpen()) return settings_;
    PortSettings real = settings_;
    real.rate = static_cast<int>(port_->baudRate());
    real.dataBits = static_cast<int>(port_->dataBits());
    real.stopBits = fromQt(kStopBits, port_->stopBits(), settings_.stopBits);
    real.parity = fromQt(kParity, port_->parity(), settings_.parity);
    return real;
}

bool SerialPortObject::isOpen() const { return port_->isOpen(); }

QString SerialPortObject::devicePath() const {
    // File names as the system spells them, whatever the folder's characters.
    const std::string folder = QFile::encodeName(DataFolder::portsPath()).toStdString();
    return QFile::decodeName(QByteArray::fromStdString(devicePathForPort(settings_.number, folder)));
}

bool SerialPortObject::start() {
    if (closeDevice()) emit closed();
    lastOpenFailure_ = PortOpenFailure();
    // Through a ports/ link the device is opened by its own name: the lock
    // file is named after the path opened, and only that name makes the lock
    // the one every other program takes for the device (root ignores TIOCEXCL).
    const QString path = devicePath();
    const QFileInfo link(path);
    const QString device = link.isSymLink() ? link.canonicalFilePath() : QString();
    const QString target = device.isEmpty() ? path : device;
    port_->setPortName(target);
    // QSerialPort takes the lock file and TIOCEXCL: a second opener fails.
    // So the reader opens first. Both fail alike (no device, no permission,
    // held elsewhere); what Qt reports for its opening tells the user why.
    const bool reading = reader_.open(target);
    const QString readError = reading ? QString() : qt_error_string(errno);
    const bool writing = port_->open(PortReader::portOpenMode());
    if (!reading || !writing) {
        lastOpenFailure_ =
            writing ? PortOpenFailure::fromPortError(target, QSerialPort::OpenError, readError)
                    : PortOpenFailure::fromPortError(target, port_->error(), port_->errorString());
        if (writing) port_->close();
        reader_.close();
        port_->clearError();
        return false;
    }
    ++generation_;
    if (!applySettings()) {
        lastOpenFailure_ =
            port_->error() == QSerialPort::NoError
                ? PortOpenFailure::settingsRefused(target)
                : PortOpenFailure::fromPortError(target, port_->error(), port_->errorString());
        closeDevice();
        return false;
    }
    // A pseudo-terminal has no modem lines, so RTS may be refused there; a
    // real adapter takes it. Either way the line works.
    port_->setRequestToSend(true);
    port_->clear(QSerialPort::AllDirections);
    port_->clearError();
    startReading();
    emit opened();
    return true;
}

void SerialPortObject::stop() {
    if (closeDevice()) emit closed();
}

// Each setting the device refuses fails the opening.
bool SerialPortObject::applySettings() {
    const auto parity = static_cast<std::size_t>(settings_.parity);
    const auto stopBits = static_cast<std::size_t>(settings_.stopBits);
    if (!isDataBitsCount(settings_.dataBits) || parity >= kParity.size() ||
        stopBits >= kStopBits.size()) {
        return false;
    }
    return port_->setBaudRate(settings_.rate) &&
           port_->setDataBits(static_cast<QSerialPort::DataBits>(settings_.dataBits)) &&
           port_->setParity(kParity[parity]) && port_->setStopBits(kStopBits[stopBits]) &&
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
    sending_ = QByteArray(reinterpret_cast<const char*>(bytes.data()), size);
    handedOver_.reset();
    sendDeadline_.start(kDefaultTimeout);
    // Handed to the driver now rather than at the next turn of the event
    // loop: what the frame's time says is then when it left the tool, before
    // any answer to it can come back.
    startingSend_ = true;
    port_->flush();
    startingSend_ = false;
    if (sendPending_ && port_->bytesToWrite() == 0) handedOver_ = ArrivalClock::now();
}

void SerialPortObject::bytesWritten() {
    if (sendPending_ && port_->bytesToWrite() == 0) finishSend(true);
}

void SerialPortObject::finishSend(bool ok) {
    if (!sendPending_) return;
    // A write that fails inside startSend is reported from the event loop.
    if (startingSend_) {
        QMetaObject::invokeMethod(
            this, [this, ok] { finishSend(ok); }, Qt::QueuedConnection);
        return;
    }
    sendPending_ = false;
    sendDeadline_.stop();
    const QByteArray bytes = std::exchange(sending_, QByteArray());
    if (!ok && port_->isOpen()) {
        port_->clear(QSerialPort::Output);
        port_->clearError();
    }
    if (ok) emit written(bytes, handedOver_.value_or(ArrivalClock::now()));
    emit sendFinished(ok);
}

void SerialPortObject::reportSendLater(bool ok) {
    QMetaObject::invokeMethod(
        this, [this, ok] { emit sendFinished(ok); }, Qt::QueuedConnection);
}

void SerialPortObject::startReading() {
    const unsigned generation = generation_;
    reader_.start(
        *port_,
        [this] {
            QMetaObject::invokeMethod(this, [this] { deliverReceived(); }, Qt::QueuedConnection);
        },
        [this, generation] { loseLater(generation); });
}

void SerialPortObject::deliverReceived() {
    for (PortReader::Read& read : reader_.takeReads()) taken_.push_back(std::move(read));
    // Called again from inside a handler (a nested event loop): the reads
    // taken now come after those still being delivered, and wait for them.
    if (delivering_) return;
    delivering_ = true;
    // A handler that restarts or closes the port drops what is left here.
    while (!taken_.empty()) {
        const PortReader::Read read = std::move(taken_.front());
        taken_.pop_front();
        emit received(read.bytes, read.arrival);
    }
    delivering_ = false;
}

void SerialPortObject::onError(QSerialPort::SerialPortError error) {
    // A device that fails reports it again on every turn of the event loop:
    // the port is gone.
    const bool lost = error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
    if (lost && port_->isOpen() && !losing_) {
        losing_ = true;
        // Closing inside Qt's own notification would pull the device from
        // under it; close from the event loop.
        loseLater(generation_);
    } else if (error == QSerialPort::WriteError) {
        finishSend(false);
    }
}

// Safe from the reader's thread: only the window's thread compares generations.
void SerialPortObject::loseLater(unsigned generation) {
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == generation_) losePort();
        },
        Qt::QueuedConnection);
}

void SerialPortObject::losePort() {
    if (!port_->isOpen()) return;
    // What the device gave before it failed is still shown.
    const unsigned generation = generation_;
    deliverReceived();
    if (generation != generation_) return;
    closeDevice();
    emit portLost();
}

bool SerialPortObject::closeDevice() {
    losing_ = false;
    finishSend(false);
    if (!port_->isOpen()) return false;
    ++generation_;
    reader_.close();
    taken_.clear();
    port_->close();
    port_->clearError();
    return true;
}
