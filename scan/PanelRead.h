#pragma once
// Reading a panel's information and judging what came back, as a part of a
// command: the read frame, the reply window for the port's rate, then the
// judgement on the bursts that closed meanwhile, as the scan judges an
// address (one clean reply, several panels at once, nothing). What follows
// the judgement is the command's business: a line in the receive box, or the
// frame that the read was guarding. The receive monitor shows and decodes the
// answer as it does any burst, also when it comes after the window.
//
// The object outlives the commands it builds parts of: their steps call back
// into it, and end the command once it is gone.

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

#include "BusScan.h"
#include "Command.h"
#include "ReplyListener.h"

class BurstMonitor;
class SerialPortObject;

namespace scan {

class PanelRead : public QObject {
    Q_OBJECT
public:
    using Judged = std::function<void(const protocol::BusScan::ReadAnswer&, command::Flow&)>;

    PanelRead(BurstMonitor& monitor, SerialPortObject& port, QObject* parent = nullptr);

    // Appends the read to the command's steps; judged puts what follows the
    // judgement. The command's failure steps begin by no longer listening.
    void addTo(command::Command& command, Judged judged);

    // The window waited after the read frame's quiet time: the tool's own for
    // the open port's rate, unless one is set here (a test on a busy machine
    // widens it).
    std::chrono::milliseconds replyWindow() const;
    void setReplyWindow(std::optional<std::chrono::milliseconds> window);

    // The read's outcome as a line of the receive box; empty for one clean
    // reply, which the receive monitor decodes.
    static QString outcomeLine(const protocol::BusScan::ReadAnswer& answer);

    // Bytes heard and kept; none outside a read.
    std::size_t heldBytes() const { return listener_.heldBytes(); }

private:
    void judge(command::Flow& flow, const Judged& judged);

    ReplyListener listener_;
    QPointer<SerialPortObject> port_;
    std::optional<std::chrono::milliseconds> replyWindow_;
};

}  // namespace scan
