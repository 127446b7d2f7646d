/*
 * Builds the fixed-size main window and ties its parts together. The learning table and data check
 * work on config_.rows, and the scan, site, commissioning and bus-log pages all share the bus
 * connection's runner, burst monitor and port. Every command started from a button goes through
 * runCommand into that one runner. The runner's busyChanged signal drives control locking, the
 * return of focus to a row the write refused, and a close deferred while a command runs.
 * startUpSequence prepares the rows and loads the autosaved configuration; closeEvent waits for
 * the runner, asks the site page, and then saves once through shutDownSequence.
 */
#include "MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>

#include <utility>

#include "BurstMonitor.h"
#include "BusConnection.h"
#include "BusLog.h"
#include "BusLogPage.h"
#include "BusScanCommand.h"
#include "CarriedRows.h"
#include "CommandRunner.h"
#include "ConfigSteps.h"
#include "ControlState.h"
#include "DataBoxCheck.h"
#include "DataFolder.h"
#include "DeviceButtons.h"
#include "DiskLog.h"
#include "HelpText.h"
#include "LearningTable.h"
#include "PanelBinding.h"
#include "PanelEraser.h"
#include "PanelWriter.h"
#include "PortLink.h"
#include "ProgramValues.h"
#include "ReceiveMonitor.h"
#include "ScanPage.h"
#include "SerialPortObject.h"
#include "SiteCheckCommand.h"
#include "SiteCommissioning.h"
#include "SitePage.h"
#include "SiteTableModel.h"
#include "ToolSettings.h"
#include "WindowBuilder.h"
#include "WindowConfigUi.h"
#include "WindowLayout.h"
#include "WindowOptions.h"

namespace {

// Indexes of the learning-table page and the help page in controls_.tabs.
constexpr int kLearningPage = 0;
constexpr int kHelpPage = 1;
const char kClosedPortStatus[] = "状态：串口未打开...";
const char kClosingAfterCommand[] = "状态：命令执行中，命令结束后将关闭本工具...";

}  // namespace

// Construction order matters. The controls come first, because the learning table needs a tab page
// and the placement. The bus connection must exist before ControlState and the pages, which take
// its runner, monitor and port. The site page comes before commissioning, and every object exists
// before wireSignals connects them.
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
    // controls_ holds the widget pointers that every later step uses.
    controls_ = buildControls(clientArea, WindowLayout::controls());
    buildStatusBar();

    controls_.helpPage->setPlainText(HelpText::forDisplay());

    // The table writes every edit into config_.rows, and ConfigSteps reads config_ through the
    // lambda below, which returns a copy at each call.
    learningTable_ = std::make_unique<LearningTable>(controls_.tabs->widget(kLearningPage),
                                                     *controls_.pagePlacement, config_.rows);
    new DataBoxCheck(*learningTable_, config_.rows, this);
    PanelBinding::bindPortTexts(*controls_.portNumber, *controls_.baudRate, config_.port);
    PanelBinding::bindSettings(controls_.settingsLists, config_.settings);
    deviceButtons_ = std::make_unique<DeviceButtons>(controls_.deviceButtons);
    configUi_ = std::make_unique<WindowConfigUi>(
        *this, [this](const QString& text) { statusBar()->showMessage(text); });
    configSteps_ = std::make_unique<ConfigSteps>(
        values_.baseTitle, values_.currentConfigPath, *configUi_, [this] { return config_; },
        [this](const panel::PanelConfig& loaded) { showFileValues(loaded); });
    bus_ = std::make_unique<BusConnection>(*this, controls_, *deviceButtons_, config_.port,
                                           [this](const QString& text) { setStatusText(text); });
    // These QObjects are created with new and have the window as parent, which deletes them with
    // the window.
    controlState_ = new ControlState(controls_, *deviceButtons_, *learningTable_, bus_->port(), this);
    scanPage_ = new ScanPage(controls_.scan, controls_.settingsLists.address, this, bus_->runner(),
                             bus_->burstMonitor(), bus_->port(), this);
    SitePage::WindowPanel windowPanel{
        [this] { return config_; },
        [this](const panel::PanelConfig& planned) { showSitePanel(planned); },
        [this] {
            // The range and reply window are read when the site check asks for them, so a change
            // on the scan page applies to the next check.
            const scan::AddressRange range = scanPage_->range();
            return site::CheckRange{range.first, range.last};
        },
        [this] { return scanPage_->replyWindow(); }};
    sitePage_ = new SitePage(controls_.site, controls_.tabs, std::move(windowPanel), this,
                             bus_->runner(), bus_->burstMonitor(), bus_->port(), this);
    commissioning_ = new SiteCommissioning(
        controls_.site, *sitePage_, bus_->runner(), bus_->burstMonitor(), bus_->port(),
        [this](const QString& text) { bus_->receiveMonitor().appendNote(text); }, this);
    busLogPage_ = new BusLogPage(controls_.busLog, this, DataFolder::logsPath(), this);
    // The stored setting decides both the check box and whether DiskLog writes. setChecked runs
    // before wireSignals connects toggled, so at start the handler does not run and nothing is
    // written back to ToolSettings.
    const bool writeFiles = ToolSettings::writeBusLogFiles();
    controls_.busLog.writeFiles->setChecked(writeFiles);
    bus_->diskLog().setEnabled(writeFiles);
    wireSignals();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("状态条1"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(WindowLayout::kStatusBarHeight);
    // The label is added with stretch 1. statusText prefers a temporary message while one is shown
    // and falls back to this label otherwise.
    statusLine_ = new QLabel(QString::fromUtf8(WindowLayout::kInitialStatus), bar);
    statusLine_->setObjectName(QStringLiteral("statusLine"));
    bar->addWidget(statusLine_, 1);
    setStatusBar(bar);
}

