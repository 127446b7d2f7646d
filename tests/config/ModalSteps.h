#pragma once
// Answers the modal windows that a click opens. The click does not return
// while its dialog runs, so the answers come from a timer inside the
// dialog's own event loop: each step waits until a widget of its type is the
// active modal widget, then acts on it. Each step runs from a fresh
// single-shot call, so a step that opens the next modal window (pressing
// Return in a save dialog that then asks to replace a file) leaves the poll
// free to answer that one too.

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>

class ModalSteps : public QObject {
public:
    ModalSteps() {
        poll_.setInterval(5);
        connect(&poll_, &QTimer::timeout, this, &ModalSteps::poll);
    }

    // The next modal widget that is a T receives act.
    template <class T>
    ModalSteps& then(std::function<void(T*)> act) {
        steps_.push_back({&T::staticMetaObject, [act](QWidget* w) { act(static_cast<T*>(w)); }});
        return *this;
    }

    // Starts answering; call right before the click that opens the first one.
    // The poll goes on until finish(), watching for windows that no step
    // expected.
    void start() {
        clock_.start();
        poll_.start();
    }

    // Stops answering, once the click has returned; true when every step
    // has acted and no other modal window showed up.
    bool finish() {
        poll_.stop();
        return steps_.empty() && failure_.isEmpty();
    }
    // What went wrong: a step that never found its window, or a modal window
    // that no step expected.
    const QString& failure() const { return failure_; }

    ~ModalSteps() override { poll_.stop(); }

private:
    struct Step {
        const QMetaObject* type;
        std::function<void(QWidget*)> act;
    };

    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (steps_.empty()) {
            // Every answer given: a window still open is one nobody expected.
            // It is closed, or the click under test would never return.
            if (modal && modal->isVisible() && pending_ == 0) {
                failure_ += QStringLiteral("unexpected %1 \"%2\"; ")
                                .arg(QString::fromLatin1(modal->metaObject()->className()),
                                     describe(modal));
                modal->close();
            }
            return;
        }
        if (modal && modal->isVisible() && steps_.front().type->cast(modal)) {
            Step step = std::move(steps_.front());
            steps_.pop_front();
            QPointer<QWidget> target(modal);
            ++pending_;
            QTimer::singleShot(0, this, [this, step, target] {
                --pending_;
                if (target) step.act(target);
            });
            return;
        }
        if (clock_.elapsed() > kDeadlineMs) {
            // Never hang the test run: close whatever is open and report.
            failure_ += QStringLiteral("no %1 appeared; ")
                            .arg(QString::fromLatin1(steps_.front().type->className()));
            steps_.clear();
            while (QWidget* open = QApplication::activeModalWidget()) open->close();
        }
    }

    static QString describe(QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) return box->text();
        return w->windowTitle();
    }

    static constexpr qint64 kDeadlineMs = 30000;
    std::deque<Step> steps_;
    QTimer poll_;
    QElapsedTimer clock_;
    int pending_ = 0;
    QString failure_;
};
