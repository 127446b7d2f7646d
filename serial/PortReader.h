#pragma once
// Reads the serial device on a thread of its own and stamps every read with
// the moment it became readable. The window's thread may wake 20 ms late on a
// busy machine; the stamp still tells when the bytes came. Reads wait here
// until taken; the owner is told at most once per 4 ms that some wait, so a
// steady stream wakes the window's thread a few times per burst instead of
// at every read. POSIX only.

#include <QByteArray>
#include <QString>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ArrivalTime.h"

class PortReader {
public:
    struct Read {
        QByteArray bytes;
        ArrivalTime arrival;
    };
    // Both run on the reader's thread. Reads wait to be taken.
    using ReadyHandler = std::function<void()>;
    // The device failed (adapter pulled, pty master closed); reading has stopped.
    using LostHandler = std::function<void()>;

    PortReader() = default;
    ~PortReader();
    PortReader(const PortReader&) = delete;
    PortReader& operator=(const PortReader&) = delete;

    // Opens the device for reading; nothing is read until start().
    bool open(const QString& devicePath);
    void start(ReadyHandler onReady, LostHandler onLost);
    // Stops the thread (no handler runs after this returns), drops the reads
    // not taken and closes the device.
    void close();

    // The reads waiting, oldest first; from any thread.
    std::vector<Read> takeReads();

private:
    void run(const ReadyHandler& onReady, const LostHandler& onLost);
    // Whether reads wait that the owner has not been told of.
    bool untold();
    void keep(Read read);

    int fd_ = -1;
    // Written once to wake the thread when it must stop.
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Read> reads_;
    bool untold_ = false;
};
