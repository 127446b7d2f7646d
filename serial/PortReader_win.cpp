#include <QSerialPort>

#include <utility>

#include "PortReader.h"

// A COM port opens once: the serial port object's QSerialPort is opened for
// reading and writing, and each readyRead is one read, stamped when the
// window's thread gets to it (as close to its arrival as this platform tells).
struct PortReader::Source {
    QMetaObject::Connection readyRead;
};

PortReader::PortReader() : source_(std::make_unique<Source>()) {}

PortReader::~PortReader() { close(); }

QIODevice::OpenMode PortReader::portOpenMode() { return QIODevice::ReadWrite; }

bool PortReader::open(const QString&) {
    close();
    return true;
}

void PortReader::start(QSerialPort& port, ReadyHandler onReady, LostHandler) {
    // A failing device is reported by the port's own errorOccurred, which the
    // serial port object watches.
    source_->readyRead = QObject::connect(
        &port, &QSerialPort::readyRead, &port,
        [this, &port, onReady = std::move(onReady)] {
            const ArrivalTime now = ArrivalClock::now();
            const QByteArray bytes = port.readAll();
            if (bytes.isEmpty()) return;
            keep({bytes, now});
            if (markTold()) onReady();
        });
}

void PortReader::close() {
    QObject::disconnect(source_->readyRead);
    dropReads();
}
