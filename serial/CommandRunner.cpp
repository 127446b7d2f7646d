/*
 * Runs a Command's steps as a queue. start moves the steps into rest_ and queues the first
 * advance. advance pops and runs steps until one sets waitingForStep_. The frame sender's
 * frameDone, the delay's elapsed signal and the box callbacks resume it. A failed send swaps the
 * queue for the command's onSendFailure steps and sets failing_, so the command ends as
 * SendFailed. serial_ rises at each start and finish; queued lambdas and box callbacks carry the
 * value they saw and do nothing once it has moved on.
 */
#include "CommandRunner.h"

#include <QMetaObject>

#include <type_traits>
#include <utility>

#include "FrameSender.h"

using namespace command;

// Handed to a Call step only for the length of that call; its edits land in rest_, which advance
// reads next.
class CommandRunner::RunnerFlow final : public Flow {
public:
    explicit RunnerFlow(CommandRunner& runner) : runner_(runner) {}

    void insertNext(std::vector<Step> steps) override {
        // The steps go in at the front in their own order: rest_ {A, B} with steps {X, Y} becomes
        // {X, Y, A, B}.
        runner_.rest_.insert(runner_.rest_.begin(), std::make_move_iterator(steps.begin()),
                             std::make_move_iterator(steps.end()));
    }
    void endHere() override { runner_.rest_.clear(); }

private:
    CommandRunner& runner_;
};

CommandRunner::CommandRunner(FrameSender& sender, CommandUi* ui, QObject* parent)
    : QObject(parent), sender_(sender), ui_(ui), delay_(this) {
    connect(&sender_, &FrameSender::frameDone, this, &CommandRunner::sendDone);
    connect(&delay_, &PreciseDelay::elapsed, this, &CommandRunner::stepDone);
}

CommandRunner::~CommandRunner() = default;

bool CommandRunner::start(Command command) {
    if (busy_) return false;
    current_ = std::move(command);
    // current_ keeps only the name and the failure steps, which fail() takes later.
    rest_.assign(std::make_move_iterator(current_.steps.begin()),
                 std::make_move_iterator(current_.steps.end()));
    current_.steps.clear();
    busy_ = true;
    failing_ = false;
    ++serial_;
    emit busyChanged(true);
    // The first step runs from the event loop, after the click that started it.
    const unsigned serial = serial_;
    QMetaObject::invokeMethod(
        this,
        [this, serial] {
            if (serial == serial_ && busy_) advance();
        },
        Qt::QueuedConnection);
    return true;
}

// Runs the steps that end at once, up to the next one that takes time.
void CommandRunner::advance() {
    // Cleared first: being resumed means the step that was awaited is over.
    waitingForStep_ = false;
    while (busy_ && !waitingForStep_) {
        if (rest_.empty()) {
            finish(failing_ ? Outcome::SendFailed : Outcome::Completed);
            return;
        }
        // Popped before it runs, so a Call's insertNext places steps after the Call itself.
        Step step = std::move(rest_.front());
        rest_.pop_front();
        runStep(std::move(step));
    }
}

void CommandRunner::runStep(Step step) {
    std::visit(
        [this](auto& action) {
            using T = std::decay_t<decltype(action)>;
            if constexpr (std::is_same_v<T, Send>) {
                waitingForStep_ = true;
                sender_.sendHexFrame(action.hexText);
            } else if constexpr (std::is_same_v<T, Wait>) {
                waitingForStep_ = true;
                delay_.start(action.duration);
            } else if constexpr (std::is_same_v<T, Ask>) {
                // Without a window the step ends at once and the loop goes on, so the question
                // counts as OK.
                if (!ui_) return;
                waitingForStep_ = true;
                const unsigned serial = serial_;
                ui_->ask(action.text, action.caption, [this, serial](bool ok) {
                    if (serial == serial_ && busy_) answered(ok);
                });
            } else if constexpr (std::is_same_v<T, Inform>) {
                if (!ui_) return;
                waitingForStep_ = true;
                const unsigned serial = serial_;
                ui_->inform(action.text, action.caption, action.okOnly, [this, serial] {
                    if (serial == serial_ && busy_) advance();
                });
            } else if constexpr (std::is_same_v<T, Progress>) {
                if (ui_) ui_->setProgress(action.value);
            } else if constexpr (std::is_same_v<T, Note>) {
                if (ui_) ui_->note(action.text);
            } else if constexpr (std::is_same_v<T, Call>) {
                RunnerFlow flow(*this);
                if (action.run) action.run(flow);
            }
        },
        step);
}

void CommandRunner::stepDone() {
    if (busy_) advance();
}

void CommandRunner::sendDone(bool sent) {
    if (!busy_ || !waitingForStep_) return;
    // While the failure steps run, a frame that does not go out is passed by instead of failing
    // again.
    if (sent || failing_) {
        advance();
    } else {
        fail();
    }
}

void CommandRunner::answered(bool ok) {
    if (ok) {
        advance();
    } else {
        finish(Outcome::Cancelled);
    }
}

// Nothing more goes on the bus; the command's failure steps tell the user.
void CommandRunner::fail() {
    // failing_ makes the emptied queue end as SendFailed.
    failing_ = true;
    rest_.assign(std::make_move_iterator(current_.onSendFailure.begin()),
                 std::make_move_iterator(current_.onSendFailure.end()));
    current_.onSendFailure.clear();
    advance();
}

void CommandRunner::finish(Outcome outcome) {
    // Stopping the delay keeps a pending elapsed from advancing a command started later, since
    // stepDone checks only busy_.
    delay_.stop();
    rest_.clear();
    busy_ = false;
    waitingForStep_ = false;
    // Resetting current_ empties currentName() and drops any failure steps that were not used.
    current_ = Command{};
    ++serial_;
    emit finished(outcome);
    emit busyChanged(false);
}
