/*
 * Keeps the open site (site_) together with its path, its open and modified flags, and the row
 * (edited_) whose configuration the learning window holds. The table model reads site_ directly.
 * Before any action that reads or saves the site, commitEdited copies the window's rows and
 * settings back into the edited panel. After every change, the bus list, the plan's refusals, the
 * status lines and the button states are recomputed, and siteChanged is emitted. A bus check goes
 * through the shared runner with SiteCheckCommand, and its outcome is recorded into site_ and
 * saved by keepRecords. SiteCommissioning uses the same records, keepRecords and setOccupied for
 * its passes and walks.
 */
#include "SitePage.h"

#include <QComboBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>

#include "CommandRunner.h"
#include "ConfigFile.h"
#include "GbkCodec.h"
#include "ProgramVersion.h"
#include "SerialPortObject.h"
#include "SiteCheckCommand.h"
#include "SiteDialogs.h"
#include "SiteFile.h"
#include "SitePageLines.h"
#include "SiteTableModel.h"

namespace {

// The tab index of the learning page, which editPanel switches to.
constexpr int kLearningPageIndex = 0;


}  // namespace

SitePage::SitePage(const SitePageControls& controls, QTabWidget* tabs, WindowPanel window,
                   QWidget* dialogParent, CommandRunner& runner, BurstMonitor& monitor,
                   SerialPortObject& port, QObject* parent)
    : QObject(parent),
      c_(controls),
      tabs_(tabs),
      window_(std::move(window)),
      dialogs_(std::make_unique<SiteDialogs>(dialogParent)),
      runner_(runner),
      port_(port),
      check_(new sitecheck::SiteCheckCommand(monitor, port, this)),
      model_(new SiteTableModel(site_, this)) {
    // Column widths are in pixels.
    c_.table->setModel(model_);
    c_.table->setColumnWidth(SiteTableModel::NameColumn, 200);
    c_.table->setColumnWidth(SiteTableModel::BusColumn, 110);
    c_.table->setColumnWidth(SiteTableModel::AddressColumn, 50);
    c_.table->setColumnWidth(SiteTableModel::KeyModeColumn, 90);
    c_.table->setColumnWidth(SiteTableModel::RowCountColumn, 70);
    c_.table->setColumnWidth(SiteTableModel::WrittenColumn, 140);
    c_.table->setColumnWidth(SiteTableModel::ReadBackColumn, 140);
    showSite();
}

SitePage::~SitePage() = default;

// Asks about unsaved changes first. The new site has no path, so its first save asks for one.
void SitePage::newSite() {
    if (!mayDiscard()) return;
    site_ = site::Site{};
    site_.name = Gbk::fromUtf8("新现场");
    path_.clear();
    open_ = true;
    edited_.reset();
    modified_ = false;
    showSite();
}

void SitePage::openSite() {
    if (!mayDiscard()) return;
    const QString chosen = dialogs_->siteToOpen();
    if (!chosen.isEmpty()) openPath(chosen);
}

// When the file has a problem, the current site, path and flags stay untouched and false is
// returned.
bool SitePage::openPath(const QString& path) {
    site::SiteRead read = site::readSiteFile(path);
    if (read.problem) {
        // Nothing of the file is taken, so nothing can be saved over it.
        warn(QStringLiteral("无法打开现场文件：%1\n%2")
                 .arg(path, Gbk::toQString(site::describe(*read.problem))));
        return false;
    }
    site_ = std::move(read.site);
    path_ = path;
    open_ = true;
    edited_.reset();
    modified_ = false;
    showSite();
    return true;
}

// Returns false when the save dialog is cancelled, which makes mayDiscard keep the current site.
bool SitePage::saveSite() {
    if (!open_) return false;
    commitEdited();
    QString path = path_;
    if (path.isEmpty()) {
        path = dialogs_->siteToSave(Gbk::toQString(site_.name));
        if (path.isEmpty()) return false;
    }
    return savePath(path);
}

// path_ and the modified flag change only after a successful write, so a failed Save As keeps the
// old path.
bool SitePage::savePath(const QString& path) {
    if (!site::writeSiteFile(path, site_)) {
        warn(QStringLiteral("无法保存现场文件：%1（%2）").arg(path, faultText(configFault(path))));
        return false;
    }
    path_ = path;
    setModified(false);
    return true;
}