void MainWindow::wireSignals() {
    const WindowControls& c = controls_;
    BusConnection& bus = *bus_;
    wirePort();
    connect(c.clearButton, &QPushButton::clicked, &bus.receiveMonitor(),
            &ReceiveMonitor::clearReceiveBox);
    connect(c.alwaysOnTop, &QCheckBox::clicked, this, &MainWindow::toggleAlwaysOnTop);
    connect(c.openFile, &QPushButton::clicked, this, [this] { configSteps_->openConfig(); });
    connect(c.saveAs, &QPushButton::clicked, this, [this] { configSteps_->saveConfigAs(); });

    // One button per PanelSetting: index i is cast to the enum, so settingButtons must list the
    // buttons in the enum's order.
    for (std::size_t i = 0; i < kPanelSettingCount; ++i) {
        const auto setting = static_cast<PanelSetting>(i);
        connect(c.settingButtons[i], &QPushButton::clicked, this,
                [this, setting] { runCommand(settingCommand(setting)); });
    }
    // The write checks and sends the rows as they are at the click; a row it
    // refuses gets the keyboard once the command has ended.
    connect(c.writeButton, &QPushButton::clicked, this, [this] {
        // The refused-row callback only records the row number; commandRunning moves the focus
        // there once running turns false.
        runCommand(
            PanelWriter::writeLearningTable(config_.rows, [this](int row) { refusedRow_ = row; }));
    });
    connect(c.eraseButton, &QPushButton::clicked, this,
            [this] { runCommand(PanelEraser::erasePanel()); });

    // The pages hear of the runner first, then the window's controls.
    wireScanPage();
    wireSitePage();
    wireBusLog();
    // Connected last: Qt calls the slots of one signal in connection order, so the busyChanged
    // slots of the scan page, site page and commissioning run before commandRunning.
    connect(&bus.runner(), &CommandRunner::busyChanged, this, &MainWindow::commandRunning);
}

// The port: 按钮1 opens or closes it, and what it announces is shown; the
// burst monitor takes its reads, and the receive monitor shows the bursts.
void MainWindow::wirePort() {
    BusConnection& bus = *bus_;
    SerialPortObject& port = bus.port();
    PortLink& link = bus.portLink();
    // 按钮1 goes to PortLink::startPort. The port's opened signal, and its closed and portLost
    // signals alike, update what PortLink shows.
    connect(controls_.openButton, &QPushButton::clicked, &link, &PortLink::startPort);
    connect(&port, &SerialPortObject::opened, &link, &PortLink::showOpen);
    connect(&port, &SerialPortObject::closed, &link, &PortLink::showClosed);
    connect(&port, &SerialPortObject::portLost, &link, &PortLink::showClosed);
    // The burst monitor reads the port; its bytes and burst ends go on to the receive monitor.
    bus.burstMonitor().listenTo(port);
    connect(&bus.burstMonitor(), &BurstMonitor::bytesReceived, &bus.receiveMonitor(),
            &ReceiveMonitor::showBytes);
    connect(&bus.burstMonitor(), &BurstMonitor::burstClosed, &bus.receiveMonitor(),
            &ReceiveMonitor::showBurstEnd);
}

