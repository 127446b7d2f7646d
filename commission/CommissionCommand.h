#pragma once
// Commissioning one planned panel as one command of the command runner: it
// first asks the planned address (enter with it, read).
//
// A panel already at its address (exactly one clean answer naming it): the
// settings that act in configuration state (key count, multi-data interval,
// double-click constant, each when the plan names it), the learning table
// with the write's own frames and pauses, a read back, the exit with its
// address. A key mode other than the plan's is changed only when the panel
// is the only one on the bus: enter with 00 and read, exactly one clean
// answer naming the address; otherwise every panel leaves configuration
// state again, the panel is entered alone, and the mode is reported.
//
// Anything else (nobody, another address, several answers): the new-panel
// path. Enter with 00 and read; nobody: "没有面板应答"; more than one panel:
// "总线上不止一个面板应答：设置地址时总线上只能有这一个面板". Only after exactly
// one clean answer do the set-address and set-mode frames go out (they may
// reach every panel on the bus), then the settings, the table, the read back
// compared with the plan, and the exit for 00, which reaches only this panel.
//
// The baud rate, when the plan names another one than the line's, is the
// last frame before the exit: the panel answers at the new rate only after it
// restarts. Every step is a line in the receive box and said(); a stop ends
// after the current frame with the exit frame for the address entered, so no
// panel stays in configuration state.
//
// The object outlives the command it makes: the command's steps call back
// into it, and end the command once it is gone.

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

#include "BusScan.h"
#include "Command.h"
#include "Site.h"

class BurstMonitor;
class SerialPortObject;

namespace scan {
class PanelRead;
}

namespace commission {

enum class Ending {
    AsPlanned,        // written, read back with the planned address and mode
    ReadBackDiffers,  // done, but the read back (or a mode left alone) differs from the plan
    Refused,          // nobody, or more than one panel, answered: nothing set up
    Stopped,          // the technician stopped it
    PortLost,         // a frame did not go out
};

struct Result {
    Ending ending = Ending::Refused;
    bool newPanel = false;  // the path taken
    QString step;           // where it ended short; empty when done
    QString reason;         // the refusal, or what differs from the plan
    QString warning;        // the baud rate's, when it was sent
    // The read back's clean answer, when there was one.
    std::optional<protocol::BusScan::ReadAnswer> readBack;
    bool tableBegun = false;    // the begin frame of the table went out
    bool tableWritten = false;  // and its end frame
    bool panelChanged = false;  // a frame that changes the panel went out
};

class CommissionCommand : public QObject {
    Q_OBJECT
public:
    CommissionCommand(BurstMonitor& monitor, SerialPortObject& port, QObject* parent = nullptr);
    ~CommissionCommand() override;

    // The pass for the planned panel, on a line running at lineRate bit/s.
    // The panel must have a planned address and rows the write accepts.
    command::Command command(const site::PlannedPanel& planned, int lineRate);

    // Ends the pass after the current frame.
    void requestStop() { stopRequested_ = true; }

    // The reply window of the reads; none for the tool's own for the rate.
    void setReplyWindow(std::optional<std::chrono::milliseconds> window);

    // The last pass that ended.
    const std::optional<Result>& result() const { return result_; }

    // The ending's word in the record and the lines: 完成, 回读不符, 拒绝, 已停止, 串口发送失败.
    static QString endingText(Ending ending);

signals:
    // A step begins: one line.
    void said(const QString& line);
    void ended(const commission::Result& result);

private:
    using Steps = std::vector<command::Step>;

    Steps say(const QString& line);
    Steps tell(const QString& line);
    Steps send(std::string frame);
    Steps enter(const std::string& address);
    Steps read(std::function<void(const protocol::BusScan::ReadAnswer&, command::Flow&)> judged);
    Steps finish(Ending ending);

    void firstAnswer(const protocol::BusScan::ReadAnswer& answer, command::Flow& flow);
    void newPanelAnswer(const protocol::BusScan::ReadAnswer& answer, command::Flow& flow);
    void onlyPanelAnswer(const protocol::BusScan::ReadAnswer& answer, command::Flow& flow);
    void readBackAnswer(const protocol::BusScan::ReadAnswer& answer, command::Flow& flow);
    void refuse(const QString& reason, command::Flow& flow);
    void checkStop(command::Flow& flow);

    Steps setModeSteps();
    Steps restSteps();
    Steps settingSteps();
    Steps tableSteps();
    Steps closingSteps();
    Steps failureSteps();

    scan::PanelRead* read_;
    site::PlannedPanel planned_;
    std::string address_;  // the planned address, two digits
    int lineRate_ = 9600;
    std::string entered_;  // the address the last enter frame named
    Steps readFailure_;    // the reads' own steps for a frame that did not go out
    bool stopRequested_ = false;
    bool running_ = false;
    Result current_;
    std::optional<Result> result_;
};

// Keeps the pass in the panel's record, saying no more than the bus
// confirmed: 调试结果, 失败步骤 and 调试时间 always; 写入时间 when the table's end
// frame went out (emptied when a write began and did not end); the read
// back's time, address and mode when the read back answered (emptied when
// the pass changed the panel and no read back confirmed it).
void recordPass(site::Record& record, const Result& result, const std::string& at);

}  // namespace commission