// Each readable file becomes a panel named after the file's base name, keeps only its selectable
// rows, and is placed on the bus chosen in the list. siteEdited runs when at least one file was
// read; for example, 3 chosen with 1 unreadable still counts.
void SitePage::importFiles() {
    if (!open_) return;
    commitEdited();
    const QStringList chosen = dialogs_->configsToImport();
    QStringList unreadable;
    for (const QString& path : chosen) {
        if (!canHoldConfig(path)) {
            unreadable << path;
            continue;
        }
        panel::PanelConfig read = readConfig(path);
        read.rows = panel::selectableRows(read.rows);
        site_.panels.push_back(site::panelFrom(
            read, Gbk::fromQString(QFileInfo(path).completeBaseName()), busForNewPanels()));
    }
    if (chosen.size() > unreadable.size()) siteEdited();
    if (!unreadable.isEmpty()) {
        warn(QStringLiteral("无法读取这些配置文件：\n%1").arg(unreadable.join(QLatin1Char('\n'))));
    }
}

// A report needs a plan without refusals, and only the first refusal is shown. Any path not ending
// in ".csv" (in any case) is written as HTML.
void SitePage::exportReport() {
    if (!open_) return;
    commitEdited();
    if (!refusals_.empty()) {
        warn(QStringLiteral("计划无法实施，不能导出报告：\n%1")
                 .arg(Gbk::toQString(site::describe(refusals_.front(), site_))));
        return;
    }
    const QString path = dialogs_->reportToSave(Gbk::toQString(site_.name));
    if (path.isEmpty()) return;
    const site::ReportKind kind = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
                                      ? site::ReportKind::Csv
                                      : site::ReportKind::Html;
    const QString failure =
        site::writeReportFile(path, site_, kind, QString::fromLatin1(kProgramVersion));
    if (!failure.isEmpty()) warn(QStringLiteral("%1\n无法写入：%2").arg(path, failure));
}

// Takes the learning window's current configuration. The name numbers the panel by the new count;
// for example, with 3 panels it ends in 4.
void SitePage::addPanel() {
    if (!open_) return;
    commitEdited();
    const std::string name = Gbk::fromUtf8("新面板") + std::to_string(site_.panels.size() + 1);
    site_.panels.push_back(site::panelFrom(window_.collect(), name, busForNewPanels()));
    siteEdited();
    // The learning page shows this panel already.
    startEditing(static_cast<int>(site_.panels.size()) - 1);
    selectRow(*edited_);
}

void SitePage::editPanel() {
    const std::optional<int> row = currentRow();
    if (!row) return;
    commitEdited();
    startEditing(*row);
    window_.show(site_.panels[static_cast<std::size_t>(*row)].config);
    tabs_->setCurrentIndex(kLearningPageIndex);
}

void SitePage::removePanel() {
    const std::optional<int> row = currentRow();
    if (!row) return;
    commitEdited();
    const auto index = static_cast<std::size_t>(*row);
    if (!dialogs_->confirm(QStringLiteral("从现场删除面板 %1？")
                               .arg(SitePageLines::panelLabel(index, site_.panels[index]))))
        return;
    site_.panels.erase(site_.panels.begin() + *row);
    // Keeps edited_ on the same panel after the erase; for example, with row 2 removed, edited row
    // 5 becomes 4.
    if (edited_ == *row) {
        edited_.reset();
    } else if (edited_ && *edited_ > *row) {
        --*edited_;
    }
    siteEdited();
}

void SitePage::exportPanel() {
    const std::optional<int> row = currentRow();
    if (!row) return;
    commitEdited();
    const site::PlannedPanel& planned = site_.panels[static_cast<std::size_t>(*row)];
    // 另存文件 writes the window's port texts beside the table: so does the export.
    panel::PanelConfig exported = planned.config;
    exported.port = window_.collect().port;
    const QString path = dialogs_->configToExport(Gbk::toQString(planned.name));
    if (path.isEmpty()) return;
    if (!writeConfig(path, exported)) {
        warn(QStringLiteral("无法保存配置文件：%1（%2）").arg(path, faultText(configFault(path))));
    }
}

// checking_ becomes true only if the runner accepted the command, so commandEnded reacts only to
// checks that really started.
void SitePage::checkBus() {
    if (!open_ || runner_.isBusy()) return;
    commitEdited();
    if (!refusals_.empty() || panelsOnChosenBus() == 0) return;
    c_.summary->clear();
    checking_ =
        runner_.start(check_->command(site_, chosenBus(), window_.range(), window_.replyWindow()));
    updateControls();
}

