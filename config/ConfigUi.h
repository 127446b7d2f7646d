#pragma once
// What the configuration steps need from a window: its file dialog, its
// warning boxes and questions, its caption and its status line. The window
// gives one; a test may give another.

#include <QString>

class ConfigUi {
public:
    virtual ~ConfigUi() = default;
    // The full path the user confirmed in the file dialog, or an empty text
    // when the dialog was cancelled or closed.
    virtual QString chooseFileToOpen() = 0;
    virtual QString chooseFileToSave() = 0;
    // A warning with OK alone, answered before this returns.
    virtual void tell(const QString& text) = 0;
    // A warning with OK and Cancel; true for OK.
    virtual bool askOkCancel(const QString& text) = 0;
    // A question with 保存 and 不保存, and 取消 when canCancel; closing the
    // box answers 取消, or 不保存 when there is no 取消.
    enum class SaveAnswer { Save, DontSave, Cancel };
    virtual SaveAnswer askToSave(const QString& text, bool canCancel) = 0;
    // A line on the status line, until the window's state puts its own there.
    virtual void showStatus(const QString& text) = 0;
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
};
