/*
 * Builds the window's bus objects and holds them for the window to reach through its accessors.
 * The members are set up in the order they are declared in the header, and that order matters: the
 * port comes before the sender, the read and the port link, which take it by reference, and the
 * monitors come before the read and the UI that use them. Every object except the UI is a QObject
 * child of the window, so the window deletes them.
 */
#include "BusConnection.h"

#include <QComboBox>
#include <QLineEdit>

#include "BurstMonitor.h"
#include "BusLog.h"
#include "CommandRunner.h"
#include "DataFolder.h"
#include "DiskLog.h"
#include "FrameSender.h"
#include "PanelRead.h"
#include "PortLink.h"
#include "PortNumberRule.h"
#include "ReceiveMonitor.h"
#include "SerialPortObject.h"
#include "WindowCommandUi.h"

BusConnection::BusConnection(QWidget& window, const WindowControls& controls,
                             DeviceButtons& deviceButtons, const panel::PortTexts& portTexts,
                             std::function<void(const QString&)> statusLine)
    : port_(new SerialPortObject(&window)),
      sender_(new FrameSender(*port_, &window)),
      bursts_(new BurstMonitor(&window)),
      monitor_(
          new ReceiveMonitor(controls.receiveBox, controls.settingsLists.keyMode.data(), &window)),
      read_(new scan::PanelRead(*bursts_, *port_, &window)),
      ui_(std::make_unique<WindowCommandUi>(window, *controls.progressBar, *monitor_)),
      runner_(new CommandRunner(*sender_, ui_.get(), &window)),
      portLink_(new PortLink(*port_, portTexts, {controls.portNumber, controls.baudRate},
                             controls.openButton, deviceButtons, std::move(statusLine), &window)),
      busLog_(new buslog::BusLog(&window)),
      diskLog_(new buslog::DiskLog(DataFolder::logsPath(), buslog::DiskLog::Limits(), &window)) {
    // The tooltip states which port numbers the port number field accepts.
    controls.portNumber->setToolTip(QString::fromStdString(portNumberToolTip()));
}

// Defaulted here rather than in the header because WindowCommandUi is complete only in this file,
// and the unique_ptr needs the complete type to delete it.
BusConnection::~BusConnection() = default;
