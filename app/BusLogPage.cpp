/*
 * Runs the bus log page. Batches from show() gather in waiting_, and a single-shot timer moves
 * them into the model at most once per kShowPeriod. The table sees the model only through
 * LogFilter, which applies the direction and text filters, so export and selection rows have to be
 * mapped back to model rows. updateControls recounts the rows and enables the export buttons
 * whenever the model's counts, the filter's rows or the selection change. Two scroll bar handlers
 * keep the newest row in view while the user stays at the bottom.
 */
#include "BusLogPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <utility>

#include "EntryText.h"
#include "LogFilter.h"
#include "LogRowDelegate.h"
#include "LogTableModel.h"

namespace {

using buslog::LogTableModel;

// The columns' widths but the last, which takes the rest.
constexpr int kTimeWidth = 90;
constexpr int kGapWidth = 64;
constexpr int kDirectionWidth = 40;
constexpr int kBytesWidth = 500;

}  // namespace

BusLogPage::BusLogPage(const BusLogPageControls& controls, QWidget* dialogParent,
                       const QString& logsFolder, QObject* parent)
    : QObject(parent),
      c_(controls),
      model_(std::make_unique<LogTableModel>()),
      filter_(std::make_unique<buslog::LogFilter>(*model_)),
      export_(dialogParent, QStringLiteral("总线记录.csv")) {
    // The table shows the filter, not the model, so its row numbers are filtered rows.
    c_.table->setModel(filter_.get());
    // The delegate has the table as its parent, so the table deletes it.
    c_.table->setItemDelegate(new LogRowDelegate(c_.table));
    showTimer_.setSingleShot(true);
    connect(&showTimer_, &QTimer::timeout, this, &BusLogPage::showWaiting);
    QHeaderView* header = c_.table->horizontalHeader();
    header->resizeSection(LogTableModel::TimeColumn, kTimeWidth);
    header->resizeSection(LogTableModel::GapColumn, kGapWidth);
    header->resizeSection(LogTableModel::DirectionColumn, kDirectionWidth);
    header->resizeSection(LogTableModel::BytesColumn, kBytesWidth);
    c_.writeFiles->setToolTip(QStringLiteral("每次打开串口写入一个文件，存放在：%1")
                                  .arg(QDir::toNativeSeparators(logsFolder)));
    // rangeChanged scrolls to the new rows while following_ is set, and scrolled decides whether
    // following_ stays set.
    QScrollBar* scrollBar = c_.table->verticalScrollBar();
    connect(scrollBar, &QScrollBar::rangeChanged, this, &BusLogPage::rangeChanged);
    connect(scrollBar, &QScrollBar::valueChanged, this, &BusLogPage::scrolled);
    connect(model_.get(), &LogTableModel::countsChanged, this, &BusLogPage::updateControls);
    connect(filter_.get(), &QAbstractItemModel::modelReset, this, &BusLogPage::updateControls);
    connect(filter_.get(), &QAbstractItemModel::layoutChanged, this, &BusLogPage::updateControls);
    connect(c_.table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BusLogPage::updateControls);
    // Sets the count label and the button states before any entry or selection exists.
    updateControls();
}

// The table lets go of a model that is destroyed before it.
BusLogPage::~BusLogPage() = default;

// A batch that arrives while the timer is running only joins the queue, so one firing hands over
// everything that arrived in the meantime.
void BusLogPage::show(const buslog::Entries& entries) {
    waiting_.insert(waiting_.end(), entries.begin(), entries.end());
    if (showTimer_.isActive()) return;
    const auto now = std::chrono::steady_clock::now();
    // With no earlier showing, the due time is now and the timer fires on the next pass of the
    // event loop.
    const auto due = lastShown_ ? *lastShown_ + kShowPeriod : now;
    // Example: shown at 1000 ms and a batch at 1200 ms gives a due time of 1500 and a 300 ms
    // timer, while a batch at 1700 ms gives a negative gap that is clamped to 0. Rounding up with
    // ceil keeps the timer from firing before the due time.
    showTimer_.start(std::max(std::chrono::ceil<std::chrono::milliseconds>(due - now),
                              std::chrono::milliseconds(0)));
}

void BusLogPage::showWaiting() {
    lastShown_ = std::chrono::steady_clock::now();
    // std::exchange hands the whole queue to the model and leaves waiting_ empty for the next
    // batches in one step.
    model_->append(std::exchange(waiting_, buslog::Entries()));
}

void BusLogPage::clear() {
    // Dropping the queue as well keeps batches that arrived before the clear from showing up when
    // the timer fires.
    waiting_.clear();
    model_->clear();
}

void BusLogPage::setPaused(bool paused) { model_->setPaused(paused); }

void BusLogPage::directionPicked(int index) {
    // 全部, 发, 收.
    filter_->setDirection(index == 1   ? std::optional(buslog::Direction::Sent)
                          : index == 2 ? std::optional(buslog::Direction::Received)
                                       : std::nullopt);
    updateControls();
}

void BusLogPage::textTyped(const QString& text) {
    filter_->setText(text);
    updateControls();
}

void BusLogPage::exportAll() {
    QModelIndexList rows;
    // Every row the filter shows, in its current order; exportRows then restores the log's order.
    for (int row = 0; row < filter_->rowCount(); ++row) rows << filter_->index(row, 0);
    exportRows(rows);
}

void BusLogPage::exportSelected() { exportRows(c_.table->selectionModel()->selectedRows()); }

void BusLogPage::exportRows(const QModelIndexList& rows) {
    std::vector<int> sourceRows;
    // Maps each filter row to its row in the model, so the entries are looked up in the unfiltered
    // log.
    for (const QModelIndex& row : rows) sourceRows.push_back(filter_->mapToSource(row).row());
    // Picked in any order, written in the log's.
    std::sort(sourceRows.begin(), sourceRows.end());
    std::vector<const buslog::Entry*> entries;
    for (int row : sourceRows) entries.push_back(&model_->entry(row));
    export_.run([&entries] { return buslog::csvDocument(entries); });
}

void BusLogPage::updateControls() {
    const int shown = filter_->rowCount();
    const auto all = static_cast<int>(model_->entries().size());
    // Example: 120 entries with 30 passing the filters gives "显示 30 / 120 条", and when nothing is
    // filtered out it gives "共 120 条".
    QString counts = shown == all ? QStringLiteral("共 %1 条").arg(all)
                                  : QStringLiteral("显示 %1 / %2 条").arg(shown).arg(all);
    if (model_->isPaused()) {
        // While paused, also counts the entries the model is holding back.
        counts += QStringLiteral("，待显示 %1 条").arg(model_->heldBack());
    }
    c_.counts->setText(counts);
    c_.exportAll->setEnabled(shown > 0);
    c_.exportSelected->setEnabled(c_.table->selectionModel()->hasSelection());
}

void BusLogPage::rangeChanged(int, int maximum) {
    // Setting the value to the new maximum sends valueChanged with value equal to the maximum, so
    // following_ stays set.
    if (following_) c_.table->verticalScrollBar()->setValue(maximum);
}

void BusLogPage::scrolled(int value) {
    // Scrolling up stops following; scrolling back to the bottom starts it again.
    following_ = value >= c_.table->verticalScrollBar()->maximum();
}
