#pragma once
// The command runner's view of the window: its message boxes, its progress
// bar 进度条1 and a line in the receive box.

#include <QPointer>

#include "CommandUi.h"

class QProgressBar;
class QWidget;
class ReceiveMonitor;

class WindowCommandUi final : public command::CommandUi {
public:
    WindowCommandUi(QWidget& window, QProgressBar& progressBar, ReceiveMonitor& monitor);

    void ask(const QString& text, const QString& caption,
             std::function<void(bool ok)> answered) override;
    void inform(const QString& text, const QString& caption, bool okOnly,
                std::function<void()> closed) override;
    void setProgress(int value) override;
    void note(const QString& text) override;

private:
    QPointer<QWidget> window_;
    QPointer<QProgressBar> progressBar_;
    QPointer<ReceiveMonitor> monitor_;
};
