/*
 * Locks or frees all the command-related controls together when a command starts or ends. When a
 * command ends, the device buttons follow whether the port is actually open.
 */
#include "ControlState.h"

#include <QComboBox>
#include <QPushButton>

#include "DeviceButtons.h"
#include "LearningTable.h"
#include "SerialPortObject.h"

ControlState::ControlState(const WindowControls& controls, DeviceButtons& deviceButtons,
                           LearningTable& rows, SerialPortObject& port, QObject* parent)
    : QObject(parent), controls_(controls), deviceButtons_(deviceButtons), rows_(rows), port_(&port) {}

void ControlState::commandRunning(bool running) {
    const bool free = !running;
    for (QPushButton* button : {controls_.openButton, controls_.openFile, controls_.saveAs}) {
        button->setEnabled(free);
    }
    const PanelSettingsLists& lists = controls_.settingsLists;
    for (const QPointer<QComboBox>& list : {lists.keyMode, lists.address, lists.baudRate,
                                            lists.doubleClick, lists.dataInterval, lists.keyCount}) {
        // The lists are held through QPointer, so a list that has already been destroyed is
        // skipped.
        if (list) list->setEnabled(free);
    }
    rows_.setRowsEnabled(free);
    // port_ is a QPointer: a deleted port counts as closed and keeps the device buttons disabled.
    if (free && port_ && port_->isOpen()) {
        deviceButtons_.enableDeviceButtons();
    } else {
        deviceButtons_.disableDeviceButtons();
    }
}
