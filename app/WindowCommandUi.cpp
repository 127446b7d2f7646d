/*
 * Adapts the command runner's interface to the main window: questions and notices become
 * ConfirmationBox dialogs parented to the window, progress goes to the window's progress bar, and
 * notes are appended through the receive monitor.
 */
#include "WindowCommandUi.h"

#include <QProgressBar>

#include "ConfirmationBox.h"
#include "ReceiveMonitor.h"

WindowCommandUi::WindowCommandUi(QWidget& window, QProgressBar& progressBar,
                                 ReceiveMonitor& monitor)
    : window_(&window), progressBar_(&progressBar), monitor_(&monitor) {}

void WindowCommandUi::ask(const QString& text, const QString& caption,
                          std::function<void(bool ok)> answered) {
    ConfirmationBox::ask(window_, text, caption, std::move(answered));
}

void WindowCommandUi::inform(const QString& text, const QString& caption, bool okOnly,
                             std::function<void()> closed) {
    // okOnly gives a lone Ok button; otherwise Ok and Cancel are offered, and closed is passed on
    // either way.
    ConfirmationBox::inform(window_, text, caption,
                            okOnly ? QMessageBox::Ok : QMessageBox::Ok | QMessageBox::Cancel,
                            std::move(closed));
}

void WindowCommandUi::setProgress(int value) {
    // Each QPointer reads null once its widget is destroyed, so late calls do nothing.
    if (progressBar_) progressBar_->setValue(value);
}

void WindowCommandUi::note(const QString& text) {
    if (monitor_) monitor_->appendNote(text);
}