void MainWindow::wireScanPage() {
    const ScanPageControls& c = controls_.scan;
    ScanPage* page = scanPage_;
    CommandRunner& runner = bus_->runner();
    SerialPortObject& port = bus_->port();
    connect(c.start, &QPushButton::clicked, page, &ScanPage::startScan);
    connect(c.stop, &QPushButton::clicked, page, &ScanPage::requestStop);
    connect(c.exportButton, &QPushButton::clicked, page, &ScanPage::exportTable);
    connect(c.table, &QTableWidget::currentCellChanged, page,
            [page](int row) { page->rowPicked(row); });
    connect(&page->busScan(), &scan::BusScanCommand::started, page, &ScanPage::scanStarted);
    connect(&page->busScan(), &scan::BusScanCommand::addressDone, page, &ScanPage::addressDone);
    connect(&runner, &CommandRunner::busyChanged, page, &ScanPage::updateControls);
    connect(&runner, &CommandRunner::finished, page, &ScanPage::scanEnded);
    // Each of the three port signals (opened, closed, portLost) refreshes the scan page's
    // controls.
    for (auto portChanged :
         {&SerialPortObject::opened, &SerialPortObject::closed, &SerialPortObject::portLost}) {
        connect(&port, portChanged, page, &ScanPage::updateControls);
    }
}

// The bus log: what the port reads and writes goes to the page 总线记录 and,
// while 选择框5 is checked, into a file per opening of the port.
void MainWindow::wireBusLog() {
    const BusLogPageControls& c = controls_.busLog;
    BusLogPage* page = busLogPage_;
    buslog::BusLog& log = bus_->busLog();
    buslog::DiskLog& disk = bus_->diskLog();
    // BusLog's opened signal opens a disk file, entriesAdded both writes to that file and shows
    // the entries on the page, and closed closes the file. This gives one file per opening of the
    // port.
    log.listenTo(bus_->port());
    connect(&log, &buslog::BusLog::opened, &disk, &buslog::DiskLog::open);
    connect(&log, &buslog::BusLog::entriesAdded, &disk, &buslog::DiskLog::write);
    connect(&log, &buslog::BusLog::entriesAdded, page, &BusLogPage::show);
    connect(&log, &buslog::BusLog::closed, &disk, &buslog::DiskLog::close);
    connect(&disk, &buslog::DiskLog::failed, this, &MainWindow::showLogFailure);
    // While a site is open, a frame that carries a planned row's data is named
    // by its panel and row; frames logged before keep what they meant then.
    connect(sitePage_, &SitePage::siteChanged, &log, [this, &log] {
        const site::Site* open = openSite();
        log.setReceivedMeaning(open ? site::receivedMeaning(*open) : buslog::ReceivedMeaning{});
    });
    connect(c.clear, &QPushButton::clicked, page, &BusLogPage::clear);
    connect(c.exportAll, &QPushButton::clicked, page, &BusLogPage::exportAll);
    connect(c.exportSelected, &QPushButton::clicked, page, &BusLogPage::exportSelected);
    connect(c.pause, &QCheckBox::toggled, page, &BusLogPage::setPaused);
    connect(c.direction, &QComboBox::currentIndexChanged, page, &BusLogPage::directionPicked);
    connect(c.text, &QLineEdit::textChanged, page, &BusLogPage::textTyped);
    // One toggle both stores the choice in ToolSettings and switches DiskLog on or off.
    connect(c.writeFiles, &QCheckBox::toggled, this, [&disk](bool write) {
        ToolSettings::setWriteBusLogFiles(write);
        disk.setEnabled(write);
    });
}

void MainWindow::showLogFailure(const QString& path, const QString& reason) {
    // The failure is appended to the current status, giving "<status>  日志文件无法写入：<path>（<reason>）",
    // with the path written in the platform's separators.
    setStatusText(QStringLiteral("%1  日志文件无法写入：%2（%3）")
                      .arg(statusText(), QDir::toNativeSeparators(path), reason));
}

