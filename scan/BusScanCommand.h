#pragma once
// The bus scan as one command of the command runner: ExitConfigFrame for
// address 00 first, so no panel stays in configuration state; then for every
// address of the range EnterConfigFrame with the address, ReadInfoFrame, the
// reply window, the verdict on the bursts that closed, and ExitConfigFrame
// with the address when anything answered (and for 00 as well when the
// answer was garbled or carried another address). A stop request ends the scan
// before the next address, so the current one is finished, exit frame and all.
// However the scan ends (done, stopped, or a frame that did not go out while
// the port is still there), its last frame is ExitConfigFrame for 00: a panel
// that was entered and never answered is let out too.
//
// The object outlives the command it makes: the command's steps call back
// into it, and do nothing more once it is gone.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <vector>

#include "BusScan.h"
#include "Command.h"
#include "ReplyListener.h"

class BurstMonitor;
class SerialPortObject;

namespace scan {

struct AddressRange {
    int first = protocol::BusScan::kFirstAddress;
    int last = protocol::BusScan::kLastAddress;

    int count() const { return last - first + 1; }
};

class BusScanCommand : public QObject {
    Q_OBJECT
public:
    // Bursts come from the monitor; the port's reads tell whether a burst is
    // still open when the reply window ends.
    BusScanCommand(BurstMonitor& monitor, SerialPortObject& port, QObject* parent = nullptr);

    // A scan of the range (first <= last, both 01..FE); once it goes on the
    // bus it forgets the results of the one before.
    command::Command command(AddressRange range, std::chrono::milliseconds replyWindow);
    // The same scan's steps without its question, for a command that holds a
    // scan among its own steps.
    std::vector<command::Step> steps(AddressRange range, std::chrono::milliseconds replyWindow);
    // Asks each address once more, alone on the bus: the exit for 00 first,
    // then the address as the scan asks it, with this reply window. The
    // answers go to againResults(); a stop request ends these too.
    std::vector<command::Step> askAgainSteps(const std::vector<int>& addresses,
                                             std::chrono::milliseconds replyWindow);

    // The scan ends once the current address is finished.
    void requestStop() { stopRequested_ = true; }
    bool stopRequested() const { return stopRequested_; }

    // Every address scanned so far, silent ones included, in scan order.
    const std::vector<protocol::BusScan::AddressResult>& results() const { return results_; }
    // The answers of the addresses asked once more.
    const std::vector<protocol::BusScan::AddressResult>& againResults() const {
        return againResults_;
    }

    static QString prompt(AddressRange range);

    // Bytes heard on the bus and kept for the address under way; none
    // outside a scan.
    std::size_t heldBytes() const;

    // The scan is over (done, stopped or failed): the bus is no longer heard.
    // A command that holds the scan's steps calls it when it fails.
    void end();

signals:
    // The scan of total addresses goes on the bus (after its confirmation box).
    void started(int total);
    // done of total addresses are finished, the last one with this result.
    void addressDone(const protocol::BusScan::AddressResult& result, int done, int total);

private:
    void begin(int total);
    void beginAgain(int total);
    // Verdicts go into `into`, emptied first; the bus is heard from the first
    // address on.
    void listen(int total, std::vector<protocol::BusScan::AddressResult>& into);
    void beginAddress(int address, command::Flow& flow);
    void finishAddress(int address, command::Flow& flow);

    // Per address: enter with it, read, the reply window, the verdict.
    void addAddressSteps(int address, std::chrono::milliseconds replyWindow,
                         std::vector<command::Step>& steps);

    ReplyListener listener_;
    std::vector<protocol::BusScan::AddressResult> results_;
    std::vector<protocol::BusScan::AddressResult> againResults_;
    // Where finishAddress puts its verdict: results_, or againResults_.
    std::vector<protocol::BusScan::AddressResult>* into_ = &results_;
    int total_ = 0;
    bool stopRequested_ = false;
};

}  // namespace scan
