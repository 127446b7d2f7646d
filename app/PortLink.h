#pragma once
// The click handler of the port button (按钮1): while the port is closed it
// opens 端口1 with the port number and baud rate of the panel's port texts
// (typed into 编辑框1 and 编辑框2), while
// it is open it closes it. The status line, the button's caption and the
// device buttons show whether the port is open, as the port announces it,
// and a failed opening says why in the status line. While the port is open
// the two boxes it was opened with are locked, so that no keystroke meant
// elsewhere changes the number of the port in use. A port that fails while
// open (an adapter pulled out) is shown closed, once.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "PanelConfig.h"

class DeviceButtons;
class QLineEdit;
class QPushButton;
class SerialPortObject;

class PortLink : public QObject {
    Q_OBJECT
public:
    using StatusLine = std::function<void(const QString&)>;

    // The boxes of the port texts (编辑框1, 编辑框2) that the port is opened
    // with; texts outlives the link.
    struct PortBoxes {
        QLineEdit* number = nullptr;
        QLineEdit* rate = nullptr;
    };

    PortLink(SerialPortObject& port, const panel::PortTexts& texts, PortBoxes boxes,
             QPushButton* startButton, DeviceButtons& deviceButtons, StatusLine showStatus,
             QObject* parent = nullptr);

    // An open port is closed. Otherwise reads both texts (an empty or zero
    // rate is 9600), then starts the port, and once more if the first start
    // failed.
    void startPort();
    // The port's opened: the status line tells what it was opened with.
    void showOpen();
    // The port's closed and portLost.
    void showClosed();

private:
    void showClosedWith(const QString& status);
    void lockPortBoxes(bool locked);

    QPointer<SerialPortObject> port_;
    const panel::PortTexts& texts_;
    QPointer<QLineEdit> numberBox_;
    QPointer<QLineEdit> rateBox_;
    QPointer<QPushButton> startButton_;
    DeviceButtons& deviceButtons_;
    StatusLine showStatus_;
};
