#include "ModalSteps.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <vector>

namespace {

// The started ModalSteps, innermost last; only the innermost answers.
std::vector<ModalSteps*>& started() {
    static std::vector<ModalSteps*> list;
    return list;
}

void forget(ModalSteps* steps) {
    auto& list = started();
    list.erase(std::remove(list.begin(), list.end(), steps), list.end());
}

QString describe(QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) return box->text();
    return w->windowTitle();
}

}  // namespace

ModalSteps::ModalSteps() {
    poll_.setInterval(1);
    poll_.setTimerType(Qt::PreciseTimer);
    connect(&poll_, &QTimer::timeout, this, &ModalSteps::poll);
}

ModalSteps::~ModalSteps() {
    poll_.stop();
    forget(this);
}

ModalSteps& ModalSteps::thenWhen(const QString& what, std::function<bool()> ready,
                                 std::function<void()> act) {
    addStep(nullptr, what, std::move(ready), [act](QWidget*, FoundAt) { act(); });
    return *this;
}

void ModalSteps::addStep(const QMetaObject* type, const QString& what, std::function<bool()> ready,
                         std::function<void(QWidget*, FoundAt)> act) {
    steps_.push_back({type, what, std::move(ready), std::move(act)});
}

void ModalSteps::start() {
    started().push_back(this);
    clock_.start();
    poll_.start();
}

bool ModalSteps::finish() {
    poll_.stop();
    forget(this);
    if (!steps_.empty()) {
        fail(QStringLiteral("%1 never came").arg(steps_.front().what));
        steps_.clear();
    }
    return failure_.isEmpty();
}

bool ModalSteps::run(const std::function<void()>& action, const std::function<bool()>& done) {
    start();
    action();
    if (done && !QTest::qWaitFor(done, static_cast<int>(kDeadlineMs) + 5000)) {
        fail(QStringLiteral("the action did not end"));
    }
    const bool allDone = finish();
    if (!allDone) qWarning("%s", qUtf8Printable(failure_));
    return allDone;
}

void ModalSteps::poll() {
    // A step's act runs on the next turn of the event loop; until then the
    // widget it answers is still open and must not be taken for the next one.
    if (started().empty() || started().back() != this || pending_ > 0) return;
    QWidget* modal = QApplication::activeModalWidget();
    const bool open = modal && modal->isVisible();
    if (steps_.empty()) {
        // Every answer given: a window still open is one nobody expected,
        // unless it is one just answered on its way out. It is closed, or the
        // action under test would never return.
        if (open && !closingAfterItsAnswer(modal)) {
            fail(QStringLiteral("unexpected %1 \"%2\"")
                     .arg(QString::fromLatin1(modal->metaObject()->className()), describe(modal)));
            modal->close();
        }
        return;
    }
    const Step& next = steps_.front();
    if (next.type ? open && next.type->cast(modal) : !open && next.ready()) {
        take(next.type ? modal : nullptr);
        return;
    }
    if (clock_.elapsed() > kDeadlineMs) giveUp();
}

void ModalSteps::take(QWidget* target) {
    Step step = std::move(steps_.front());
    steps_.pop_front();
    const FoundAt foundAt = std::chrono::steady_clock::now();
    const bool forWidget = target != nullptr;
    QPointer<QWidget> widget(target);
    ++pending_;
    QTimer::singleShot(0, this, [this, step, widget, forWidget, foundAt] {
        --pending_;
        if (forWidget && !widget) {
            fail(QStringLiteral("%1 was gone before its answer").arg(step.what));
            return;
        }
        if (widget) answered_.append(widget);
        sinceAnswer_.start();
        step.act(widget, foundAt);
        sinceAnswer_.start();
    });
}

bool ModalSteps::closingAfterItsAnswer(QWidget* modal) const {
    // The window's own event loop may let the poll run once more between
    // the answer and the close.
    return answered_.contains(QPointer<QWidget>(modal)) && sinceAnswer_.isValid() &&
           sinceAnswer_.elapsed() < kClosingMs;
}

void ModalSteps::giveUp() {
    // Never hang the test run: close whatever is open and report.
    fail(QStringLiteral("no %1 came in %2 s").arg(steps_.front().what).arg(kDeadlineMs / 1000));
    steps_.clear();
    for (int i = 0; i < 8; ++i) {
        QWidget* open = QApplication::activeModalWidget();
        if (!open) break;
        open->close();
    }
}