void SitePage::requestStop() {
    check_->requestStop();
    emit stopRequested();
}

void SitePage::checkStarted(int total) {
    c_.progress->setRange(0, total);
    c_.progress->setValue(0);
    c_.summary->setText(QStringLiteral("核对中……"));
}

void SitePage::checkProgress(int done, int) { c_.progress->setValue(done); }

void SitePage::checkCompared(const site::CheckOutcome& outcome) {
    site::recordCheck(site_, outcome, site::recordTimeNow());
    c_.summary->setText(
        QStringLiteral("核对完成：%1").arg(Gbk::toQString(site::summaryText(outcome))) +
        keepRecords());
}

void SitePage::showRecords() {
    model_->refresh();
    setModified();
}

// Returns a suffix for the summary line saying where the results are. The records are shown and
// marked modified first, and the modified mark is cleared only when the write to path_ succeeds.
QString SitePage::keepRecords() {
    showRecords();
    if (path_.isEmpty()) return QStringLiteral("；现场尚未保存，结果只在本窗口中");
    if (site::writeSiteFile(path_, site_)) {
        setModified(false);
        return QStringLiteral("；结果已存入现场文件");
    }
    return QStringLiteral("；结果未能存入现场文件（%1）").arg(faultText(configFault(path_)));
}

// The page can be stoppable only while it is occupied.
void SitePage::setOccupied(bool occupied, bool stoppable) {
    occupied_ = occupied;
    stoppable_ = occupied && stoppable;
    updateControls();
}

// Ends of other commands on the same runner, such as commissioning passes, are ignored. A check
// that completed without an outcome was stopped.
void SitePage::commandEnded(command::Outcome outcome) {
    if (!checking_) return;
    checking_ = false;
    if (outcome == command::Outcome::SendFailed) {
        c_.summary->setText(QStringLiteral("核对未完成：串口发送失败"));
    } else if (outcome == command::Outcome::Completed && !check_->outcome()) {
        c_.summary->setText(QStringLiteral("核对已停止"));
    }
    c_.progress->setValue(0);
    updateControls();
}

void SitePage::siteNameEdited(const QString& text) {
    site_.name = Gbk::fromQString(text);
    setModified();
}

// A double click on a cell that cannot be edited opens the panel in the learning window, but only
// while the runner is idle.
void SitePage::tableDoubleClicked(const QModelIndex& index) {
    if (!(model_->flags(index) & Qt::ItemIsEditable) && !runner_.isBusy()) editPanel();
}

// For the panel being edited, the window's rows and settings are taken, but the address just typed
// into the table is kept. The window is then shown again, so it shows that address too.
void SitePage::panelEditedInTable(int row) {
    if (edited_ == row) {
        // What the window holds stays the panel's, but for the address just typed.
        site::PlannedPanel& planned = site_.panels[static_cast<std::size_t>(row)];
        const panel::PanelConfig shown = window_.collect();
        const std::optional<int> typed = planned.config.settings.address;
        planned.config.rows = shown.rows;
        planned.config.settings = shown.settings;
        planned.config.settings.address = typed;
        window_.show(planned.config);
        model_->refreshPanel(row);
    }
    setModified();
    showEditingLine();
    refreshBusList();
    showRefusals();
    emit siteChanged();
}

// Moving to this page writes the learning window's edits back into the site.
void SitePage::tabShown(int index) {
    if (index == kPageIndex) commitEdited();
}

void SitePage::commitEdited() {
    // Ignores an edited row past the end. When nothing differs it returns early, so the site is
    // not marked modified for nothing.
    if (!edited_ || *edited_ >= static_cast<int>(site_.panels.size())) return;
    const panel::PanelConfig shown = window_.collect();
    site::PlannedPanel& planned = site_.panels[static_cast<std::size_t>(*edited_)];
    if (planned.config.rows == shown.rows && planned.config.settings == shown.settings) return;
    planned.config.rows = shown.rows;
    planned.config.settings = shown.settings;
    model_->refreshPanel(*edited_);
    setModified();
    refreshBusList();
    showRefusals();
    emit siteChanged();
}

void SitePage::startEditing(int row) {
    edited_ = row;
    model_->setEditedPanel(edited_);
    showEditingLine();
}

void SitePage::setModified(bool modified) {
    modified_ = modified;
    showFileLine();
}

