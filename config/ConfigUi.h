#pragma once
// What the configuration steps need from a window: its file dialog, its
// warning boxes and its caption. The window gives one; a test may give
// another.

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
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
};
