#include "PanelWriter.h"

#include <memory>

#include "FrameCatalogue.h"
#include "GbkCodec.h"
#include "PanelCommandTexts.h"
#include "ProgressBarValues.h"
#include "WriteRules.h"

using namespace command;
namespace WriteRules = panel::WriteRules;
using std::chrono::milliseconds;

namespace {

// The panel needs these pauses around the begin frame, after every entry and
// around the end frame; they are the only pacing of the write.
constexpr milliseconds kBeforeBegin{20};
constexpr milliseconds kAfterBegin{200};
constexpr milliseconds kAfterEntry{200};
constexpr milliseconds kBeforeEnd{100};
constexpr milliseconds kAfterEnd{200};
// The question comes once the begin frame and its pause are over.
constexpr std::ptrdiff_t kStepsBeforeQuestion = 3;

QString text(const std::string& gbk) { return Gbk::toQString(gbk); }

}  // namespace

namespace PanelWriter {

std::vector<Step> tableSteps(const panel::LearningRows& rows, const TableHooks& hooks) {
    std::vector<Step> steps{Wait{kBeforeBegin},
                            Send{std::string(protocol::FrameCatalogue::WriteBeginFrame)},
                            Wait{kAfterBegin}};
    for (int r = 1; r <= panel::kRowCount; ++r) {
        if (auto frame = WriteRules::entryFrame(r, rows[static_cast<std::size_t>(r - 1)])) {
            steps.push_back(Send{std::move(*frame)});
            if (hooks.afterEntry) hooks.afterEntry(steps);
            steps.push_back(Wait{kAfterEntry});
        }
        if (hooks.afterRow) hooks.afterRow(r, steps);
    }
    steps.insert(steps.end(),
                 {Wait{kBeforeEnd}, Send{std::string(protocol::FrameCatalogue::WriteEndFrame)},
                  Wait{kAfterEnd}});
    return steps;
}

Command writeLearningTable(const panel::LearningRows& rows,
                           std::function<void(int row)> refusedRow) {
    const QString name = QStringLiteral("写入面板");
    const QString caption = text(PanelCommandTexts::infoCaption());
    if (const auto refused = WriteRules::firstRefusedRow(rows)) {
        const int row = *refused;
        const auto message = WriteRules::refusal(row, rows[static_cast<std::size_t>(row - 1)]);
        Command refusal{name, {Inform{text(message.value_or(std::string())), caption, false}}, {}};
        if (refusedRow) {
            refusal.steps.push_back(Call{[refusedRow, row](Flow&) { refusedRow(row); }});
        }
        return refusal;
    }

    // Entries that went out, counted for the message of a write broken off.
    auto sent = std::make_shared<int>(0);
    int due = 0;
    TableHooks hooks;
    hooks.afterEntry = [sent, &due](std::vector<Step>& steps) {
        ++due;
        steps.push_back(Call{[sent](Flow&) { ++*sent; }});
    };
    // Rows that are not sent move the bar at once.
    hooks.afterRow = [](int row, std::vector<Step>& steps) {
        steps.push_back(Progress{WriteRules::progressAfterRow(row)});
    };
    // The begin frame is already out when the user cancels; the panel drops
    // the open write at the next begin or when it leaves configuration state.
    Command write{name, tableSteps(rows, hooks), {}};
    write.steps.insert(write.steps.begin() + kStepsBeforeQuestion,
                       Ask{text(PanelCommandTexts::confirmWrite()), caption});
    write.steps.insert(write.steps.end(),
                       {Progress{ProgressBarValues::kFull},
                        Inform{text(PanelCommandTexts::writeDone()), caption, false},
                        Progress{ProgressBarValues::kRest}});
    // The bar keeps the place where the write stopped while the message is open.
    write.onSendFailure = {
        Call{[sent, due, caption](Flow& flow) {
            flow.insertNext(
                {Inform{text(PanelCommandTexts::writeIncomplete(*sent, due)), caption, true}});
        }},
        Progress{ProgressBarValues::kRest}};
    return write;
}

}  // namespace PanelWriter
