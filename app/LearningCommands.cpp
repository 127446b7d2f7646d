/*
 * Connects 按钮001 to a PanelWriter and 按钮002 to a PanelEraser. Both share the bus connection's
 * frame sender, its command counter and the progress bar 进度条1. Each gets its own set of hooks
 * built from the window and its port, so the commands can ask and inform through the window's
 * message boxes, lock and unlock its device buttons, and check whether the port is open.
 */
#include "LearningCommands.h"

#include <QProgressBar>
#include <QPushButton>

#include "BusConnection.h"
#include "ConfirmationBox.h"
#include "DeviceButtons.h"
#include "GbkCodec.h"
#include "MainWindow.h"
#include "PanelEraser.h"
#include "PanelWriter.h"
#include "SerialPortObject.h"

namespace {

// The hooks turn the commands' GBK text into QStrings for ConfirmationBox; inform offers OK alone
// when okOnly is set, and OK and Cancel otherwise. Every lambda captures window or port by
// reference, so the hooks must not outlive either of them.
PanelCommandHooks windowHooks(MainWindow& window, SerialPortObject& port) {
    PanelCommandHooks hooks;
    hooks.confirm = [&window](const std::string& text, const std::string& caption) {
        return ConfirmationBox::ask(&window, Gbk::toQString(text), Gbk::toQString(caption));
    };
    hooks.inform = [&window](const std::string& text, const std::string& caption, bool okOnly) {
        ConfirmationBox::inform(&window, Gbk::toQString(text), Gbk::toQString(caption),
                                okOnly ? QMessageBox::Ok : QMessageBox::Ok | QMessageBox::Cancel);
    };
    hooks.disableDeviceButtons = [&window] { window.deviceButtons().disableDeviceButtons(); };
    hooks.enableDeviceButtons = [&window] { window.deviceButtons().enableDeviceButtons(); };
    hooks.portIsOpen = [&port] { return port.isOpen(); };
    return hooks;
}

}  // namespace

LearningCommands::LearningCommands(MainWindow& window) : QObject(&window) {
    BusConnection& bus = window.busConnection();
    // The pointer is dereferenced without a check, so a control named 进度条1 must already exist.
    auto* progressBar = window.control<QProgressBar>(QStringLiteral("进度条1"));
    writer_ = std::make_unique<PanelWriter>(window.learningTable(), bus.frameSender(), *progressBar,
                                            bus.commandCounter(), windowHooks(window, bus.port()));
    eraser_ = std::make_unique<PanelEraser>(bus.frameSender(), *progressBar, bus.commandCounter(),
                                            windowHooks(window, bus.port()));
    connect(window.control<QPushButton>(QStringLiteral("按钮001")), &QPushButton::clicked, this,
            [this] { writer_->writeLearningTable(); });
    connect(window.control<QPushButton>(QStringLiteral("按钮002")), &QPushButton::clicked, this,
            [this] { eraser_->erasePanel(); });
}

// Defaulted here, where PanelWriter and PanelEraser are complete types, because the unique_ptr
// members need them to delete their objects.
LearningCommands::~LearningCommands() = default;
