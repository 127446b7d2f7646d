#pragma once
// Reads the serial device and stamps every read with the moment it became
// readable. The window's thread may wake 20 ms late on a busy machine; the
// stamp still tells when the bytes came. Reads wait here until taken; the
// owner is told at most once per 4 ms that some wait, so a steady stream
// wakes the window's thread a few times per burst instead of at every read.
//
// Where a device may be opened twice (POSIX), the reader holds a descriptor
// of its own and reads on a thread of its own; the serial port object's
// QSerialPort only writes. Where a device opens once (Windows), the reader
// reads through that QSerialPort, opened for both, when it signals bytes.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "ArrivalTime.h"

class QSerialPort;

class PortReader {
public:
    struct Read {
        QByteArray bytes;
        ArrivalTime arrival;
    };
    // Both may run on the reader's thread. Reads wait to be taken.
    using ReadyHandler = std::function<void()>;
    // The device failed (adapter pulled, pty master closed); reading has stopped.
    using LostHandler = std::function<void()>;

    PortReader();
    ~PortReader();
    PortReader(const PortReader&) = delete;
    PortReader& operator=(const PortReader&) = delete;

    // How the serial port object opens its QSerialPort beside the reader.
    static QIODevice::OpenMode portOpenMode();
    // Opens the device for reading, before `port` opens it; nothing is read
    // until start(), after `port` has opened.
    bool open(const QString& devicePath);
    void start(QSerialPort& port, ReadyHandler onReady, LostHandler onLost);
    // Stops reading (no handler runs after this returns), drops the reads
    // not taken and closes what open() opened.
    void close();

    // The reads waiting, oldest first; from any thread.
    std::vector<Read> takeReads();

private:
    // The platform's side: the descriptor and thread, or the port's signal.
    struct Source;

    // Whether reads wait that the owner has not been told of.
    bool untold();
    // Queues a read for the owner to take.
    void keep(Read read);
    // Marks the waiting reads told; true when some were not told before.
    bool markTold();
    void dropReads();

    std::unique_ptr<Source> source_;
    std::mutex mutex_;
    std::vector<Read> reads_;
    bool untold_ = false;
};
