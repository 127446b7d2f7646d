#include "MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include "BusConnection.h"
#include "CommandGuard.h"
#include "ConfigBinding.h"
#include "ConfigSteps.h"
#include "DeviceButtons.h"
#include "HelpText.h"
#include "LearningCommands.h"
#include "LearningTable.h"
#include "ProgramValues.h"
#include "WindowBuilder.h"
#include "WindowLayout.h"
#include "WindowOptions.h"

namespace {

constexpr int kLearningPage = 0;
constexpr int kHelpPage = 1;
const char kClosedPortStatus[] = "状态：串口未打开...";

std::array<QPushButton*, DeviceButtons::kCount> findDeviceButtons(const MainWindow& window) {
    std::array<QPushButton*, DeviceButtons::kCount> buttons{};
    for (std::size_t i = 0; i < DeviceButtons::kCount; ++i) {
        buttons[i] = window.control<QPushButton>(QString::fromUtf8(DeviceButtons::kNames[i]));
    }
    return buttons;
}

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
    TabPagePlacement* pagePlacement = buildControls(clientArea, WindowLayout::controls());
    buildStatusBar();

    control<QTextEdit>(QStringLiteral("超级编辑框1"))->setPlainText(HelpText::forDisplay());

    // The burst timer of the receive monitor: stopped until the first byte.
    auto* burstTimer = new QTimer(this);
    burstTimer->setObjectName(QStringLiteral("时钟1"));
    burstTimer->setTimerType(Qt::PreciseTimer);

    auto* tabs = control<QTabWidget>(QStringLiteral("选择夹1"));
    learningTable_ = std::make_unique<LearningTable>(tabs->widget(kLearningPage), *pagePlacement);
    deviceButtons_ = std::make_unique<DeviceButtons>(findDeviceButtons(*this));
    configSteps_ = ConfigBinding::makeConfigSteps(values_, *this, *learningTable_,
                                                  *control<QLineEdit>(QStringLiteral("编辑框1")),
                                                  *control<QLineEdit>(QStringLiteral("编辑框2")));

    bus_ = std::make_unique<BusConnection>(*this);
    connect(&bus_->commandCounter(), &CommandCounter::idle, this, &MainWindow::closeWhenIdle);
    wireCommands();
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

void MainWindow::wireCommands() {
    new LearningCommands(*this);
    connect(control<QCheckBox>(QStringLiteral("选择框3")), &QCheckBox::clicked, this,
            &MainWindow::toggleAlwaysOnTop);
    connect(control<QPushButton>(QStringLiteral("按钮003")), &QPushButton::clicked, this,
            [this] { configSteps_->openConfig(); });
    connect(control<QPushButton>(QStringLiteral("按钮004")), &QPushButton::clicked, this,
            [this] { configSteps_->saveConfigAs(); });
}

void MainWindow::startUpSequence() {
    if (startedUp_) return;
    startedUp_ = true;
    values_.baseTitle = QString::fromUtf8(WindowLayout::kCaption);
    WindowOptions::applyOliveLook();
    setStatusText(QString::fromUtf8(kClosedPortStatus));
    control<QPlainTextEdit>(QStringLiteral("编辑框4"))->clear();
    learningTable_->prepareLearningRows(values_.comboTable);
    configSteps_->autoloadConfig();
    if (!configSteps_->autosaveWarning().isEmpty()) setStatusText(configSteps_->autosaveWarning());
    control<QTabWidget>(QStringLiteral("选择夹1"))->setCurrentIndex(kHelpPage);
    deviceButtons_->disableDeviceButtons();
}

QString MainWindow::statusText() const { return statusLine_->text(); }

void MainWindow::setStatusText(const QString& text) { statusLine_->setText(text); }

void MainWindow::toggleAlwaysOnTop() {
    WindowOptions::setAlwaysOnTop(*this,
                                  control<QCheckBox>(QStringLiteral("选择框3"))->isChecked());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A command pausing inside this close would go on in a closed window:
    // the close waits until the command has ended.
    if (bus_->commandCounter().isBusy()) {
        closePending_ = true;
        event->ignore();
        return;
    }
    shutDownSequence();
    event->accept();
}

void MainWindow::closeWhenIdle() {
    if (!closePending_) return;
    closePending_ = false;
    close();
}

void MainWindow::shutDownSequence() {
    // A window can be asked to close more than once; it is saved once.
    if (shutDown_) return;
    shutDown_ = true;
    configSteps_->autosaveConfig();
}
