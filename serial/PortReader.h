#pragma once
// Reads the serial device on a thread of its own and stamps every read with
// the moment it became readable. The window's thread may wake 20 ms late on a
// busy machine; the stamp still tells when the bytes came. POSIX only.

#include <QByteArray>
#include <QString>

#include <functional>
#include <thread>

#include "ArrivalTime.h"

class PortReader {
public:
    // Both run on the reader's thread.
    using ReadHandler = std::function<void(const QByteArray& bytes, ArrivalTime arrival)>;
    // The device failed (adapter pulled, pty master closed); reading has stopped.
    using LostHandler = std::function<void()>;

    PortReader() = default;
    ~PortReader();
    PortReader(const PortReader&) = delete;
    PortReader& operator=(const PortReader&) = delete;

    // Opens the device for reading; nothing is read until start().
    bool open(const QString& devicePath);
    void start(ReadHandler onRead, LostHandler onLost);
    // Stops the thread (no handler runs after this returns) and closes the device.
    void close();

private:
    void run(const ReadHandler& onRead, const LostHandler& onLost);

    int fd_ = -1;
    // Written once to wake the thread when it must stop.
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
};
