#include "FrameSender.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

// While a pause runs, a request to quit (QCoreApplication::quit(), the session
// ending) would make Qt close the windows under the command that is pausing.
// The filter swallows it and asks again when the outermost pause is over.
class QuitDeferral : public QObject {
public:
    explicit QuitDeferral(QObject* app) : QObject(app) { app->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (depth_ > 0 && watched == parent() && event->type() == QEvent::Quit) {
            quitRequested_ = true;
            return true;
        }
        return false;
    }

    void enter() { ++depth_; }

    void leave() {
        if (--depth_ > 0 || !quitRequested_) return;
        quitRequested_ = false;
        // Queued, so the command that paused finishes before the quit is made.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    }

private:
    int depth_ = 0;
    bool quitRequested_ = false;
};

QuitDeferral* quitDeferral() {
    static QPointer<QuitDeferral> deferral;
    if (!deferral && QCoreApplication::instance()) {
        deferral = new QuitDeferral(QCoreApplication::instance());
    }
    return deferral;
}

class PauseScope {
public:
    PauseScope() : deferral_(quitDeferral()) {
        if (deferral_) deferral_->enter();
    }
    ~PauseScope() {
        if (deferral_) deferral_->leave();
    }
    PauseScope(const PauseScope&) = delete;
    PauseScope& operator=(const PauseScope&) = delete;

private:
    QPointer<QuitDeferral> deferral_;
};

}  // namespace

void pauseWithEvents(int ms) {
    if (ms <= 0) return;
    PauseScope scope;
    QElapsedTimer clock;
    clock.start();
    // The wake-up timer lets the dispatcher sleep until the pause is due; it
    // is armed again when a tick came a little early or an inner pause used it.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
    for (qint64 elapsed = clock.elapsed(); elapsed <= ms; elapsed = clock.elapsed()) {
        if (!wake.isActive())
            wake.start(static_cast<int>(std::min<qint64>(qint64{ms} + 1 - elapsed, INT_MAX)));
        // Not QEventLoop::exec(): after QCoreApplication::exit() it returns at
        // once, and the pause would spin.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

bool FrameSender::sendHexFrame(std::string_view hexText) {
    if (!port_) return false;
    if (!port_->send(protocol::HexCodec::hexTextToBytes(hexText))) return false;
    pauseWithEvents(static_cast<int>(std::min<std::size_t>(hexText.size(), INT_MAX)));
    return true;
}
