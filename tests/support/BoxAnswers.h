#pragma once
// Answers the window's message boxes in order and records what each showed,
// with the progress bar and the device buttons of the window while it was
// open. Built on ModalSteps: a box that the answers do not expect is closed
// and fails the run, and so does an answer whose box never came.

#include <QMessageBox>
#include <QMetaType>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "ModalSteps.h"
#include "Timing.h"

class QAbstractButton;
class TestWindow;

enum class Answer { Ok, Cancel, Escape, CloseBox };
Q_DECLARE_METATYPE(Answer)

// What one message box showed, and the state of the window while it was open.
struct SeenBox {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    int barValue = -1;
    int deviceButtonsEnabled = -1;
    SteadyClock::time_point shownAt;     // when the poll found it (a little after it opened)
    SteadyClock::time_point answeredAt;  // right before the answer was given
};

class BoxAnswers {
public:
    // window, when given, is the one whose bar and device buttons each box records.
    explicit BoxAnswers(std::vector<Answer> answers, const TestWindow* window = nullptr);

    // Runs right before the box with the given index is answered.
    void beforeAnswer(int boxIndex, std::function<void()> step);
    // After the last answer: act runs once the box is gone while the window's
    // command still runs (it waits or sends).
    void duringPause(const TestWindow& window, std::function<void()> act);

    // The action (a click) with the boxes it opens answered; true when every
    // answer was given and nothing else came. The run lasts until done holds,
    // or, with a window and no done, until the window's command has ended.
    bool run(const std::function<void()>& action, std::function<bool()> done = {});
    bool click(QAbstractButton* button);

    const std::vector<SeenBox>& seen() const { return seen_; }

private:
    void answer(QMessageBox* box, Answer given, ModalSteps::FoundAt foundAt);

    const TestWindow* window_;
    std::vector<std::pair<int, std::function<void()>>> before_;
    std::vector<SeenBox> seen_;
    ModalSteps steps_;
};

// What clickAndAnswer saw: the box, when it came as the only modal window
// and was answered, and whether the pause action ran.
struct ClickOutcome {
    std::optional<SeenBox> box;
    bool pauseActionRan = false;
};

// Clicks the window's button and answers the one box it opens; returns once
// the command has ended.
ClickOutcome clickAndAnswer(TestWindow& window, const char* buttonName, Answer answer,
                            std::function<void()> duringPause = {});
