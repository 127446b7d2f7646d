#pragma once
// The click handler of the port button (按钮1): while the port is closed it
// opens 端口1 with the port number and baud rate typed into the window, while
// it is open it closes it. The status line, the button's caption and the
// device buttons show whether the port is open, and a failed opening says
// why in the status line. A port that fails while open (an adapter pulled
// out) is shown closed, once.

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

    // An open port is closed. Otherwise reads both boxes (an empty or zero
    // rate is 9600), then starts the port, and once more if the first start
    // failed.
    void startPort();

private:
    void showOpen();
    void showClosed(const QString& status);

    QPointer<SerialPortObject> port_;
    QPointer<QLineEdit> portNumberBox_;
    QPointer<QLineEdit> baudRateBox_;
    QPointer<QPushButton> startButton_;
    DeviceButtons& deviceButtons_;
    StatusLine showStatus_;
};
