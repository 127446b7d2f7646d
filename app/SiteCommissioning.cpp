/*
 * Runs the commissioning pass and the key walk test for the site page, keeping the page's records
 * and buttons in step with both. A pass takes its command from pass_ and is started through the
 * runner; passRow_ holds the panel's row until passEnded writes the result into that panel's
 * record and saves it through keepRecords. A walk connects the port's received signal so each
 * read, timed from the walk's start, goes into a site::walk::Walk. A timer then redraws the
 * matches, records them into the site, and lists new findings through note_. Each start and end
 * calls setOccupied on the page and updateControls, so the buttons follow the runner, the port and
 * the walk.
 */
#include "SiteCommissioning.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>

#include "CommandRunner.h"
#include "GbkCodec.h"
#include "HexCodec.h"
#include "PlanRules.h"
#include "Record.h"
#include "SerialPortObject.h"
#include "SitePage.h"

namespace {

// A run of bytes is listed once no press can take it any more: the longest
// multi-data interval and the slack have passed.
constexpr auto kSettled = site::walk::Walk::kSilenceNoPressSpans;
// showWalk runs five times a second while a walk is under way.
constexpr std::chrono::milliseconds kWalkDisplayPeriod{200};

// trimmed drops any leading or trailing blanks from the cell text, so the bytes sit cleanly inside
// the note's wording.
QString spaced(const protocol::Bytes& bytes) {
    return QString::fromStdString(protocol::HexCodec::bytesToHexCells(bytes.data(), bytes.size()))
        .trimmed();
}

}  // namespace

// Fields shared by showWalk, received and endWalk for a single walk. start is the steady reference
// for read offsets, and startWall turns those offsets back into clock time. unmatchedListed and
// pressesSeen count the entries already handled, so no tick notes one twice.
struct SiteCommissioning::Walk {
    explicit Walk(const site::Site& site) : reads(site) {}

    site::walk::Walk reads;
    ArrivalTime start = ArrivalClock::now();
    QDateTime startWall = QDateTime::currentDateTime();
    std::size_t unmatchedListed = 0;
    std::size_t pressesSeen = 0;

    // Offsets are microseconds, so dividing by 1000 gives milliseconds; for example, at =
    // 2,500,000 shows as the start time plus 2.5 s.
    QString wallTime(site::walk::Micros at) const {
        return startWall.addMSecs(at.count() / 1000).toString(QStringLiteral("HH:mm:ss.zzz"));
    }
};

SiteCommissioning::SiteCommissioning(const SitePageControls& controls, SitePage& page,
                                     CommandRunner& runner, BurstMonitor& monitor,
                                     SerialPortObject& port,
                                     std::function<void(const QString&)> note, QObject* parent)
    : QObject(parent),
      c_(controls),
      page_(page),
      runner_(runner),
      port_(port),
      note_(std::move(note)),
      pass_(new commission::CommissionCommand(monitor, port, this)) {
    // Connected here but started only by toggleWalk, so it does not tick when no walk exists.
    walkDisplay_.setInterval(kWalkDisplayPeriod);
    connect(&walkDisplay_, &QTimer::timeout, this, &SiteCommissioning::showWalk);
    updateControls();
}

SiteCommissioning::~SiteCommissioning() = default;

void SiteCommissioning::commissionSelected() {
    if (const std::optional<int> row = page_.selectedPanel()) commission(*row);
}

// Searches the panels in a circle, starting after the selected row, for the first whose recorded
// commission result is not the AsPlanned text in GBK. The comparison is made in GBK because
// records hold GBK strings. The selected row is tried last. With no selection, from is -1, so the
// search starts at row 0.
void SiteCommissioning::commissionNext() {
    const site::Site& site = page_.records();
    const int count = static_cast<int>(site.panels.size());
    const int from = page_.selectedPanel().value_or(-1);
    const std::string done =
        Gbk::fromQString(commission::CommissionCommand::endingText(commission::Ending::AsPlanned));
    for (int step = 1; step <= count; ++step) {
        // Example: with 4 panels and row 2 selected, the rows tried are 3, 0, 1 and then 2. With
        // no panels the loop never runs and the summary says all are done.
        const int row = (from + step) % count;
        if (site.panels[static_cast<std::size_t>(row)]
                .record[site::RecordField::CommissionResult] == done)
            continue;
        page_.selectPanel(row);
        return commission(row);
    }
    c_.summary->setText(QStringLiteral("现场的面板都已调试完成"));
}

