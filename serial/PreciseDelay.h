#pragma once
// A single-shot wait of at least its duration on the steady clock, that ends
// within a fraction of a millisecond after it. The wake-up is the platform's
// own (a timer descriptor set to the deadline where there is one, a precise
// QTimer elsewhere); whatever wakes, the deadline is checked against the
// clock, so the wait never ends early.

#include <QObject>

#include <chrono>
#include <memory>

class PreciseDelay : public QObject {
    Q_OBJECT
public:
    explicit PreciseDelay(QObject* parent = nullptr);
    ~PreciseDelay() override;

    // Starts (or restarts) the wait; a duration of 0 or less ends on the next
    // turn of the event loop.
    void start(std::chrono::milliseconds duration);
    void stop();
    bool isActive() const { return active_; }

signals:
    void elapsed();

private:
    // The platform's side: the timer descriptor and its notifier, or a QTimer.
    struct Wake;

    // The platform's: one call of check(), on this object's thread, at or
    // soon after deadline_ (a little early is possible: check() waits on);
    // disarm() cancels it.
    void arm();
    void disarm();
    void check();

    std::unique_ptr<Wake> wake_;
    std::chrono::steady_clock::time_point deadline_;
    bool active_ = false;
};
