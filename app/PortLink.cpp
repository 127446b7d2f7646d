#include "PortLink.h"

#include <QLineEdit>
#include <QPushButton>

#include <utility>

#include "DeviceButtons.h"
#include "GbkTextRules.h"
#include "PortStatusText.h"
#include "SerialPortObject.h"

namespace {

const QString kOpenCaption = QStringLiteral("关闭");
const QString kClosedCaption = QStringLiteral("启动");
constexpr int kDefaultBaudRate = 9600;

}  // namespace

PortLink::PortLink(SerialPortObject& port, const panel::PortTexts& texts, PortBoxes boxes,
                   QPushButton* startButton, DeviceButtons& deviceButtons, StatusLine showStatus,
                   QObject* parent)
    : QObject(parent),
      port_(&port),
      texts_(texts),
      numberBox_(boxes.number),
      rateBox_(boxes.rate),
      startButton_(startButton),
      deviceButtons_(deviceButtons),
      showStatus_(std::move(showStatus)) {}

void PortLink::startPort() {
    if (!port_) return;
    if (port_->isOpen()) {
        port_->stop();
        return;
    }
    // A box left empty (or reading 0) means the help text's default rate.
    const int rate = protocol::textToInteger(texts_.baudRate);
    port_->setSettings(
        {protocol::textToInteger(texts_.portNumber), rate == 0 ? kDefaultBaudRate : rate});
    // One more try for a device that was busy a moment ago. Whichever try
    // opens the port, the window shows it open: a window that calls an open
    // port closed leaves the technician with buttons that do not work.
    if (!port_->start() && !port_->start()) {
        showClosedWith(failedStatusText(port_->lastOpenFailure()));
    }
}

void PortLink::showOpen() {
    if (!port_) return;
    showStatus_(openStatusText(port_->settings()));
    deviceButtons_.enableDeviceButtons();
    if (startButton_) startButton_->setText(kOpenCaption);
    lockPortBoxes(true);
}

void PortLink::showClosed() { showClosedWith(closedStatusText()); }

void PortLink::showClosedWith(const QString& status) {
    if (startButton_) startButton_->setText(kClosedCaption);
    showStatus_(status);
    deviceButtons_.disableDeviceButtons();
    lockPortBoxes(false);
}

// Disabled rather than read-only: greyed, and out of the keyboard's way.
void PortLink::lockPortBoxes(bool locked) {
    for (QLineEdit* box : {numberBox_.data(), rateBox_.data()}) {
        if (box) box->setEnabled(!locked);
    }
}
