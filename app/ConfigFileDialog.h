#pragma once
// The one file dialog of the window, 通用对话框1, shared by "打开文件" and
// "另存文件". It keeps what it had from one use to the next: the last chosen
// path is proposed again, and the default extension, once set by the first
// save, stays for later opens too.

#include <QFileDialog>

class ConfigFileDialog : public QFileDialog {
public:
    explicit ConfigFileDialog(QWidget* parent);

    // Shows the dialog modally and returns the full path the user confirmed,
    // or an empty text when the dialog was cancelled or closed. A cancelled
    // dialog leaves the proposed path as it was.
    QString chooseFileToOpen();
    QString chooseFileToSave();

    // The path confirmed last, empty until the first confirmed choice.
    const QString& lastChosenPath() const { return lastChosenPath_; }

    // Qt's own dialog lets a save name a file in a folder that does not exist;
    // here the folder must exist, as in open mode.
    void accept() override;

private:
    QString choose();

    QString lastChosenPath_;
};
