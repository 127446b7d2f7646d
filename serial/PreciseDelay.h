#pragma once
// A single-shot wait of at least its duration on the steady clock, that ends
// within a fraction of a millisecond after it: a precise QTimer started at the
// moment the wait begins, checked against the deadline when it fires.

#include <QObject>
#include <QTimer>

#include <chrono>

class PreciseDelay : public QObject {
    Q_OBJECT
public:
    explicit PreciseDelay(QObject* parent = nullptr);

    // Starts (or restarts) the wait; a duration of 0 or less ends on the next
    // turn of the event loop.
    void start(std::chrono::milliseconds duration);
    void stop();
    bool isActive() const { return timer_.isActive(); }

signals:
    void elapsed();

private:
    void check();

    QTimer timer_;
    std::chrono::steady_clock::time_point deadline_;
};
