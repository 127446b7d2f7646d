#pragma once
// What the command runner needs from a window: its boxes, its progress bar and
// a line in its receive box. A runner without a window (a scan from the
// command line) has no boxes: Ask counts as OK and Inform is skipped there.

#include <QString>

#include <functional>

namespace command {

class CommandUi {
public:
    virtual ~CommandUi() = default;
    // Shows the question and returns at once; answered(true) only for OK.
    virtual void ask(const QString& text, const QString& caption,
                     std::function<void(bool ok)> answered) = 0;
    // Shows the text and returns at once; closed() once the user closed it.
    virtual void inform(const QString& text, const QString& caption, bool okOnly,
                        std::function<void()> closed) = 0;
    virtual void setProgress(int value) = 0;
    virtual void note(const QString& text) = 0;
};

}  // namespace command
