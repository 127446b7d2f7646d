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
    connect(&port, &SerialPortObject::portLost, this, &PortLink::showClosed);
}

void PortLink::startPort() {
    if (!port_) return;
    port_->setPortNumber(boxValue(portNumberBox_));
    port_->setBaudRate(boxValue(baudRateBox_));
    // One more try for a device that was busy a moment ago. Whichever try
    // opens the port, the window shows it open: a window that calls an open
    // port closed leaves the technician with buttons that do not work.
    if (port_->start() || port_->start()) {
        showOpen();
    } else {
        showClosed();
    }
}

void PortLink::showOpen() {
    showStatus_(openStatusText(*port_));
    deviceButtons_.enableDeviceButtons();
    if (startButton_) startButton_->setText(kOpenCaption);
}

void PortLink::showClosed() {
    if (startButton_) startButton_->setText(kClosedCaption);
    showStatus_(closedStatusText());
    deviceButtons_.disableDeviceButtons();
}