void MainWindow::wireSitePage() {
    const SitePageControls& c = controls_.site;
    SitePage* page = sitePage_;
    CommandRunner& runner = bus_->runner();
    SerialPortObject& port = bus_->port();
    // Buttons whose slot takes no arguments are connected from this table of button and slot
    // pairs.
    const std::pair<QPushButton*, void (SitePage::*)()> buttons[] = {
        {c.newSite, &SitePage::newSite},         {c.openSite, &SitePage::openSite},
        {c.importFiles, &SitePage::importFiles}, {c.exportReport, &SitePage::exportReport},
        {c.addPanel, &SitePage::addPanel},       {c.editPanel, &SitePage::editPanel},
        {c.removePanel, &SitePage::removePanel}, {c.exportPanel, &SitePage::exportPanel},
        {c.check, &SitePage::checkBus},          {c.stop, &SitePage::requestStop}};
    for (const auto& [button, action] : buttons)
        connect(button, &QPushButton::clicked, page, action);
    connect(c.saveSite, &QPushButton::clicked, page, [page] { page->saveSite(); });
    connect(c.siteName, &QLineEdit::textEdited, page, &SitePage::siteNameEdited);
    connect(c.table, &QTableView::doubleClicked, page, &SitePage::tableDoubleClicked);
    connect(c.table->selectionModel(), &QItemSelectionModel::currentRowChanged, page,
            &SitePage::updateControls);
    connect(&page->model(), &SiteTableModel::panelEdited, page, &SitePage::panelEditedInTable);
    connect(c.bus, &QComboBox::currentIndexChanged, page, &SitePage::updateControls);
    connect(controls_.tabs, &QTabWidget::currentChanged, page, &SitePage::tabShown);
    sitecheck::SiteCheckCommand& check = page->siteCheck();
    connect(&check, &sitecheck::SiteCheckCommand::started, page, &SitePage::checkStarted);
    connect(&check, &sitecheck::SiteCheckCommand::progress, page, &SitePage::checkProgress);
    connect(&check, &sitecheck::SiteCheckCommand::compared, page, &SitePage::checkCompared);
    connect(&runner, &CommandRunner::busyChanged, page, &SitePage::updateControls);
    connect(&runner, &CommandRunner::finished, page, &SitePage::commandEnded);
    for (auto portChanged :
         {&SerialPortObject::opened, &SerialPortObject::closed, &SerialPortObject::portLost}) {
        connect(&port, portChanged, page, &SitePage::updateControls);
    }
    wireCommissioning();
}

void MainWindow::wireCommissioning() {
    const SitePageControls& c = controls_.site;
    SiteCommissioning* on = commissioning_;
    connect(c.commission, &QPushButton::clicked, on, &SiteCommissioning::commissionSelected);
    connect(c.next, &QPushButton::clicked, on, &SiteCommissioning::commissionNext);
    connect(c.walk, &QPushButton::clicked, on, &SiteCommissioning::toggleWalk);
    connect(sitePage_, &SitePage::stopRequested, on, &SiteCommissioning::requestStop);
    commission::CommissionCommand& pass = on->pass();
    connect(&pass, &commission::CommissionCommand::said, on, &SiteCommissioning::stepSaid);
    connect(&pass, &commission::CommissionCommand::ended, on, &SiteCommissioning::passEnded);
    connect(sitePage_, &SitePage::siteChanged, on, &SiteCommissioning::updateControls);
    connect(c.table->selectionModel(), &QItemSelectionModel::currentRowChanged, on,
            &SiteCommissioning::updateControls);
    connect(&bus_->runner(), &CommandRunner::busyChanged, on, &SiteCommissioning::updateControls);
    for (auto portChanged :
         {&SerialPortObject::opened, &SerialPortObject::closed, &SerialPortObject::portLost}) {
        connect(&bus_->port(), portChanged, on, &SiteCommissioning::updateControls);
    }
}

void MainWindow::showSitePanel(const panel::PanelConfig& planned) {
    // selectableRows prepares the planned rows for show(). Only the rows and panel settings
    // change; the port texts stay as they are.
    learningTable_->show(panel::selectableRows(planned.rows));
    PanelBinding::showSettings(controls_.settingsLists, planned.settings);
}

const site::Site* MainWindow::openSite() const { return sitePage_->currentSite(); }

