#pragma once
// Answers the modal windows that an action opens. The action does not return
// while its dialog runs, so the answers come from a timer inside the dialog's
// own event loop: each step waits until a widget of its type is the active
// modal widget, then acts on it. Each step runs from a fresh single-shot
// call, so a step that opens the next modal window (pressing Return in a save
// dialog that then asks to replace a file) leaves the poll free to answer
// that one too. A modal window that no step expects is closed and reported,
// and a step that never finds its window fails at a deadline, so a test
// never hangs on a dialog.
//
// ModalSteps started inside another one's step (a command clicked inside the
// pause of another) takes over until it finishes.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <deque>
#include <functional>

class ModalSteps : public QObject {
public:
    using FoundAt = std::chrono::steady_clock::time_point;

    ModalSteps();
    ~ModalSteps() override;
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;

    // The next modal widget that is a T receives act.
    template <class T>
    ModalSteps& then(std::function<void(T*)> act) {
        return thenFound<T>([act](T* widget, FoundAt) { act(widget); });
    }
    // The same, and act learns when the poll found the widget (a little after it opened).
    template <class T>
    ModalSteps& thenFound(std::function<void(T*, FoundAt)> act) {
        addStep(&T::staticMetaObject, QString::fromLatin1(T::staticMetaObject.className()), {},
                [act](QWidget* widget, FoundAt at) { act(static_cast<T*>(widget), at); });
        return *this;
    }
    // Once no modal window is open and ready() holds, act runs; what names
    // the moment in a failure.
    ModalSteps& thenWhen(const QString& what, std::function<bool()> ready,
                         std::function<void()> act);

    // Starts answering; call right before the action that opens the first
    // window. The poll goes on until finish(), watching for windows that no
    // step expected.
    void start();
    // Stops answering, once the action has returned; true when every step
    // has acted and no other modal window showed up.
    bool finish();
    // start(), the action, then (when given) events until done() holds, and
    // finish(); a failure is also written to the log. Commands answer their
    // boxes after the click has returned, so their runs wait for the end.
    bool run(const std::function<void()>& action, const std::function<bool()>& done = {});

    // What went wrong: a step that never found its window, or a modal window
    // that no step expected.
    const QString& failure() const { return failure_; }
    // Adds to the failure, for a step that met something it cannot answer.
    void fail(const QString& what) { failure_ += what + QStringLiteral("; "); }

private:
    struct Step {
        const QMetaObject* type;  // null for a step that waits for ready()
        QString what;
        std::function<bool()> ready;
        std::function<void(QWidget*, FoundAt)> act;
    };

    void addStep(const QMetaObject* type, const QString& what, std::function<bool()> ready,
                 std::function<void(QWidget*, FoundAt)> act);
    void poll();
    void take(QWidget* target);
    void giveUp();

    bool closingAfterItsAnswer(QWidget* modal) const;

    static constexpr qint64 kDeadlineMs = 30000;
    // How long a window that a step has answered may take to close.
    static constexpr qint64 kClosingMs = 1000;
    std::deque<Step> steps_;
    QTimer poll_;
    QElapsedTimer clock_;
    QList<QPointer<QWidget>> answered_;
    QElapsedTimer sinceAnswer_;
    int pending_ = 0;
    QString failure_;
};
