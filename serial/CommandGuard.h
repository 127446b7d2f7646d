#pragma once
// Commands pause with events running, so a close request can arrive in the
// middle of one. Each command holds a CommandGuard on the window's counter;
// the window defers its close while the counter is busy and finishes it on idle().

#include <QObject>

class CommandCounter : public QObject {
    Q_OBJECT
public:
    explicit CommandCounter(QObject* parent = nullptr) : QObject(parent) {}

    bool isBusy() const { return depth_ > 0; }
    int depth() const { return depth_; }

signals:
    // The outermost command has ended. Sent from the event loop, after the
    // command's handler has returned, so a receiver may close the window.
    void idle();

private:
    friend class CommandGuard;
    void enter() { ++depth_; }
    void leave();
    void reportIdleIfStill();

    int depth_ = 0;
    bool idleQueued_ = false;
};

class CommandGuard {
public:
    explicit CommandGuard(CommandCounter& counter) : counter_(counter) { counter_.enter(); }
    ~CommandGuard() { counter_.leave(); }
    CommandGuard(const CommandGuard&) = delete;
    CommandGuard& operator=(const CommandGuard&) = delete;

private:
    CommandCounter& counter_;
};
