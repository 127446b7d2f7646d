#include "BusConnection.h"

#include <QComboBox>
#include <QLineEdit>

#include "CommandRunner.h"
#include "FrameSender.h"
#include "PortLink.h"
#include "PortNumberRule.h"
#include "ReceiveMonitor.h"
#include "SerialPortObject.h"
#include "WindowCommandUi.h"

BusConnection::BusConnection(QWidget& window, const WindowControls& controls,
                             DeviceButtons& deviceButtons, QTimer& burstTimer,
                             std::function<void(const QString&)> statusLine)
    : port_(new SerialPortObject(&window)),
      sender_(new FrameSender(*port_, &window)),
      monitor_(new ReceiveMonitor(controls.receiveBox, controls.settingsLists.keyMode.data(),
                                  &burstTimer, &window)),
      ui_(std::make_unique<WindowCommandUi>(window, *controls.progressBar, *monitor_)),
      runner_(new CommandRunner(*sender_, ui_.get(), &window)) {
    controls.portNumber->setToolTip(QString::fromStdString(portNumberToolTip()));
    portLink_ = new PortLink(*port_,
                             {controls.portNumber, controls.baudRate, controls.openButton},
                             deviceButtons, std::move(statusLine), &window);
}

BusConnection::~BusConnection() = default;
