#include "BusConnection.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <utility>

#include "CommandGuard.h"
#include "ConfirmationBox.h"
#include "FrameSender.h"
#include "MainWindow.h"
#include "PanelSettingsCommands.h"
#include "PortLink.h"
#include "PortNumberRule.h"
#include "ReceiveMonitor.h"
#include "SerialPortObject.h"

namespace {

QComboBox* list(const MainWindow& window, const char* name) {
    return window.control<QComboBox>(QString::fromUtf8(name));
}

const std::array<std::pair<const char*, PanelSetting>, 9> kSettingButtons{{
    {"按钮005", PanelSetting::SetMode},
    {"按钮006", PanelSetting::SetAddress},
    {"按钮007", PanelSetting::EnterConfig},
    {"按钮008", PanelSetting::ReadInfo},
    {"按钮009", PanelSetting::BaudRate},
    {"按钮010", PanelSetting::DoubleClick},
    {"按钮011", PanelSetting::DataInterval},
    {"按钮012", PanelSetting::KeyCount},
    {"按钮013", PanelSetting::ExitConfig},
}};

}  // namespace

BusConnection::BusConnection(MainWindow& window)
    : port_(new SerialPortObject(&window)),
      sender_(std::make_unique<FrameSender>(*port_)),
      counter_(new CommandCounter(&window)) {
    counter_->setObjectName(QStringLiteral("commandCounter"));
    monitor_ = new ReceiveMonitor(window.control<QPlainTextEdit>(QStringLiteral("编辑框4")),
                                  list(window, "组合框1"),
                                  window.control<QTimer>(QStringLiteral("时钟1")), &window);
    monitor_->listenTo(*port_);

    auto* portBox = window.control<QLineEdit>(QStringLiteral("编辑框1"));
    portBox->setToolTip(portNumberToolTip());
    portLink_ = new PortLink(
        *port_,
        {portBox, window.control<QLineEdit>(QStringLiteral("编辑框2")),
         window.control<QPushButton>(QStringLiteral("按钮1"))},
        window.deviceButtons(), [&window](const QString& text) { window.setStatusText(text); },
        &window);

    PanelSettingsLists lists{list(window, "组合框1"), list(window, "组合框2"),
                             list(window, "组合框3"), list(window, "组合框4"),
                             list(window, "组合框5"), list(window, "组合框6")};
    panelSettings_ = std::make_unique<PanelSettingsCommands>(
        lists, *sender_, *counter_,
        [&window](const QString& text) { return ConfirmationBox::ask(&window, text); });

    wireButtons(window);
}

BusConnection::~BusConnection() = default;

void BusConnection::wireButtons(MainWindow& window) {
    QObject::connect(window.control<QPushButton>(QStringLiteral("按钮1")), &QPushButton::clicked,
                     portLink_, &PortLink::startPort);
    QObject::connect(window.control<QPushButton>(QStringLiteral("按钮3")), &QPushButton::clicked,
                     monitor_, &ReceiveMonitor::clearReceiveBox);
    for (const auto& [name, setting] : kSettingButtons) {
        QObject::connect(window.control<QPushButton>(QString::fromUtf8(name)),
                         &QPushButton::clicked, &window,
                         [this, setting = setting] { panelSettings_->run(setting); });
    }
}
