#pragma once
// The click handler of the port button (按钮1): opens 端口1 with the port
// number and baud rate typed into the window, and shows whether the port is
// open in the status line, the button's caption and the device buttons. A
// port that fails while open (an adapter pulled out) is shown closed, once.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class DeviceButtons;
class QLineEdit;
class QPushButton;
class SerialPortObject;

class PortLink : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QLineEdit* portNumberBox;
        QLineEdit* baudRateBox;
        QPushButton* startButton;
    };
    using StatusLine = std::function<void(const QString&)>;

    PortLink(SerialPortObject& port, const Controls& controls, DeviceButtons& deviceButtons,
             StatusLine showStatus, QObject* parent = nullptr);

    // Reads both boxes, then starts the port, and once more if the first start
    // failed. A start always closes the port first, so a click while the port
    // is open reopens it with the boxes as they are now.
    void startPort();

private:
    void showOpen();
    void showClosed();

    QPointer<SerialPortObject> port_;
    QPointer<QLineEdit> portNumberBox_;
    QPointer<QLineEdit> baudRateBox_;
    QPointer<QPushButton> startButton_;
    DeviceButtons& deviceButtons_;
    StatusLine showStatus_;
};
