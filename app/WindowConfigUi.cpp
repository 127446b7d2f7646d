/*
 * Gives the configuration steps their dialogs on the window: file choices go through one
 * ConfigFileDialog parented to the window, warnings and questions are modal QMessageBoxes
 * captioned "信息：", and status text is passed to the callback given at construction. The window is
 * held by QPointer, so caption calls do nothing after it is destroyed.
 */
#include "WindowConfigUi.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <utility>

#include "ConfigFileDialog.h"

namespace {

// Runs a modal warning box and returns the standard button that closed it.
int warn(QWidget* window, const QString& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("信息："), text, buttons, window);
    return box.exec();
}

}  // namespace

WindowConfigUi::WindowConfigUi(QWidget& window, std::function<void(const QString&)> statusLine)
    : window_(&window),
      dialog_(new ConfigFileDialog(&window)),
      statusLine_(std::move(statusLine)) {}

QString WindowConfigUi::chooseFileToOpen() { return dialog_->chooseFileToOpen(); }

QString WindowConfigUi::chooseFileToSave() { return dialog_->chooseFileToSave(); }

void WindowConfigUi::tell(const QString& text) { warn(window_, text, QMessageBox::Ok); }

bool WindowConfigUi::askOkCancel(const QString& text) {
    // Escape or closing the box counts as not Ok.
    return warn(window_, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

ConfigUi::SaveAnswer WindowConfigUi::askToSave(const QString& text, bool canCancel) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("信息："), text, QMessageBox::NoButton,
                    window_);
    QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    QPushButton* dontSave = box.addButton(QStringLiteral("不保存"), QMessageBox::DestructiveRole);
    QPushButton* cancel =
        canCancel ? box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole) : nullptr;
    box.setDefaultButton(save);
    // Without a Cancel button, Escape or closing the box answers 不保存.
    box.setEscapeButton(canCancel ? cancel : dontSave);
    box.exec();
    if (box.clickedButton() == save) return SaveAnswer::Save;
    // With Cancel offered, any ending other than 保存 or 不保存, such as Cancel or Escape, answers
    // Cancel.
    if (canCancel && box.clickedButton() != dontSave) return SaveAnswer::Cancel;
    return SaveAnswer::DontSave;
}

void WindowConfigUi::showStatus(const QString& text) {
    if (statusLine_) statusLine_(text);
}

QString WindowConfigUi::caption() const { return window_ ? window_->windowTitle() : QString(); }

void WindowConfigUi::setCaption(const QString& caption) {
    if (window_) window_->setWindowTitle(caption);
}
