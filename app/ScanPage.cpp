/*
 * Drives the bus-scan page. It reads the address range and the reply window from its controls,
 * starts a BusScanCommand through the shared CommandRunner, and fills the progress bar, the
 * elapsed label, the table and the end line from the command's started and addressDone signals and
 * the runner's finished. Only addresses that answered get a row, and each row keeps its verdict in
 * the address item so that a pick can tell a found panel. updateControls keeps the buttons in
 * step, and export writes the answered results as CSV with a byte-order mark.
 */
#include "ScanPage.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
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

// rowPicked reads the verdict back from here, because the result column holds only display text.
constexpr int kVerdictRole = Qt::UserRole;
constexpr int kElapsedRefreshMs = 100;
constexpr int kLongestReplyWindowMs = 1000;

// The column order of the table; addRow fills the columns by these indices.
enum Column { AddressColumn, KeyModeColumn, ResultColumn };

QString qtText(const std::string& gbk) { return Gbk::toQString(gbk); }

// The lists' items are addresses in two hex digits.
int addressOf(const QComboBox* list) { return list->currentText().toInt(nullptr, 16); }

}  // namespace

ScanPage::ScanPage(const ScanPageControls& controls, QComboBox* addressList, QWidget* dialogParent,
                   CommandRunner& runner, BurstMonitor& monitor, SerialPortObject& port,
                   QObject* parent)
    : QObject(parent),
      c_(controls),
      runner_(runner),
      port_(port),
      scan_(new scan::BusScanCommand(monitor, port, this)),
      addressList_(addressList),
      export_(dialogParent, QStringLiteral("总线扫描.csv")) {
    // The page's own clock, not a control.
    c_.replyWindow->setValidator(new QIntValidator(1, kLongestReplyWindowMs, c_.replyWindow));
    c_.replyWindow->setToolTip(
        QStringLiteral("每个地址等待应答的时间，1 到 %1 毫秒；空着时按波特率自动")
            .arg(kLongestReplyWindowMs));
    // While a scan runs, the label refreshes ten times a second.
    elapsedTicker_.setInterval(kElapsedRefreshMs);
    connect(&elapsedTicker_, &QTimer::timeout, this, &ScanPage::showElapsed);
    updateControls();
}

scan::AddressRange ScanPage::range() const {
    scan::AddressRange range{addressOf(c_.from), addressOf(c_.to)};
    // A range picked backwards, for example FE to 01, still scans 01..FE.
    if (range.first > range.last) std::swap(range.first, range.last);
    return range;
}

std::chrono::milliseconds ScanPage::replyWindow() const {
    bool typed = false;
    const int ms = c_.replyWindow->text().toInt(&typed);
    // Text that is not a whole number in 1..1000, such as an empty box, falls back to the rate's
    // own window.
    if (typed && ms >= 1 && ms <= kLongestReplyWindowMs) return std::chrono::milliseconds(ms);
    return scan::replyWindow(port_.settings().rate);
}

void ScanPage::startScan() {
    if (runner_.isBusy()) return;
    // scanning_ records whether the runner took the command; scanEnded only reacts when it did.
    scanning_ = runner_.start(scan_->command(range(), replyWindow()));
    updateControls();
}

void ScanPage::requestStop() { scan_->requestStop(); }

// The confirmation box has been answered with OK: the table and the bar start afresh.
void ScanPage::scanStarted(int total) {
    // Rows from an earlier scan go, and the bar's maximum becomes this scan's address count.
    c_.table->setRowCount(0);
    c_.progress->setRange(0, total);
    c_.progress->setValue(0);
    c_.end->clear();
    elapsed_.start();
    elapsedTicker_.start();
    showElapsed();
}

void ScanPage::addressDone(const AddressResult& result, int done, int) {
    c_.progress->setValue(done);
    // Silent addresses still advance the bar but get no row.
    if (result.verdict != Verdict::Silent) addRow(result);
}

