/*
 * Answers a window's message boxes through ModalSteps, one step per expected answer, and records
 * what each box showed along with the window's bar value and enabled device buttons at that
 * moment. Steps added with beforeAnswer run between recording and answering. run() waits for the
 * window's command to end when no other end is given. clickAndAnswer wraps all this for one click
 * and one box.
 */
#include "BoxAnswers.h"

#include <QAbstractButton>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "TestWindow.h"

BoxAnswers::BoxAnswers(std::vector<Answer> answers, const TestWindow* window) : window_(window) {
    for (Answer given : answers) {
        // Each answer becomes one step in the given order, so the first box found gets the first
        // answer.
        steps_.thenFound<QMessageBox>(
            [this, given](QMessageBox* box, ModalSteps::FoundAt at) { answer(box, given, at); });
    }
}

void BoxAnswers::beforeAnswer(int boxIndex, std::function<void()> step) {
    before_.emplace_back(boxIndex, std::move(step));
}

void BoxAnswers::duringPause(const TestWindow& window, std::function<void()> act) {
    const TestWindow* w = &window;
    steps_.thenWhen(
        QStringLiteral("the command running on"), [w] { return w->commands().isBusy(); },
        std::move(act));
}

bool BoxAnswers::run(const std::function<void()>& action, std::function<bool()> done) {
    // Without a given done, the run waits until the window is gone or its command is idle; with no
    // window either, it ends as soon as the action returns.
    if (!done && window_) {
        const TestWindow* w = window_;
        done = [w] { return w->isGone() || !w->commands().isBusy(); };
    }
    return steps_.run(action, done);
}

bool BoxAnswers::click(QAbstractButton* button) {
    return run([button] { button->click(); });
}

void BoxAnswers::answer(QMessageBox* box, Answer given, ModalSteps::FoundAt foundAt) {
    SeenBox seen;
    seen.text = box->text();
    seen.caption = box->windowTitle();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.modality = box->windowModality();
    if (window_) {
        seen.barValue = window_->bar()->value();
        seen.deviceButtonsEnabled = window_->enabledDeviceButtons();
    }
    seen.shownAt = foundAt;
    // The position this box takes in seen_, 0 for the first, is what beforeAnswer's boxIndex is
    // matched against.
    const int index = static_cast<int>(seen_.size());
    seen_.push_back(seen);

    // A before step may close the box, and the guarded pointer turns that into a failure instead
    // of answering a destroyed widget.
    QPointer<QMessageBox> target(box);
    for (const auto& step : before_) {
        if (step.first == index) step.second();
    }
    seen_.back().answeredAt = SteadyClock::now();
    if (!target) {
        steps_.fail(QStringLiteral("box \"%1\" was gone before its answer").arg(seen.text));
        return;
    }
    if (given == Answer::Escape) {
        QTest::keyClick(target, Qt::Key_Escape);
    } else if (given == Answer::CloseBox) {
        target->close();
    } else {
        const auto button = given == Answer::Ok ? QMessageBox::Ok : QMessageBox::Cancel;
        if (QAbstractButton* b = target->button(button)) {
            b->click();
        } else {
            steps_.fail(QStringLiteral("box \"%1\" has no such button").arg(seen.text));
            target->close();
        }
    }
}

ClickOutcome clickAndAnswer(TestWindow& window, const char* buttonName, Answer answer,
                            std::function<void()> duringPause) {
    BoxAnswers answers({answer}, &window);
    ClickOutcome outcome;
    if (duringPause) {
        answers.duringPause(window, [&outcome, duringPause] {
            outcome.pauseActionRan = true;
            duringPause();
        });
    }
    // The box is kept only when the run passed and exactly one box came.
    if (answers.click(window.button(buttonName)) && answers.seen().size() == 1) {
        outcome.box = answers.seen().front();
    }
    return outcome;
}
