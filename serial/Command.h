#pragma once
// A bus command as data: the steps it takes, top to bottom, as the technician
// would read them. CommandRunner does the steps one after another on the
// window's thread, driven by timers, the port's write reports and the boxes'
// answers, so no step ever waits inside an event handler.
//
//   // Reading panel information: ask, wait 50 ms, send the read frame.
//   Command readPanelInfo{name, {Ask{prompt}, Wait{50ms}, Send{ReadInfoFrame}}, {Note{failed}}};

#include <QString>

#include <chrono>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace command {

class Flow;

// Writes one frame (hex text, converted when it is sent) and keeps the bus
// quiet one millisecond per character of the text, counted from the moment
// the port reports the frame's bytes written. A frame that does not go out
// within the port's time-out fails the command.
struct Send {
    std::string hexText;
};

// Waits at least this long on a monotonic clock, with the window live.
struct Wait {
    std::chrono::milliseconds duration;
};

// A box with OK and Cancel; only OK goes on, anything else ends the command.
struct Ask {
    QString text;
    QString caption = QStringLiteral("信息：");
};

// A box the user only acknowledges: a single OK when okOnly, otherwise OK and
// Cancel with the answer ignored.
struct Inform {
    QString text;
    QString caption = QStringLiteral("信息：");
    bool okOnly = true;
};

// Moves the progress bar 进度条1.
struct Progress {
    int value;
};

// A line of the tool's own in the receive box (a command that did not complete).
struct Note {
    QString text;
};

// Runs code at this point of the command; through the Flow it may put more
// steps right after itself or end the command (a scan decides per address).
struct Call {
    std::function<void(Flow&)> run;
};

using Step = std::variant<Send, Wait, Ask, Inform, Progress, Note, Call>;

class Flow {
public:
    // The steps run next, before the rest of the command.
    virtual void insertNext(std::vector<Step> steps) = 0;
    // Drops every step still to come; the command ends as completed.
    virtual void endHere() = 0;

protected:
    ~Flow() = default;
};

struct Command {
    // What the technician calls it ("设置模式", "写入面板"), for messages.
    QString name;
    std::vector<Step> steps;
    // Run instead of the rest when a frame does not go out. A Send among them
    // goes out while the port is still there; one that fails too is passed by.
    std::vector<Step> onSendFailure;
};

enum class Outcome { Completed, Cancelled, SendFailed };

}  // namespace command
