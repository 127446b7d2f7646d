#pragma once
// Runs one bus command at a time, step by step, on the window's thread.
// Nothing here waits inside a handler: a wait is a timer, a send ends when the
// port reports the bytes written (then the frame's own quiet time), a question
// ends when its box is answered. The window disables what a command reads or
// starts while busyChanged(true) holds.

#include <QObject>

#include <deque>
#include <memory>

#include "Command.h"
#include "CommandUi.h"
#include "PreciseDelay.h"

class FrameSender;

class CommandRunner : public QObject {
    Q_OBJECT
public:
    // ui may be null: questions then count as OK and informations are skipped.
    CommandRunner(FrameSender& sender, command::CommandUi* ui, QObject* parent = nullptr);
    ~CommandRunner() override;

    // Starts the command; false (and nothing done) while another one runs.
    bool start(command::Command command);
    bool isBusy() const { return busy_; }
    // The running command's name; empty when idle.
    const QString& currentName() const { return current_.name; }

signals:
    void busyChanged(bool busy);
    // After the last step (or the cancel, or the failure steps); busyChanged(false) follows.
    void finished(command::Outcome outcome);

private:
    class RunnerFlow;

    void advance();
    void runStep(command::Step step);
    void stepDone();
    void sendDone(bool sent);
    void answered(bool ok);
    void fail();
    void finish(command::Outcome outcome);

    FrameSender& sender_;
    command::CommandUi* ui_;
    PreciseDelay delay_;
    command::Command current_;
    std::deque<command::Step> rest_;
    bool busy_ = false;
    bool failing_ = false;
    bool waitingForStep_ = false;
    // Counts commands, so an answer that comes for an earlier one is ignored.
    unsigned serial_ = 0;
};
