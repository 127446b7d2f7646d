#include "ScanPage.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <utility>

#include "BusScanCommand.h"
#include "CommandRunner.h"
#include "GbkCodec.h"
#include "ReplyWindow.h"
#include "ScanCsv.h"
#include "SerialPortObject.h"

namespace {

using protocol::BusScan::AddressResult;
using protocol::BusScan::Verdict;

constexpr int kVerdictRole = Qt::UserRole;
constexpr int kElapsedRefreshMs = 100;

enum Column { AddressColumn, KeyModeColumn, ResultColumn };

// Places on the page, whose top-left corner lies below the row of tab captions.
struct Place {
    const char* name;
    QRect rect;
};
constexpr Place kFromLabel{"透明标签3", {16, 16, 60, 16}};
constexpr Place kFromList{"组合框149", {80, 14, 60, 20}};
constexpr Place kToLabel{"透明标签4", {156, 16, 60, 16}};
constexpr Place kToList{"组合框150", {220, 14, 60, 20}};
constexpr Place kStart{"按钮014", {300, 8, 80, 30}};
constexpr Place kStop{"按钮015", {390, 8, 80, 30}};
constexpr Place kExport{"按钮016", {480, 8, 80, 30}};
constexpr Place kElapsed{"透明标签5", {580, 16, 160, 16}};
constexpr Place kProgress{"进度条2", {16, 48, 1020, 10}};
constexpr Place kTable{"表格1", {16, 68, 560, 360}};
constexpr Place kEnd{"透明标签6", {596, 68, 440, 40}};

template <class T>
T* place(T* widget, const Place& p) {
    widget->setObjectName(QString::fromUtf8(p.name));
    widget->setGeometry(p.rect);
    return widget;
}

QString qtText(const std::string& gbk) { return Gbk::toQString(gbk); }

QComboBox* addressCombo(QWidget* page, const Place& p, int selected) {
    auto* list = place(new QComboBox(page), p);
    for (int a = protocol::BusScan::kFirstAddress; a <= protocol::BusScan::kLastAddress; ++a) {
        list->addItem(QString::fromLatin1(protocol::BusScan::addressText(a).c_str()), a);
    }
    list->setCurrentIndex(selected - protocol::BusScan::kFirstAddress);
    return list;
}

}  // namespace

ScanPage::ScanPage(const Window& window, CommandRunner& runner, ReceiveMonitor& monitor,
                   SerialPortObject& port, QObject* parent)
    : QObject(parent),
      runner_(runner),
      port_(port),
      scan_(new scan::BusScanCommand(monitor, port, this)),
      addressList_(window.addressList),
      dialogParent_(window.dialogParent) {
    buildPage(*window.tabs);
    elapsedTicker_.setInterval(kElapsedRefreshMs);
    connect(&elapsedTicker_, &QTimer::timeout, this, &ScanPage::showElapsed);
    connect(startButton_, &QPushButton::clicked, this, &ScanPage::startScan);
    connect(stopButton_, &QPushButton::clicked, this, [this] { scan_->requestStop(); });
    connect(exportButton_, &QPushButton::clicked, this, &ScanPage::exportTable);
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) { rowPicked(row); });
    connect(scan_, &scan::BusScanCommand::started, this, &ScanPage::scanStarted);
    connect(scan_, &scan::BusScanCommand::addressDone, this, &ScanPage::addressDone);
    connect(&runner_, &CommandRunner::busyChanged, this, &ScanPage::updateControls);
    connect(&runner_, &CommandRunner::finished, this, &ScanPage::scanEnded);
    connect(&port_, &SerialPortObject::portLost, this, &ScanPage::updateControls);
    // Queued: the port button's own handler opens or closes the port first.
    connect(window.portButton, &QPushButton::clicked, this, &ScanPage::updateControls,
            Qt::QueuedConnection);
    updateControls();
}

