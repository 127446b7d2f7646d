#include "MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include "BusConnection.h"
#include "CommandRunner.h"
#include "ConfigBinding.h"
#include "ConfigSteps.h"
#include "ControlState.h"
#include "DeviceButtons.h"
#include "HelpText.h"
#include "LearningTable.h"
#include "PanelEraser.h"
#include "PanelWriter.h"
#include "PortLink.h"
#include "ProgramValues.h"
#include "ReceiveMonitor.h"
#include "ScanPage.h"
#include "SerialPortObject.h"
#include "WindowBuilder.h"
#include "WindowLayout.h"
#include "WindowOptions.h"

namespace {

constexpr int kLearningPage = 0;
constexpr int kHelpPage = 1;
const char kClosedPortStatus[] = "状态：串口未打开...";
const char kClosingAfterCommand[] = "状态：命令执行中，命令结束后将关闭本工具...";

}  // namespace

MainWindow::MainWindow(ProgramValues& values) : values_(values) {
    setWindowTitle(QString::fromUtf8(WindowLayout::kCaption));
    setWindowIcon(QIcon(QStringLiteral(":/icon/panel-config.png")));
    // Title, system menu, minimise and close; no maximise, and a size that
    // cannot be dragged.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(WindowLayout::kClientWidth, WindowLayout::kClientHeight);

    auto* clientArea = new QWidget(this);
    clientArea->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(clientArea);
    controls_ = buildControls(clientArea, WindowLayout::controls());
    buildStatusBar();

    controls_.helpPage->setPlainText(HelpText::forDisplay());

    // The burst timer of the receive monitor: stopped until the first byte.
    auto* burstTimer = new QTimer(this);
    burstTimer->setObjectName(QStringLiteral("时钟1"));
    burstTimer->setTimerType(Qt::PreciseTimer);

    learningTable_ = std::make_unique<LearningTable>(controls_.tabs->widget(kLearningPage),
                                                     *controls_.pagePlacement);
    deviceButtons_ = std::make_unique<DeviceButtons>(controls_.deviceButtons);
    configSteps_ = ConfigBinding::makeConfigSteps(values_, *this, *learningTable_,
                                                  *controls_.portNumber, *controls_.baudRate);
    bus_ = std::make_unique<BusConnection>(*this, controls_, *deviceButtons_, *burstTimer,
                                           [this](const QString& text) { setStatusText(text); });
    controlState_ = new ControlState(controls_, *deviceButtons_, *learningTable_, bus_->port(), this);
    new ScanPage({controls_.tabs, controls_.settingsLists.address, controls_.openButton, this},
                 bus_->runner(), bus_->receiveMonitor(), bus_->port(), this);
    wireSignals();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("状态条1"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(WindowLayout::kStatusBarHeight);
    statusLine_ = new QLabel(QString::fromUtf8(WindowLayout::kInitialStatus), bar);
    statusLine_->setObjectName(QStringLiteral("statusLine"));
    bar->addWidget(statusLine_, 1);
    setStatusBar(bar);
}

void MainWindow::wireSignals() {
    const WindowControls& c = controls_;
    BusConnection& bus = *bus_;
    bus.receiveMonitor().listenTo(bus.port());
    connect(c.openButton, &QPushButton::clicked, &bus.portLink(), &PortLink::startPort);
    connect(c.clearButton, &QPushButton::clicked, &bus.receiveMonitor(),
            &ReceiveMonitor::clearReceiveBox);
    connect(c.alwaysOnTop, &QCheckBox::clicked, this, &MainWindow::toggleAlwaysOnTop);
    connect(c.openFile, &QPushButton::clicked, this, [this] { configSteps_->openConfig(); });
    connect(c.saveAs, &QPushButton::clicked, this, [this] { configSteps_->saveConfigAs(); });

    for (std::size_t i = 0; i < kPanelSettingCount; ++i) {
        const auto setting = static_cast<PanelSetting>(i);
        connect(c.settingButtons[i], &QPushButton::clicked, this, [this, setting] {
            runCommand(panelSettingCommand(setting, controls_.settingsLists));
        });
    }
    // The write checks and sends the rows as they are at the click.
    connect(c.writeButton, &QPushButton::clicked, this,
            [this] { runCommand(PanelWriter::writeLearningTable(learningTable_->snapshot())); });
    connect(c.eraseButton, &QPushButton::clicked, this,
            [this] { runCommand(PanelEraser::erasePanel()); });

    connect(&bus.runner(), &CommandRunner::busyChanged, this, &MainWindow::commandRunning);
}

void MainWindow::runCommand(command::Command command) { bus_->runner().start(std::move(command)); }

void MainWindow::commandRunning(bool running) {
    controlState_->commandRunning(running);
    if (!running && closePending_) {
        closePending_ = false;
        // From the event loop, once the runner has finished reporting.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void MainWindow::startUpSequence() {
    if (startedUp_) return;
    startedUp_ = true;
    values_.baseTitle = QString::fromUtf8(WindowLayout::kCaption);
    WindowOptions::applyOliveLook();
    setStatusText(QString::fromUtf8(kClosedPortStatus));
    controls_.receiveBox->clear();
    learningTable_->prepareLearningRows();
    configSteps_->autoloadConfig();
    if (!configSteps_->autosaveWarning().isEmpty()) setStatusText(configSteps_->autosaveWarning());
    controls_.tabs->setCurrentIndex(kHelpPage);
    deviceButtons_->disableDeviceButtons();
}

QString MainWindow::statusText() const { return statusLine_->text(); }

void MainWindow::setStatusText(const QString& text) { statusLine_->setText(text); }

void MainWindow::toggleAlwaysOnTop() {
    WindowOptions::setAlwaysOnTop(*this, controls_.alwaysOnTop->isChecked());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A command is finished before the window goes: nothing is left half
    // sent, and the autosave sees the window as the command left it.
    if (bus_->runner().isBusy()) {
        closePending_ = true;
        setStatusText(QString::fromUtf8(kClosingAfterCommand));
        event->ignore();
        return;
    }
    shutDownSequence();
    event->accept();
}

void MainWindow::shutDownSequence() {
    // A window can be asked to close more than once; it is saved once.
    if (shutDown_) return;
    shutDown_ = true;
    configSteps_->autosaveConfig();
}