// Does nothing while the runner is busy, a walk runs, the port is closed, or the plan has
// refusals. A panel without a planned address is refused, with a line saying so.
void SiteCommissioning::commission(int row) {
    if (runner_.isBusy() || walking() || !port_.isOpen()) return;
    if (!page_.refusals().empty()) return;
    const site::PlannedPanel& planned = page_.records().panels[static_cast<std::size_t>(row)];
    if (!planned.config.settings.address) {
        c_.summary->setText(QStringLiteral("面板没有计划地址，不能调试"));
        return;
    }
    // Set before the runner starts because passEnded ignores any end that arrives while passRow_
    // is empty. It is cleared again if the runner does not accept the command.
    passRow_ = row;
    if (!runner_.start(pass_->command(planned, port_.settings().rate))) {
        passRow_.reset();
        return;
    }
    // The page is marked busy and stoppable, so its 停止 button reaches requestStop for this pass.
    page_.setOccupied(true, true);
    updateControls();
}

void SiteCommissioning::requestStop() {
    if (passRow_) pass_->requestStop();
}

void SiteCommissioning::stepSaid(const QString& line) { c_.summary->setText(line); }

// Clears passRow_ first, so a second end for the same pass is ignored. The row is checked against
// the panel count before the record is written. The summary joins the ending, then the reason
// after "：", then the warning after "；", and finally keepRecords' note on whether the result
// reached the site file.
void SiteCommissioning::passEnded(const commission::Result& result) {
    if (!passRow_) return;
    const int row = *passRow_;
    passRow_.reset();
    site::Site& site = page_.records();
    if (row < static_cast<int>(site.panels.size())) {
        commission::recordPass(site.panels[static_cast<std::size_t>(row)].record, result,
                               site::recordTimeNow());
    }
    QString line =
        QStringLiteral("调试%1").arg(commission::CommissionCommand::endingText(result.ending));
    if (!result.reason.isEmpty()) line += QStringLiteral("：") + result.reason;
    if (!result.warning.isEmpty()) line += QStringLiteral("；") + result.warning;
    c_.summary->setText(line + page_.keepRecords());
    page_.selectPanel(row);
    page_.setOccupied(false, false);
    updateControls();
}

// A second click ends the walk. Starting one needs an idle runner, an open port and at least one
// panel. The page is marked occupied but not stoppable, since this same button stops the walk.
void SiteCommissioning::toggleWalk() {
    if (walking()) return endWalk();
    if (runner_.isBusy() || !port_.isOpen() || page_.records().panels.empty()) return;
    walk_ = std::make_unique<Walk>(page_.records());
    connect(&port_, &SerialPortObject::received, this, &SiteCommissioning::received);
    walkDisplay_.start();
    c_.walk->setText(QStringLiteral("停止测试"));
    page_.setOccupied(true, false);
    // Draws the empty result at once instead of waiting 200 ms for the first tick.
    showWalk();
    updateControls();
}

// Reads that arrive after the walk ends are dropped. Each arrival becomes microseconds since the
// walk started.
void SiteCommissioning::received(const QByteArray& bytes, ArrivalTime arrival) {
    if (!walk_) return;
    walk_->reads.add({std::chrono::duration_cast<site::walk::Micros>(arrival - walk_->start),
                      protocol::Bytes(bytes.begin(), bytes.end())});
}

std::optional<site::walk::Result> SiteCommissioning::walkResult() const {
    if (!walk_) return std::nullopt;
    return walk_->reads.result();
}

