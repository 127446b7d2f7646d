#pragma once
// Which controls can be used. While a command runs, everything whose value a
// command reads or whose click starts a command is locked: the device
// buttons, 按钮1, 打开文件, 另存文件, the six settings lists and the learning
// rows. 清空→, 在所有窗口最前端, the tab pages and the receive box stay live.
// When the command ends the device buttons follow the port's real state.

#include <QObject>
#include <QPointer>

#include "WindowControls.h"

class DeviceButtons;
class LearningTable;
class SerialPortObject;

class ControlState : public QObject {
    Q_OBJECT
public:
    ControlState(const WindowControls& controls, DeviceButtons& deviceButtons,
                 LearningTable& rows, SerialPortObject& port, QObject* parent = nullptr);

    // The runner's busyChanged.
    void commandRunning(bool running);

private:
    WindowControls controls_;
    DeviceButtons& deviceButtons_;
    LearningTable& rows_;
    QPointer<SerialPortObject> port_;
};