void ScanPage::buildPage(QTabWidget& tabs) {
    QWidget* page = tabs.widget(kPageIndex);
    if (!page) qFatal("选择夹1 has no page for the bus scan");

    place(new QLabel(QStringLiteral("起始地址："), page), kFromLabel);
    fromList_ = addressCombo(page, kFromList, protocol::BusScan::kFirstAddress);
    place(new QLabel(QStringLiteral("结束地址："), page), kToLabel);
    toList_ = addressCombo(page, kToList, protocol::BusScan::kLastAddress);
    startButton_ = place(new QPushButton(QStringLiteral("开始扫描"), page), kStart);
    stopButton_ = place(new QPushButton(QStringLiteral("停止"), page), kStop);
    exportButton_ = place(new QPushButton(QStringLiteral("导出"), page), kExport);
    elapsedLabel_ = place(new QLabel(page), kElapsed);
    endLabel_ = place(new QLabel(page), kEnd);
    endLabel_->setWordWrap(true);
    progress_ = place(new QProgressBar(page), kProgress);
    progress_->setTextVisible(false);
    progress_->setValue(0);

    table_ = place(new QTableWidget(0, 3, page), kTable);
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("地址"), QStringLiteral("按键模式"), QStringLiteral("结果")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setVisible(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSortingEnabled(true);
    table_->sortByColumn(AddressColumn, Qt::AscendingOrder);
}

void ScanPage::startScan() {
    if (runner_.isBusy()) return;
    scan::AddressRange range{fromList_->currentData().toInt(), toList_->currentData().toInt()};
    if (range.first > range.last) std::swap(range.first, range.last);
    scanning_ = runner_.start(scan_->command(range, scan::replyWindow(port_.baudRate())));
    updateControls();
}

// The confirmation box has been answered with OK: the table and the bar start afresh.
void ScanPage::scanStarted(int total) {
    table_->setRowCount(0);
    progress_->setRange(0, total);
    progress_->setValue(0);
    endLabel_->clear();
    elapsed_.start();
    elapsedTicker_.start();
    showElapsed();
}

void ScanPage::addressDone(const AddressResult& result, int done, int) {
    progress_->setValue(done);
    if (result.verdict != Verdict::Silent) addRow(result);
}

void ScanPage::scanEnded(command::Outcome outcome) {
    if (!scanning_) return;
    scanning_ = false;
    elapsedTicker_.stop();
    if (outcome == command::Outcome::Cancelled) return;
    showElapsed();
    const auto answered = answeredResults();
    const auto count = [&](Verdict v) {
        return static_cast<int>(
            std::count_if(answered.begin(), answered.end(),
                          [v](const AddressResult& r) { return r.verdict == v; }));
    };
    const QString counts = QStringLiteral("正常 %1，地址冲突 %2，地址不符 %3")
                               .arg(count(Verdict::Found))
                               .arg(count(Verdict::Conflict))
                               .arg(count(Verdict::OtherAddress));
    if (outcome == command::Outcome::SendFailed) {
        endLabel_->setText(QStringLiteral("扫描未完成：串口发送失败（%1）").arg(counts));
    } else if (scan_->stopRequested()) {
        endLabel_->setText(QStringLiteral("扫描已停止：%1").arg(counts));
    } else {
        endLabel_->setText(QStringLiteral("扫描完成：%1").arg(counts));
    }
    updateControls();
}

void ScanPage::addRow(const AddressResult& result) {
    table_->setSortingEnabled(false);
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto* address = new QTableWidgetItem(
        QString::fromLatin1(protocol::BusScan::addressText(result.address).c_str()));
    address->setData(kVerdictRole, static_cast<int>(result.verdict));
    table_->setItem(row, AddressColumn, address);
    table_->setItem(row, KeyModeColumn,
                    new QTableWidgetItem(qtText(protocol::BusScan::keyModeText(result))));
    auto* verdict = new QTableWidgetItem(qtText(protocol::BusScan::verdictText(result.verdict)));
    if (result.verdict == Verdict::OtherAddress) {
        verdict->setToolTip(
            QStringLiteral("应答地址：%1")
                .arg(QString::fromLatin1(
                    protocol::BusScan::addressText(result.repliedAddress).c_str())));
    }
    table_->setItem(row, ResultColumn, verdict);
    table_->setSortingEnabled(true);
}

void ScanPage::rowPicked(int row) {
    const QTableWidgetItem* address = table_->item(row, AddressColumn);
    if (!address || !addressList_) return;
    if (address->data(kVerdictRole).toInt() != static_cast<int>(Verdict::Found)) return;
    // The list's item i is the address i in hex.
    addressList_->setCurrentIndex(address->text().toInt(nullptr, 16));
}

void ScanPage::exportTable() {
    if (!exportDialog_) {
        exportDialog_ = new QFileDialog(dialogParent_);
        exportDialog_->setObjectName(QStringLiteral("导出对话框"));
        exportDialog_->setOption(QFileDialog::DontUseNativeDialog, true);
        exportDialog_->setWindowTitle(QStringLiteral("导出"));
        exportDialog_->setAcceptMode(QFileDialog::AcceptSave);
        exportDialog_->setFileMode(QFileDialog::AnyFile);
        exportDialog_->setNameFilter(QStringLiteral("CSV 文件(*.csv)"));
        exportDialog_->setDefaultSuffix(QStringLiteral("csv"));
        exportDialog_->selectFile(QStringLiteral("总线扫描.csv"));
    }
    if (exportDialog_->exec() != QDialog::Accepted) return;
    const QString path = exportDialog_->selectedFiles().value(0);
    if (path.isEmpty()) return;
    const QString failure = scan::exportCsv(answeredResults(), path);
    if (!failure.isEmpty()) {
        QMessageBox::warning(dialogParent_, QStringLiteral("导出"),
                             QStringLiteral("%1\n无法写入：%2").arg(path, failure));
    }
}

void ScanPage::showElapsed() {
    const double seconds = static_cast<double>(elapsed_.elapsed()) / 1000.0;
    elapsedLabel_->setText(QStringLiteral("用时：%1 秒").arg(seconds, 0, 'f', 1));
}

void ScanPage::updateControls() {
    const bool idle = !runner_.isBusy();
    const bool canStart = idle && port_.isOpen();
    startButton_->setEnabled(canStart);
    fromList_->setEnabled(idle);
    toList_->setEnabled(idle);
    stopButton_->setEnabled(scanning_);
    exportButton_->setEnabled(!scanning_ && table_->rowCount() > 0);
}

std::vector<AddressResult> ScanPage::answeredResults() const {
    std::vector<AddressResult> answered;
    for (const auto& r : scan_->results()) {
        if (r.verdict != Verdict::Silent) answered.push_back(r);
    }
    return answered;
}