void SitePage::showSite() {
    model_->refresh();
    model_->setEditedPanel(edited_);
    c_.siteName->setText(open_ ? Gbk::toQString(site_.name) : QString());
    c_.summary->clear();
    refreshBusList();
    showRefusals();
    showEditingLine();
    showFileLine();
    updateControls();
    emit siteChanged();
}

// Panels were added or removed.
void SitePage::siteEdited() {
    model_->refresh();
    model_->setEditedPanel(edited_);
    setModified();
    refreshBusList();
    showRefusals();
    showEditingLine();
    updateControls();
    emit siteChanged();
}

void SitePage::refreshBusList() { SitePageLines::showBuses(*c_.bus, site_); }

void SitePage::showRefusals() {
    refusals_ = open_ ? site::planRefusals(site_) : std::vector<site::Refusal>{};
    const SitePageLines::Refusals shown = SitePageLines::refusals(refusals_, site_);
    c_.refusals->setText(shown.text);
    c_.refusals->setToolTip(shown.toolTip);
    updateControls();
}

void SitePage::showEditingLine() {
    c_.editing->setText(SitePageLines::editing(currentSite(), edited_));
}

void SitePage::showFileLine() {
    c_.file->setText(SitePageLines::file(currentSite(), path_, modified_));
}

// Returns true when there is nothing to lose. Save continues only if the save succeeded, Discard
// continues, and Keep stops the caller.
bool SitePage::mayDiscard() {
    if (!open_ || !modified_) return true;
    switch (dialogs_->askAboutChanges(
        QStringLiteral("现场「%1」有未保存的修改，保存吗？").arg(Gbk::toQString(site_.name)))) {
        case SiteDialogs::Changes::Save:
            return saveSite();
        case SiteDialogs::Changes::Discard:
            return true;
        case SiteDialogs::Changes::Keep:
            break;
    }
    return false;
}

bool SitePage::mayClose() {
    commitEdited();
    return mayDiscard();
}

std::optional<int> SitePage::currentRow() const {
    const QModelIndex current = c_.table->currentIndex();
    // Rows past the panels' end, or any row when no site is open, count as no selection.
    if (!open_ || !current.isValid() || current.row() >= static_cast<int>(site_.panels.size()))
        return std::nullopt;
    return current.row();
}

void SitePage::selectRow(int row) { c_.table->selectRow(row); }

site::BusChoice SitePage::chosenBus() const {
    const QVariant data = c_.bus->currentData();
    // With no selected entry, or an entry without data, an empty BusChoice is returned.
    if (c_.bus->currentIndex() < 0 || !data.isValid()) return {};
    return site::BusChoice{Gbk::fromQString(data.toString())};
}

std::string SitePage::busForNewPanels() const { return chosenBus().bus.value_or(std::string()); }

int SitePage::panelsOnChosenBus() const {
    const site::BusChoice bus = chosenBus();
    return static_cast<int>(
        std::count_if(site_.panels.begin(), site_.panels.end(),
                      [&bus](const site::PlannedPanel& p) { return bus.includes(p); }));
}

// free means the runner is idle, no check is running and no pass or walk occupies the page.
// Checking also needs an open port and at least one panel on the chosen bus. 停止 stays enabled
// during a check or a stoppable pass, and table edits are allowed only while the page is free.
void SitePage::updateControls() {
    const bool idle = !runner_.isBusy();
    const bool free = idle && !checking_ && !occupied_;
    const bool row = currentRow().has_value();
    const bool buildable = refusals_.empty() && !site_.panels.empty();
    c_.newSite->setEnabled(free);
    c_.openSite->setEnabled(free);
    for (QPushButton* button : {c_.saveSite, c_.importFiles, c_.addPanel})
        button->setEnabled(free && open_);
    for (QPushButton* button : {c_.editPanel, c_.removePanel, c_.exportPanel})
        button->setEnabled(free && open_ && row);
    c_.exportReport->setEnabled(free && open_ && buildable);
    c_.siteName->setEnabled(free && open_);
    c_.bus->setEnabled(free && open_);
    c_.check->setEnabled(free && open_ && buildable && port_.isOpen() && panelsOnChosenBus() > 0);
    c_.stop->setEnabled(checking_ || stoppable_);
    model_->setEditable(free);
}

void SitePage::warn(const QString& text) { dialogs_->warn(text); }
