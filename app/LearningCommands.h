#pragma once
// The window's side of the learning-table write and the panel erase: binds
// 按钮001 and 按钮002 to their commands and gives the commands the window's
// message boxes, device buttons, progress bar and port.

#include <QObject>
#include <memory>

class MainWindow;
class PanelEraser;
class PanelWriter;

class LearningCommands : public QObject {
    Q_OBJECT
public:
    // A child of the window; the window's bus connection must exist.
    explicit LearningCommands(MainWindow& window);
    ~LearningCommands() override;

private:
    std::unique_ptr<PanelWriter> writer_;
    std::unique_ptr<PanelEraser> eraser_;
};