// Each tick recomputes the whole result from every read so far and writes its ticks into the
// site's records. showRecords refreshes the table and marks the site modified.
void SiteCommissioning::showWalk() {
    if (!walk_) return;
    const site::walk::Result result = walk_->reads.result();
    site::walk::recordWalk(page_.records(), walk_->reads.matcher(), result, site::recordTimeNow());
    page_.showRecords();
    // The cutoff is now minus the walk start minus kSettled. An unmatched run later than this
    // could still be claimed by a press, so it waits for a later tick.
    const auto settledBefore = std::chrono::duration_cast<site::walk::Micros>(
        ArrivalClock::now() - walk_->start - kSettled);
    // Runs are listed in order and listing stops at the first unsettled one. The counter persists
    // between ticks, so a run is listed once.
    for (; walk_->unmatchedListed < result.unmatched.size(); ++walk_->unmatchedListed) {
        const site::walk::Unmatched& u = result.unmatched[walk_->unmatchedListed];
        if (u.at > settledBefore) break;
        note_(QStringLiteral("按键测试：未匹配的字节 %1（%2）")
                  .arg(spaced(u.bytes), walk_->wallTime(u.at)));
    }
    // Counts ambiguous presses over the whole result, but notes only those at an index not reached
    // on an earlier tick. Each note names every candidate panel with its first matching row.
    int ambiguous = 0;
    for (std::size_t i = 0; i < result.presses.size(); ++i) {
        const site::walk::Press& press = result.presses[i];
        if (!press.ambiguous()) continue;
        ++ambiguous;
        if (i < walk_->pressesSeen) continue;
        QStringList who;
        for (const site::walk::Candidate& c : press.candidates) {
            who << QStringLiteral("%1 第 %2 行")
                       .arg(Gbk::toQString(
                           page_.records().panels[static_cast<std::size_t>(c.panel)].name))
                       .arg(c.rows.front());
        }
        note_(QStringLiteral("按键测试：%1（%2）的数据不止属于一处，未确认：%3")
                  .arg(spaced(press.bytes), walk_->wallTime(press.at),
                       who.join(QStringLiteral("、"))));
    }
    walk_->pressesSeen = result.presses.size();
    c_.summary->setText(QStringLiteral("按键测试中：按键 %1 次（%2 次无法区分面板），未匹配 %3 段")
                            .arg(result.presses.size())
                            .arg(ambiguous)
                            .arg(result.unmatched.size()));
}

// The final showWalk records the last ticks into the site. The result is taken before walk_ is
// reset, and disconnecting stops received from being called with later reads. keepRecords saves
// the ticks when the site has a path.
void SiteCommissioning::endWalk() {
    showWalk();
    const site::walk::Result result = walk_->reads.result();
    disconnect(&port_, &SerialPortObject::received, this, &SiteCommissioning::received);
    walkDisplay_.stop();
    walk_.reset();
    c_.walk->setText(QStringLiteral("按键测试"));
    c_.summary->setText(QStringLiteral("按键测试结束：按键 %1 次，未匹配 %2 段")
                            .arg(result.presses.size())
                            .arg(result.unmatched.size()) +
                        page_.keepRecords());
    page_.setOccupied(false, false);
    updateControls();
}

// Commissioning needs an idle runner, no pass row, no walk, an open port, a current site without
// refusals, and panels. 调试面板 also needs a selected row. The walk button stays enabled during a
// walk so that it can stop it; to start a walk, refusals do not matter.
void SiteCommissioning::updateControls() {
    const bool idle = !runner_.isBusy() && !passRow_;
    const bool ready = idle && !walking() && port_.isOpen() && page_.currentSite() &&
                       page_.refusals().empty() && !page_.records().panels.empty();
    c_.commission->setEnabled(ready && page_.selectedPanel().has_value());
    c_.next->setEnabled(ready);
    c_.walk->setEnabled(walking() || (idle && port_.isOpen() && page_.currentSite() &&
                                      !page_.records().panels.empty()));
}
