#include "WindowConfigUi.h"

#include <QMessageBox>
#include <QWidget>

#include "ConfigFileDialog.h"

namespace {

int warn(QWidget* window, const QString& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("信息："), text, buttons, window);
    return box.exec();
}

}  // namespace

WindowConfigUi::WindowConfigUi(QWidget& window)
    : window_(&window), dialog_(new ConfigFileDialog(&window)) {}

QString WindowConfigUi::chooseFileToOpen() { return dialog_->chooseFileToOpen(); }

QString WindowConfigUi::chooseFileToSave() { return dialog_->chooseFileToSave(); }

void WindowConfigUi::tell(const QString& text) { warn(window_, text, QMessageBox::Ok); }

bool WindowConfigUi::askOkCancel(const QString& text) {
    return warn(window_, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

QString WindowConfigUi::caption() const { return window_ ? window_->windowTitle() : QString(); }

void WindowConfigUi::setCaption(const QString& caption) {
    if (window_) window_->setWindowTitle(caption);
}