void MainWindow::showFileValues(const panel::PanelConfig& loaded) {
    learningTable_->show(panel::selectableRows(loaded.rows));
    // Loading a file shows its rows and its port texts but leaves the panel settings lists as they
    // are, unlike showSitePanel.
    PanelBinding::showPortTexts(*controls_.portNumber, *controls_.baudRate, config_.port,
                                loaded.port);
}

command::Command MainWindow::settingCommand(PanelSetting setting) {
    // The command is built from the settings as they are at the click.
    command::Command command = panelSettingCommand(setting, config_.settings, bus_->panelRead());
    // The read before 设置模式 shows the panel's old mode in 组合框1, as every
    // decoded answer does; the list shows the mode chosen at the click again.
    if (setting == PanelSetting::SetMode) {
        // The added step runs after the command's earlier steps. It puts back the mode captured at
        // the click; value_or(-1) clears the list when no mode was chosen.
        command.steps.push_back(
            command::Call{[this, mode = config_.settings.keyMode](command::Flow&) {
                controls_.settingsLists.keyMode->setCurrentIndex(mode.value_or(-1));
            }});
    }
    return command;
}

// Every command from the window goes to the one runner shared with the pages.
void MainWindow::runCommand(command::Command command) { bus_->runner().start(std::move(command)); }

void MainWindow::commandRunning(bool running) {
    controlState_->commandRunning(running);
    // The rows are usable again only now.
    if (!running && refusedRow_) {
        controls_.tabs->setCurrentIndex(kLearningPage);
        learningTable_->row(std::exchange(refusedRow_, 0)).data->setFocus(Qt::OtherFocusReason);
    }
    if (!running && closePending_) {
        // The flag is cleared first, so the close is requested only once. The queued call lets the
        // current busyChanged emission finish, and closeEvent then finds the runner idle.
        closePending_ = false;
        // From the event loop, once the runner has finished reporting.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void MainWindow::startUpSequence() {
    // Runs once; later calls return at once.
    if (startedUp_) return;
    startedUp_ = true;
    values_.baseTitle = QString::fromUtf8(WindowLayout::kCaption);
    WindowOptions::applyOliveLook();
    setStatusText(QString::fromUtf8(kClosedPortStatus));
    controls_.receiveBox->clear();
    // The rows get their items before the autoload, so the loaded indexes can select items.
    // Preparing also writes -1 into config_.rows first.
    learningTable_->prepareLearningRows();
    configSteps_->autoloadConfig();
    // A warning from the autoload replaces the closed-port status.
    if (!configSteps_->autosaveWarning().isEmpty()) setStatusText(configSteps_->autosaveWarning());
    controls_.tabs->setCurrentIndex(kHelpPage);
    deviceButtons_->disableDeviceButtons();
}

QString MainWindow::statusText() const {
    const QString message = statusBar()->currentMessage();
    // Example: while a temporary message such as a save notice is shown, it is returned; once it
    // is cleared, the label's text is.
    return message.isEmpty() ? statusLine_->text() : message;
}

void MainWindow::setStatusText(const QString& text) {
    // A line shown for a moment (a file saved) gives way to the window's state.
    statusBar()->clearMessage();
    statusLine_->setText(text);
}

void MainWindow::toggleAlwaysOnTop() {
    WindowOptions::setAlwaysOnTop(*this, controls_.alwaysOnTop->isChecked());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A command is finished before the window goes: nothing is left half
    // sent, and the autosave sees the window as the command left it.
    if (bus_->runner().isBusy()) {
        // commandRunning sees this flag when the runner goes idle and closes the window then.
        closePending_ = true;
        setStatusText(QString::fromUtf8(kClosingAfterCommand));
        event->ignore();
        return;
    }
    // A site with changes not saved asks first; its answer may keep the window.
    if (!shutDown_ && !sitePage_->mayClose()) {
        event->ignore();
        return;
    }
    // Once shutDown_ is set, a later close skips the site page's question and goes straight here.
    shutDownSequence();
    event->accept();
}

void MainWindow::shutDownSequence() {
    // A window can be asked to close more than once; it is saved once.
    if (shutDown_) return;
    shutDown_ = true;
    // The offer to save comes before the autosave, and the shutDown_ guard above keeps the pair
    // from running twice.
    configSteps_->offerToSaveBeforeExit();
    configSteps_->autosaveConfig();
}
