#include "PanelWriter.h"

#include <QProgressBar>

#include "CommandGuard.h"
#include "FrameCatalogue.h"
#include "FrameSender.h"
#include "LearningTable.h"
#include "PanelCommandTexts.h"
#include "WriteRules.h"

namespace {

// The panel needs these pauses around the begin frame, after every entry and
// around the end frame; they are the only pacing of the write.
constexpr int kBeforeBeginMs = 20;
constexpr int kAfterBeginMs = 200;
constexpr int kAfterEntryMs = 200;
constexpr int kBeforeEndMs = 100;
constexpr int kAfterEndMs = 200;
constexpr int kProgressFull = 100;
constexpr int kProgressRest = 0;

}  // namespace

PanelWriter::PanelWriter(LearningTable& table, FrameSender& sender, QProgressBar& progressBar,
                         CommandCounter& commands, PanelCommandHooks hooks)
    : table_(table),
      sender_(sender),
      progressBar_(progressBar),
      commands_(commands),
      hooks_(std::move(hooks)) {}

void PanelWriter::writeLearningTable() {
    CommandGuard guard(commands_);
    if (!validateRows()) return;

    pauseWithEvents(kBeforeBeginMs);
    if (!sender_.sendHexFrame(protocol::FrameCatalogue::WriteBeginFrame)) {
        reportFailure();
        return;
    }
    pauseWithEvents(kAfterBeginMs);
    // The begin frame is already out when the user cancels; the panel drops
    // the open write at the next begin or when it leaves configuration state.
    if (!hooks_.confirm(PanelCommandTexts::confirmWrite(), PanelCommandTexts::infoCaption())) {
        return;
    }
    hooks_.disableDeviceButtons();

    for (int row = 1; row <= LearningTable::kRowCount; ++row) {
        if (!sendRow(row)) {
            reportFailure();
            return;
        }
        progressBar_.setValue(WriteRules::progressAfterRow(row));
    }

    pauseWithEvents(kBeforeEndMs);
    if (!sender_.sendHexFrame(protocol::FrameCatalogue::WriteEndFrame)) {
        reportFailure();
        return;
    }
    pauseWithEvents(kAfterEndMs);
    finishWrite();
}

bool PanelWriter::validateRows() {
    for (int row = 1; row <= LearningTable::kRowCount; ++row) {
        const std::optional<std::string> message = WriteRules::refusal(
            row, table_.dataText(row), table_.triggerKeyIndex(row), table_.actionIndex(row));
        if (message) {
            hooks_.inform(*message, PanelCommandTexts::infoCaption(), false);
            return false;
        }
    }
    return true;
}

bool PanelWriter::sendRow(int row) {
    // Read now, not before: a row edited during the write goes out as it is now.
    const std::optional<std::string> frame = WriteRules::entryFrame(
        row, table_.dataText(row), table_.triggerKeyIndex(row), table_.actionIndex(row));
    if (!frame) return true;
    if (!sender_.sendHexFrame(*frame)) return false;
    pauseWithEvents(kAfterEntryMs);
    return true;
}

void PanelWriter::finishWrite() {
    progressBar_.setValue(kProgressFull);
    hooks_.inform(PanelCommandTexts::writeDone(), PanelCommandTexts::infoCaption(), false);
    progressBar_.setValue(kProgressRest);
    hooks_.matchDeviceButtonsToPort();
}

void PanelWriter::reportFailure() {
    // The bar keeps the place where the write stopped while the message is open.
    hooks_.inform(PanelCommandTexts::writeIncomplete(), PanelCommandTexts::infoCaption(), true);
    progressBar_.setValue(kProgressRest);
    hooks_.matchDeviceButtonsToPort();
}
