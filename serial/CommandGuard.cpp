#include "CommandGuard.h"

#include <QMetaObject>

void CommandCounter::leave() {
    if (--depth_ > 0 || idleQueued_) return;
    idleQueued_ = true;
    QMetaObject::invokeMethod(this, &CommandCounter::reportIdleIfStill, Qt::QueuedConnection);
}

// Another command may have started before the queued report ran.
void CommandCounter::reportIdleIfStill() {
    idleQueued_ = false;
    if (depth_ == 0) emit idle();
}
