#include "PortLink.h"

#include <QLineEdit>
#include <QPushButton>

#include "DeviceButtons.h"
#include "GbkCodec.h"
#include "GbkTextRules.h"
#include "PortStatusText.h"
#include "SerialPortObject.h"

namespace {

const QString kOpenCaption = QStringLiteral("关闭");
const QString kClosedCaption = QStringLiteral("启动");
constexpr int kDefaultBaudRate = 9600;

int boxValue(const QLineEdit* box) {
    return box ? protocol::textToInteger(Gbk::fromQString(box->text())) : 0;
}

}  // namespace

PortLink::PortLink(SerialPortObject& port, const Controls& controls, DeviceButtons& deviceButtons,
                   StatusLine showStatus, QObject* parent)
    : QObject(parent),
      port_(&port),
      portNumberBox_(controls.portNumberBox),
      baudRateBox_(controls.baudRateBox),
      startButton_(controls.startButton),
      deviceButtons_(deviceButtons),
      showStatus_(std::move(showStatus)) {
    connect(&port, &SerialPortObject::portLost, this, [this] { showClosed(closedStatusText()); });
}

void PortLink::startPort() {
    if (!port_) return;
    if (port_->isOpen()) {
        port_->stop();
        showClosed(closedStatusText());
        return;
    }
    port_->setPortNumber(boxValue(portNumberBox_));
    // A box left empty (or reading 0) means the help text's default rate.
    const int rate = boxValue(baudRateBox_);
    port_->setBaudRate(rate == 0 ? kDefaultBaudRate : rate);
    // One more try for a device that was busy a moment ago. Whichever try
    // opens the port, the window shows it open: a window that calls an open
    // port closed leaves the technician with buttons that do not work.
    if (port_->start() || port_->start()) {
        showOpen();
    } else {
        showClosed(failedStatusText(port_->lastOpenFailure()));
    }
}

void PortLink::showOpen() {
    showStatus_(openStatusText(*port_));
    deviceButtons_.enableDeviceButtons();
    if (startButton_) startButton_->setText(kOpenCaption);
}

void PortLink::showClosed(const QString& status) {
    if (startButton_) startButton_->setText(kClosedCaption);
    showStatus_(status);
    deviceButtons_.disableDeviceButtons();
}
