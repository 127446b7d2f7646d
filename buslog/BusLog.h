#pragma once
// The bus log: every frame the tool sent, taken when the port reports its
// bytes written, and every frame it received, cut from the port's stamped
// reads by the silence on the line; each with the time of day, the steady
// clock's time, its direction, its bytes and its meaning. Entries are handed
// on in batches, every 50 ms, in the order of their times: whoever shows or
// keeps them (the page, the log file, the command line) takes a batch at a
// time. The receive box and its 11 ms bursts go their own way beside it.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "ArrivalTime.h"
#include "LogEntry.h"
#include "SilenceCut.h"

class SerialPortObject;

namespace buslog {

// What a received frame means (GBK), empty when nothing is known of it.
using ReceivedMeaning = std::function<std::string(const protocol::Bytes& frame)>;

class BusLog : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kBatchPeriod{50};
    // A read stamped this long ago may still be on its way from the reader's
    // thread: a frame closes, and entries are handed on, only behind it.
    static constexpr std::chrono::milliseconds kLateReadMargin{10};

    explicit BusLog(QObject* parent = nullptr);

    // Takes the port's openings, closings, reads and written frames.
    void listenTo(SerialPortObject& port);
    // By default a received frame means the panel's reply in words; a site
    // open in the tool knows more and puts its own meaning here.
    void setReceivedMeaning(ReceivedMeaning meaning);

    // Hands on now what is due (the batch timer does it every kBatchPeriod
    // while entries wait or a frame is open).
    void handOnDue();

signals:
    // The port opened: a new log file, gaps counted afresh.
    void opened();
    // Entries in the order of their times, each batch after the one before.
    void entriesAdded(const buslog::Entries& entries);
    // The port closed or was lost, after the last entries of its opening.
    void closed();

private:
    void portOpened();
    void portClosed();
    void receive(const QByteArray& bytes, ArrivalTime arrival);
    void written(const QByteArray& bytes, ArrivalTime writtenAt);
    void keep(Direction direction, protocol::Bytes bytes, ArrivalTime at);
    // The local time's offset from UTC in ms, looked up at most once a second:
    // a lookup per entry would cost more than the rest of the entry.
    std::int64_t localOffsetMs();
    // Hands on the entries of times before horizon.
    void handOn(ArrivalTime horizon);

    QPointer<SerialPortObject> port_;
    SilenceCut cut_;
    ReceivedMeaning receivedMeaning_;
    Entries waiting_;
    std::optional<ArrivalTime> lastHandedOn_;
    QTimer batch_;
    bool open_ = false;
    std::int64_t localOffsetMs_ = 0;
    std::optional<ArrivalTime> offsetLookedUp_;
};

}  // namespace buslog