void ScanPage::scanEnded(command::Outcome outcome) {
    // The runner's finished arrives for any command; a scan this page did not start is ignored.
    if (!scanning_) return;
    scanning_ = false;
    elapsedTicker_.stop();
    // A cancelled scan writes no end line; the timer is already stopped.
    if (outcome == command::Outcome::Cancelled) return;
    showElapsed();
    const auto answered = answeredResults();
    // Counts are taken over the answered results, so silent addresses never count.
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
        c_.end->setText(QStringLiteral("扫描未完成：串口发送失败（%1）").arg(counts));
    } else if (scan_->stopRequested()) {
        c_.end->setText(QStringLiteral("扫描已停止：%1").arg(counts));
    } else {
        c_.end->setText(QStringLiteral("扫描完成：%1").arg(counts));
    }
    updateControls();
}

void ScanPage::addRow(const AddressResult& result) {
    // With sorting on, the new row could be re-sorted between setItem calls and the items would
    // land on different rows.
    c_.table->setSortingEnabled(false);
    const int row = c_.table->rowCount();
    c_.table->insertRow(row);
    auto* address = new QTableWidgetItem(
        QString::fromLatin1(protocol::BusScan::addressText(result.address).c_str()));
    address->setData(kVerdictRole, static_cast<int>(result.verdict));
    c_.table->setItem(row, AddressColumn, address);
    c_.table->setItem(row, KeyModeColumn,
                      new QTableWidgetItem(qtText(protocol::BusScan::keyModeText(result))));
    auto* verdict = new QTableWidgetItem(qtText(protocol::BusScan::verdictText(result.verdict)));
    if (result.verdict == Verdict::OtherAddress) {
        verdict->setToolTip(
            QStringLiteral("应答地址：%1")
                .arg(QString::fromLatin1(
                    protocol::BusScan::addressText(result.repliedAddress).c_str())));
    }
    c_.table->setItem(row, ResultColumn, verdict);
    c_.table->setSortingEnabled(true);
}

void ScanPage::rowPicked(int row) {
    const QTableWidgetItem* address = c_.table->item(row, AddressColumn);
    if (!address || !addressList_) return;
    // Only rows of found panels move the address list.
    if (address->data(kVerdictRole).toInt() != static_cast<int>(Verdict::Found)) return;
    // The list's item i is the address i in hex.
    addressList_->setCurrentIndex(address->text().toInt(nullptr, 16));
}

void ScanPage::exportTable() {
    // The CSV is built when export runs, from the answered results only.
    export_.run([this] { return scan::csvUtf8(answeredResults(), scan::ByteOrderMark::With); });
}

void ScanPage::showElapsed() {
    const double seconds = static_cast<double>(elapsed_.elapsed()) / 1000.0;
    // Seconds with one decimal, e.g. 2345 ms shows as 2.3.
    c_.elapsed->setText(QStringLiteral("用时：%1 秒").arg(seconds, 0, 'f', 1));
}

void ScanPage::updateControls() {
    const bool idle = !runner_.isBusy();
    // Starting needs an idle runner and an open port; stop works only during this page's scan, and
    // export only after it ends with rows in the table.
    const bool canStart = idle && port_.isOpen();
    c_.start->setEnabled(canStart);
    c_.from->setEnabled(idle);
    c_.to->setEnabled(idle);
    c_.replyWindow->setEnabled(idle);
    // The rate's own window, shown while nothing is typed.
    c_.replyWindow->setPlaceholderText(
        QStringLiteral("自动 %1").arg(scan::replyWindow(port_.settings().rate).count()));
    c_.stop->setEnabled(scanning_);
    c_.exportButton->setEnabled(!scanning_ && c_.table->rowCount() > 0);
}

// Keeps the results that are not Silent, in the command's order, for the end counts and the
// export.
std::vector<AddressResult> ScanPage::answeredResults() const {
    std::vector<AddressResult> answered;
    for (const auto& r : scan_->results()) {
        if (r.verdict != Verdict::Silent) answered.push_back(r);
    }
    return answered;
}
